/*
 * Steers a walk over the object graph that finds fonts or images. The base filter turns away
 * scalars, deleted objects and removed pages and follows an indirect object once; Visit then
 * decides what to report and whether to go deeper. A callback that answers false ends the search
 * for good, later walks included.
 */
#include "document/save/ResourceFilters.h"

#include "objects/Objects.h"
#include "pages/Page.h"

namespace PDF {

void EnumerationFilter::Walk(CPDFObject* root) {
    if (root) root->Accept(this);
}

bool EnumerationFilter::Filter(CPDFObject& object) {
    // Scalars lead nowhere and are neither fonts nor images.
    if (m_stopped || IsScalar(object.GetType()) || object.IsNullOrDeleted()) return false;
    if (object.GetType() == ObjectType::Indirect) return m_visited.Insert(*CPDFObject::Resolve(&object));
    const ClassCode code = object.GetClassCode();
    return !(code == ClassCode::Page && static_cast<CPDFPage&>(object).IsRemoved()) && Visit(object, code);
}

bool CPDFEnumFontsFilter::Visit(CPDFObject& object, ClassCode code) {
    if (code != ClassCode::Font) return code != ClassCode::Image;
    const std::string_view subtype = As<CPDFDictionary>(&object)->GetSubtypeName();
    if (subtype != "CIDFontType0" && subtype != "CIDFontType2") Report(object);
    return false;
}

bool CPDFEnumImagesFilter::Visit(CPDFObject& object, ClassCode code) {
    if (code != ClassCode::Image) return true;
    Report(object);
    // A /Mask can also be an array of colour ranges, so only a stream classed as an image counts.
    for (const auto key : {"Mask", "SMask"}) {
        CPDFStream* mask = As<CPDFStream>(&object)->GetDictionary().GetStream(key);
        if (mask && mask->GetClassCode() == ClassCode::Image) m_masks.insert(mask);
    }
    return true;
}

}  // namespace PDF

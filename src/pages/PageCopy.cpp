/*
 * Copies pages in two ways. NewCopy and FillCopy serve general cloning into a given store, while
 * Duplicate makes a second page in the same document that shares whatever is not listed for
 * copying. Both carry edited content over as operators in place of /Contents, and both write
 * inherited attributes into the copy, so that it does not depend on the source's place in the page
 * tree.
 */
#include <algorithm>

#include "content/Page.h"
#include "objects/Objects.h"
#include "objects/TypedStreams.h"
#include "pages/Page.h"

namespace PDF {
namespace {

// A page may take these from its ancestors in the page tree.
constexpr std::string_view kInheritedKeys[] = {"Resources", "MediaBox", "CropBox", "Rotate"};

/// Copies within one document: the listed objects are cloned, and references to all others stay as they are.
class SharingFilter final : public IPDFObjectFilter {
public:
    void AddToCopy(const CPDFObject* object) { m_toCopy.insert(object); }
    CloneMap& GetMap() { return m_map; }

    bool Filter(CPDFObject& object) override {
        // An object recorded as its own copy is what references in the clone go on pointing to, so
        // returning true does not duplicate it.
        if (!m_toCopy.contains(&object)) m_map.Record(&object, &object);
        return true;
    }

    CPDFObject* Copy(CPDFObject& object) { return object.Clone(object.GetStore(), this, m_map); }

private:
    std::unordered_set<const CPDFObject*> m_toCopy;
    CloneMap m_map;
};

void AddValuesToCopy(SharingFilter& filter, const CPDFDictionary* dictionary) {
    if (!dictionary) return;
    for (const auto& [key, value] : *dictionary)
        filter.AddToCopy(CPDFObject::Resolve(value));
}

/// An annotation's appearance streams go with it, since changing it rewrites them.
void AddAnnotationToCopy(SharingFilter& filter, const CPDFDictionary& annotation) {
    filter.AddToCopy(&annotation);
    for (const auto& [key, value] : annotation) {
        CPDFObject* target = CPDFObject::Resolve(value);
        // Arrays and simple values are copied, while dictionaries and streams, such as those under
        // /Parent or /Popup, stay shared unless named below.
        if (target && !As<CPDFDictionary>(target) && !As<CPDFStream>(target)) filter.AddToCopy(target);
    }
    for (const std::string_view key : {"AP", "BS", "MK"})
        filter.AddToCopy(annotation.Get(key));

    const CPDFDictionary* appearances = annotation.GetDictionary("AP");
    AddValuesToCopy(filter, appearances);
    if (!appearances) return;
    // An entry such as /N may be a stream, already added above, or a dictionary of states such as
    // /Yes and /Off, whose streams are added here. For a stream the cast gives null and nothing
    // more happens.
    for (const auto& [key, value] : *appearances)
        AddValuesToCopy(filter, ResolveAs<CPDFDictionary>(value));
}

/// The copy of a widget is one more widget of the same field.
void AddWidgetsToTheirFields(const CPDFArray& annotations) {
    for (CPDFObject* element : annotations) {
        CPDFDictionary* widget = ResolveAs<CPDFDictionary>(element);
        if (!widget || widget->GetSubtypeName() != "Widget") continue;
        // /Parent was not copied, so this is the original field, and its /Kids gains the new
        // widget.
        const CPDFDictionary* field = widget->GetDictionary("Parent");
        if (CPDFArray* kids = field ? field->GetArray("Kids") : nullptr) kids->AddReference(widget);
    }
}

}  // namespace

CPDFObject* CPDFPage::NewCopy(ObjectStore& target) {
    return target.New<CPDFPage>();
}

void CPDFPage::FillCopy(CPDFObject& object, IPDFObjectFilter* filter, CloneMap& map) {
    auto& copy = static_cast<CPDFPage&>(object);
    const bool hasContent = CopyEditedContentTo(copy);
    for (const auto& [key, value] : *this) {
        // Inherited attributes are handled below, and /Contents is left out when the operators
        // have already been copied.
        if (std::ranges::count(kInheritedKeys, key) != 0 || (hasContent && key == "Contents")) continue;
        copy.SetKey(key, value->Clone(copy.GetStore(), filter, map));
    }
    for (const std::string_view key : kInheritedKeys) {
        CPDFObject* value = GetInheritable(key);
        CPDFObject* clone = CloneToDocument(filter, value, copy.GetStore(), &map);
        // Resources that pages share stay shared, rather than being written once for each.
        if (As<CPDFDictionary>(value) && value != GetRaw(key)) {
            // The resolved value differs from the raw one when the dictionary is inherited or held
            // by reference.
            copy.SetReference(key, clone);
        } else {
            copy.SetKey(key, clone);
        }
    }
}

CPDFPage* CPDFPage::Duplicate() {
    CPDFPage* copy = New<CPDFPage>(true);
    const bool hasContent = CopyEditedContentTo(*copy);

    SharingFilter filter;
    // Recorded before anything is cloned, so that an annotation's /P leads to the new page.
    filter.GetMap().Record(this, copy);
    if (const CPDFArray* annotations = GetArray("Annots")) {
        for (CPDFObject* element : *annotations) {
            if (const auto* annotation = ResolveAs<CPDFDictionary>(element)) AddAnnotationToCopy(filter, *annotation);
        }
    }
    for (const auto& [key, value] : *this) {
        CPDFObject* target = Resolve(value);
        const bool isStream = As<CPDFStream>(target) != nullptr;
        // Streams directly under page keys, such as /Thumb, are left out. /Contents is the
        // exception: unless edited content was copied, its stream is shared with the source.
        // /Parent is omitted, so the copy belongs to no page tree yet.
        if (key == "Parent" || (key == "Contents" ? hasContent : isStream) || As<CPDFNull>(target)) continue;
        if (!isStream) filter.AddToCopy(target);
        copy->SetKey(key, filter.Copy(*value));
    }
    // Runs after the page's own keys are set, because it fills in only those that are still
    // absent.
    copy->AdoptInheritedAttributes(*this);
    if (const CPDFArray* annotations = copy->GetArray("Annots")) AddWidgetsToTheirFields(*annotations);
    return copy;
}

bool CPDFPage::CopyEditedContentTo(CPDFPage& copy) {
    if (!IsContentEdited() && !GetAs<CPDFPageContentStream>("Contents")) return false;
    GetContent()->CopyTo(*copy.GetContent());
    // The copy has no /Contents of its own, so its operators must count as edited to be written,
    // and as loaded so that nothing is read over them.
    copy.GetContent()->MarkEdited();
    copy.m_contentLoaded = true;
    return true;
}

void CPDFPage::AdoptInheritedAttributes(const CPDFPage& source) {
    for (const std::string_view key : kInheritedKeys) {
        CPDFObject* value = Get(key) ? nullptr : source.GetInheritable(key);
        if (value) SetKey(key, SharingFilter().Copy(*value));
    }
}

// Keeps a page's appearance when it comes under a parent whose attributes it would otherwise
// inherit. With /Rotate 90 on the parent and none on the page, the page gets an explicit 0.
void CPDFPage::ShieldFromAttributesOf(const CPDFDictionary& parent) {
    if (!Get("Rotate") && parent.GetInheritable("Rotate")) SetRotate(0);
    // A missing /CropBox defaults to the media box, so that value is written out; a page without
    // its own /MediaBox is left alone.
    if (!Get("CropBox") && parent.GetInheritable("CropBox") && GetArray("MediaBox")) {
        SetRect("CropBox", GetRect("MediaBox"));
    }
}

}  // namespace PDF

#include "content/Operands.h"
#include "content/syntax/InlineDictionary.h"
#include "document/Document.h"
#include "objects/Array.h"
#include "objects/Scalars.h"
#include "pages/Drawable.h"
#include "pages/DrawableCache.h"
#include "pages/Image.h"

namespace PDF {
namespace {

/// The long forms of the names in a colour space, which inline images may abbreviate.
void ExpandColorSpaceNames(CPDFObject* space) {
    if (CPDFName* const name = As<CPDFName>(space)) {
        name->SetValue(std::string(Content::ExpandInlineColorSpaceName(name->GetValue())));
        return;
    }
    const CPDFArray* const array = As<CPDFArray>(space);
    if (!array) return;
    // [/I base hival lookup]: the family and the base.
    for (size_t i = 0; i < std::min<size_t>(array->GetCount(), 2); ++i) {
        if (CPDFName* const name = As<CPDFName>(array->GetRaw(i))) {
            name->SetValue(std::string(Content::ExpandInlineColorSpaceName(name->GetValue())));
        }
    }
}

}  // namespace

CPDFImage* IPDFDrawable::GetInlineImage(const Content::InlineImageData& image) {
    CPDFDocument* const document = GetDocument();
    if (!document) return nullptr;
    std::string key(image.dictionary);
    key.push_back('\0');
    key.append(AsText(image.data));
    std::unordered_map<std::string, CPDFImage*>& images = GetCache().inlineImages;
    if (const auto found = images.find(key); found != images.end()) return found->second;

    auto* const result = document->New<CPDFImage>();
    CPDFDictionary& dictionary = result->GetDictionary();
    dictionary.SetName("Type", "XObject");
    dictionary.SetName("Subtype", "Image");
    const Dictionary entries = Content::ParseInlineDictionary(image.dictionary);
    for (const auto& [name, value] : entries) {
        const std::string_view longKey = Content::ExpandInlineImageKey(name);
        // Where a writer gives both forms of a key, the long one holds.
        if (longKey != name && entries.Get(longKey)) continue;
        CPDFObject* object = document->CreateObjectFromValue(*value);
        if (longKey == "ColorSpace") {
            // A name that is no device space names a ColorSpace resource.
            const CPDFName* const spaceName = As<CPDFName>(object);
            if (spaceName && Content::ExpandInlineColorSpaceName(spaceName->GetValue()) == spaceName->GetValue() &&
                !spaceName->GetValue().starts_with("Device")) {
                if (CPDFObject* const named = GetResource(ResourceCategory::ColorSpace, spaceName->GetValue())) {
                    object = named;
                }
            } else {
                ExpandColorSpaceNames(object);
            }
        }
        dictionary.SetKey(longKey, object);
    }
    result->SetEncodedData(Bytes(image.data.begin(), image.data.end()));
    images.emplace(std::move(key), result);
    return result;
}

}  // namespace PDF

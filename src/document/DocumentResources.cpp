/*
 * Gathers the fonts or images reached from a document's page tree and AcroForm into the caller's
 * set, dropping what the set held, and rebuilds the used characters of the fonts in such a set.
 */
#include "document/DocumentResources.h"

#include "document/Document.h"
#include "document/save/ResourceFilters.h"
#include "fonts/Font.h"
#include "pages/Image.h"

namespace PDF {
namespace {

template <class Filter, class Object>
void Collect(CPDFDocument& document, std::set<Object*>& found) {
    found.clear();
    Filter filter([&found](CPDFObject& object) {
        found.insert(static_cast<Object*>(&object));
        return true;
    });
    if (CPDFDictionary* catalog = document.GetCatalog(false)) {
        filter.Walk(catalog->GetRaw("Pages"));
        filter.Walk(catalog->GetRaw("AcroForm"));
    }
    // The images filter keeps masks in a list of its own, which is complete only after both walks.
    if constexpr (std::is_same_v<Filter, CPDFEnumImagesFilter>) {
        for (CPDFObject* mask : filter.GetMasks())
            found.insert(static_cast<Object*>(mask));
    }
}

}  // namespace

void EnumFonts(CPDFDocument& document, std::set<CPDFFont*>& fonts) {
    Collect<CPDFEnumFontsFilter>(document, fonts);
}

void EnumImages(CPDFDocument& document, std::set<CPDFImage*>& images) {
    Collect<CPDFEnumImagesFilter>(document, images);
}

void ForEachFont(const std::set<CPDFFont*>& fonts) {
    for (CPDFFont* font : fonts)
        font->RebuildUsedCharacters();
}

}  // namespace PDF

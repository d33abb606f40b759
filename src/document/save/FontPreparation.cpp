#include "document/save/FontPreparation.h"

#include "content/FontTracker.h"
#include "content/OpContentStream.h"
#include "content/Operators.h"
#include "content/Page.h"
#include "document/Document.h"
#include "document/save/ResourceFilters.h"
#include "fonts/Font.h"
#include "objects/Objects.h"
#include "pages/Drawable.h"

namespace PDF {
namespace {

using namespace Content;

void MarkTextOperands(CPDFFont& font, const IOperator& op) {
    if (const auto* show = op.As<Op::Tj>()) return font.MarkUsed(show->bytes);
    if (const auto* next = op.As<Op::q_1>()) return font.MarkUsed(next->bytes);
    if (const auto* spaced = op.As<Op::q_2>()) return font.MarkUsed(spaced->bytes);
    if (const auto* array = op.As<Op::TJ>()) {
        for (const TextArrayItem& item : array->items) {
            font.MarkUsed(item.bytes);
        }
    }
}

/// Only content held as operators can hold the UTF-16 text of a created font: stored content already holds the
/// codes that a save wrote, so it is not read for this.
void SetupUsedChars(IPDFDrawable& drawable) {
    if (!drawable.IsContentLoaded()) return;
    FontTracker fonts(drawable.GetResources(false));
    for (const IOperator& op : drawable.GetContent()->GetOperatorList()) {
        fonts.Follow(op);
        CPDFFont* const font = fonts.GetFont();
        if (font && font->IsCreated()) MarkTextOperands(*font, op);
    }
}

std::vector<CPDFFont*> FindFonts(CPDFDocument& document) {
    std::vector<CPDFFont*> fonts;
    CPDFEnumFontsFilter filter([&fonts](CPDFObject& font) {
        fonts.push_back(static_cast<CPDFFont*>(&font));
        return true;
    });
    if (CPDFDictionary* catalog = document.GetCatalog(false)) {
        filter.Walk(catalog->GetRaw("Pages"));
        filter.Walk(catalog->GetRaw("AcroForm"));
    }
    return fonts;
}

}  // namespace

std::vector<CPDFFont*> PrepareFonts(CPDFDocument& document, const std::vector<IPDFDrawable*>& drawables) {
    std::vector<CPDFFont*> fonts = FindFonts(document);
    for (CPDFFont* font : fonts) {
        if (document.IsPdfA()) font->Load();
        if (font->IsCreated()) font->RebuildUsedCharacters();
    }
    for (IPDFDrawable* drawable : drawables) {
        SetupUsedChars(*drawable);
    }
    return fonts;
}

void PrepareFontPrograms(const std::vector<CPDFFont*>& fonts) {
    for (CPDFFont* font : fonts) {
        font->PrepareForSave();
    }
}

void RequireFontPrograms(CPDFDocument& document, const std::vector<CPDFFont*>& fonts) {
    bool missing = false;
    for (CPDFFont* font : fonts) {
        if (font->IsCreated() || font->HasFontProgram(font->GetFontType(), false)) continue;
        document.AddConversionNotice(NoticeKind::FontNotEmbedded, font->GetFaceName(), -1);
        missing = true;
    }
    if (missing) throw FontProgramMissing();
}

}  // namespace PDF

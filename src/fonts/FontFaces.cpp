/*
 * Chooses the face that text is drawn with and keeps the GDI+ and DirectWrite versions in
 * FontFaces. DrawsWithSystemFont makes the choice between an installed Windows font and one made
 * from the font's glyph source. GetDrawChar follows the same choice, so the values it returns fit
 * the face that was handed out. The remaining methods answer small questions from the encoding,
 * the settings and the LOGFONTW.
 */
#include "document/Document.h"
#include "document/Settings.h"
#include "fonts/DocumentFonts.h"
#include "fonts/Font.h"
#include "fonts/FontState.h"
#include "fonts/system/D2DProvider.h"
#include "fonts/system/FontFinder.h"
#include "fonts/system/GdiFont.h"

namespace PDF {
namespace {

/// Null when `collection`, or without one the system, has no such family or style.
std::unique_ptr<Gdiplus::Font> CreateUnitFont(const std::wstring& face, int style,
                                              const Gdiplus::FontCollection* collection) {
    const Gdiplus::FontFamily family(face.c_str(), collection);
    if (family.GetLastStatus() != Gdiplus::Ok) return nullptr;
    auto font = std::make_unique<Gdiplus::Font>(&family, 1.0f, style, Gdiplus::UnitPoint);
    // The move is needed because the conditional expression would otherwise try to copy the
    // unique_ptr, which does not compile.
    return font->GetLastStatus() == Gdiplus::Ok ? std::move(font) : nullptr;
}

}  // namespace

// Needs a TrueType glyph source that came from a Windows font. A created font must also have no
// entries in m_glyphCodeMap, and a font from a file must not be Type 0.
bool CPDFFont::DrawsWithSystemFont() {
    if (!Load() || !GetSystemProgram() || GetGlyphSource()->GetType() != GlyphsType::TrueType) return false;
    return IsCreated() ? m_glyphCodeMap.empty() : !IsType0();
}

// Tries the installed family, then the program added to a private collection, then the fallback
// face. The result can be null if all three fail.
std::unique_ptr<Gdiplus::Font> CPDFFont::CreateSystemGdiplusFont() {
    const LOGFONTW& logFont = *GetLogFontPtr();
    const std::wstring face(logFont.lfFaceName[0] != 0 ? PDF::GetFaceName(logFont) : kFallbackFace);
    const int style = GetFontStyleMask(logFont) | GetSyntheticStyle();
    if (auto installed = CreateUnitFont(face, style, nullptr)) return installed;

    // GDI+ does not see the fonts that were added to GDI from memory.
    const SfntFont& program = *GetSystemProgram();
    const Gdiplus::FontCollection& collection = DocumentFonts::Of(*this).AddToPrivateCollection(program);
    if (auto added = CreateUnitFont(program.GetFamilyName(), GetStyle(), &collection)) return added;
    return CreateUnitFont(std::wstring(kFallbackFace), style, nullptr);
}

Gdiplus::Font* CPDFFont::GetGdiplusFont() {
    if (!Load() || GetType3Glyphs()) return nullptr;
    if (!DrawsWithSystemFont()) return GetGdiplusGlyphs().GetGdiplusFont(*this);
    auto& font = GetFaces().systemFont;
    // The optional tells whether creation was tried, and the pointer inside whether it worked. A
    // failure is therefore remembered as a null pointer and not tried on every draw.
    if (!font) font = CreateSystemGdiplusFont();
    return font->get();
}

IDWriteFontFace* CPDFFont::GetDWriteFontFace() {
    std::optional<IDWriteFontFace*>& face = GetFaces().directWriteFace;
    if (face) return *face;
    // Null is stored before any work, so an early return below also counts as the final answer and
    // later calls end at the test above.
    face = nullptr;
    DOM::Tools::CD2DProvider& provider = DocumentFonts::Of(*this).GetD2DProvider();
    if (!provider.GetDWriteFactory() || !Load()) return nullptr;
    if (DrawsWithSystemFont()) {
        face = provider.CreateSystemFace(GetStoredLogFont());
    } else {
        face = provider.CreateFace(GetGlyphSource()->BuildSfnt(*this, true), GetSyntheticStyle());
    }
    return *face;
}

uint16_t CPDFFont::GetDrawChar(CharCode code) {
    if (!Load()) return kNoUnicode;
    return DrawsWithSystemFont() ? GetEncoding().CodeToUnicode(code) : GetEncoding().CharToCode(code);
}

bool CPDFFont::IsMultiByte() {
    return GetEncoding().IsMultiByte();
}

uint16_t CPDFFont::CodeToGID(uint16_t code) {
    return GetEncoding().CIDToGID(code);
}

std::wstring CPDFFont::GetUniqueName() {
    return L"mvpdflib" + std::to_wstring(static_cast<int>(GetTickCount()));
}

// With `any`, every mode but Outlines passes; without it, only InstalledFonts does. InstalledFonts
// thus passes both ways.
bool CPDFFont::GetDocumentFlag(bool any) {
    const FontProgramMode mode = GetDocument().GetSettings().fontProgramMode;
    return any ? mode != FontProgramMode::Outlines : mode == FontProgramMode::InstalledFonts;
}

int CPDFFont::GetStyle() {
    return GetStyleBits(*GetLogFontPtr());
}

}  // namespace PDF

#include "fonts/DocumentFonts.h"
#include "fonts/Font.h"
#include "fonts/UsedCharacters.h"
#include "fonts/embedding/CIDMaps.h"
#include "fonts/embedding/Descriptors.h"
#include "fonts/system/GdiFont.h"
#include "objects/Objects.h"
#include "platform/Text.h"

// The codes of the Type 0 fonts that the engine writes are UTF-16 units.

namespace PDF {
namespace {

using GlyphCodeMap = std::map<uint16_t, uint16_t>;

/// Replaces the entries of `font` and returns its new descendant.
CPDFDictionary& BeginType0Font(CPDFFont& font, std::string_view name, std::string_view descendantSubtype) {
    DocumentFonts& shared = DocumentFonts::Of(font);
    auto* descendant = font.New<CPDFFont>();
    descendant->SetName("Type", "Font");
    descendant->SetName("Subtype", descendantSubtype);
    descendant->SetName("BaseFont", name);
    descendant->SetReference("CIDSystemInfo", &shared.GetIdentityCIDSystemInfo());

    font.Clear();
    font.SetName("Type", "Font");
    font.SetName("Subtype", "Type0");
    font.SetName("BaseFont", name);
    font.SetName("Encoding", "Identity-H");
    font.SetNewArray("DescendantFonts")->Add(descendant);
    font.SetReference("ToUnicode", &shared.GetIdentityToUnicodeCMap());
    return *descendant;
}

std::vector<uint16_t> MapCodesToGlyphs(const SfntFont& program, const GlyphCodeMap& overrides) {
    std::vector<uint16_t> glyphs = program.GetGlyphMap();
    for (const auto& [code, glyph] : overrides)
        glyphs[code] = glyph;
    return glyphs;
}

std::vector<double> MeasureGlyphs(const SfntFont& program, std::span<const uint16_t> glyphs) {
    const double missing = program.GetAdvance(0);
    std::vector<double> widths;
    widths.reserve(glyphs.size());
    for (const uint16_t glyph : glyphs)
        widths.push_back((glyph ? program.GetAdvance(glyph) : missing) * kGlyphUnitsPerEm);
    return widths;
}

/// With TrueType outlines, a code is its own CID and /CIDToGIDMap gives the glyph.
void MapTrueTypeGlyphs(CPDFDictionary& descendant, const SfntFont& program, const GlyphCodeMap& overrides) {
    const std::vector<uint16_t> glyphs = MapCodesToGlyphs(program, overrides);
    descendant.SetReference("CIDToGIDMap", CreateCIDToGIDMap(descendant, glyphs));
    if (!program.LoadMetrics()) return;

    const std::vector<double> widths = MeasureGlyphs(program, glyphs);
    CodeSet characters;
    for (const CCMAPTable::Range& range : program.GetUnicodeRanges()) {
        for (size_t code = range.first; code <= range.last; ++code)
            characters.set(code);
    }
    if (overrides.empty() && characters.any()) {
        AppendWidthGroups(*descendant.SetNewArray("W"), widths, characters);
    } else {
        descendant.SetNumber("DW", widths.back());
        AppendWidthRuns(*descendant.SetNewArray("W"), std::span(widths).first(widths.size() - 1));
    }
}

/// Readers ignore /CIDToGIDMap for CFF outlines, so there the font's CMap leads from a code to the glyph's own CID.
void MapCffGlyphs(CPDFFont& font, CPDFDictionary& descendant, const SfntFont& program, const GlyphCodeMap& overrides) {
    const std::unique_ptr<IGlyphs> source = CreateGlyphSource(GlyphsType::CFF, program.GetTableData(SfntTag::CFF));
    const std::vector<uint16_t> cidOfGlyph = source ? GetCidsOfGlyphs(*source) : std::vector<uint16_t>();
    std::vector<uint16_t> cids = MapCodesToGlyphs(program, overrides);
    for (uint16_t& glyphThenCid : cids)
        glyphThenCid = glyphThenCid < cidOfGlyph.size() ? cidOfGlyph[glyphThenCid] : 0;
    // Readers keep CMaps by name, so each gets one of its own.
    const std::string name = program.GetSubsetTag() + "UCS2-H";
    font.SetReference("Encoding", CreateEncodingCMap(*descendant.GetDictionary("CIDSystemInfo"), name, cids));
    if (!program.LoadMetrics() || cidOfGlyph.empty()) return;

    std::vector<uint16_t> glyphOfCid(std::ranges::max(cidOfGlyph) + size_t{1});
    for (size_t glyph = cidOfGlyph.size(); glyph-- > 0;)
        glyphOfCid[cidOfGlyph[glyph]] = static_cast<uint16_t>(glyph);
    AppendWidthRuns(*descendant.SetNewArray("W"), MeasureGlyphs(program, glyphOfCid));
}

/// A raster font has no outlines to embed; GDI's nearest TrueType font stands in for it.
SfntFont ReadTrueTypeProgram(const FontMetricsDC& windowsFont) {
    SfntFont program;
    program.ReadFromDC(windowsFont.GetDC(), false);
    if (!program.FindTable(SfntTag::Glyf)) {
        LOGFONTW trueTypeOnly = windowsFont.GetLogFont();
        trueTypeOnly.lfOutPrecision = OUT_TT_ONLY_PRECIS;
        program.ReadFromDC(FontMetricsDC(trueTypeOnly).GetDC(), false);
    }
    return program;
}

}  // namespace

void CPDFFont::CreateType0Font(const SfntFont& program, const GlyphCodeMap& glyphCodes, CPDFFont& font) {
    const bool isCff = program.FindTable(SfntTag::CFF) != nullptr;
    const std::string name = Win::ToAnsi(program.GetPostScriptName());
    font.Unload();
    CPDFDictionary& descendant = BeginType0Font(font, name, isCff ? "CIDFontType0" : "CIDFontType2");
    CPDFDictionary& descriptor = AttachFontDescriptor(descendant, name);
    FillFontDescriptor(descriptor, program);

    // The dictionary describes this very program, so it counts as the font's own and is always written.
    CPDFStream* file = CreateFontFileStream(font, program);
    file->SetMadeByEngine(false);
    descriptor.SetReference(isCff ? "FontFile3" : "FontFile2", file);
    if (!font.IsCreated()) font.SetFlags(FontFlag::EmbeddingPrepared, false);

    if (isCff)
        MapCffGlyphs(font, descendant, program, glyphCodes);
    else
        MapTrueTypeGlyphs(descendant, program, glyphCodes);
}

void CPDFFont::FinishType0Font() {
    const FontMetricsDC windowsFont(AtMeasuringSize(GetStoredLogFont()));
    SfntFont program = ReadTrueTypeProgram(windowsFont);
    const CodeSet& used = GetUsedCharacters().set;
    std::vector<uint16_t> glyphs = MapCodesToGlyphs(program, m_glyphCodeMap);
    if (!program.SubsetGlyphs(used, glyphs)) throw DataError("the font cannot be embedded");

    const std::string name = program.GetSubsetTag() + GetBaseFontName();
    CPDFDictionary& descendant = BeginType0Font(*this, name, "CIDFontType2");
    CPDFDictionary& descriptor = AttachFontDescriptor(descendant, name, windowsFont);
    FillFontDescriptor(descriptor, program);
    AppendWidthGroups(*descendant.SetNewArray("W"), MeasureGlyphs(program, glyphs), used);
    descendant.SetReference("CIDToGIDMap", CreateCIDToGIDMap(descendant, glyphs));
    program.KeepTables(true);
    descriptor.SetReference("FontFile2", CreateFontFileStream(*this, program));
}

}  // namespace PDF

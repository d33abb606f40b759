/*
 * Finds the program that a font's glyphs come from and serves outlines, styles and SFNT data from
 * it. GetOwnProgram takes Type 3 glyphs, an embedded program or a replacement for a missing Type 1
 * program; GetProgram adds a Windows font only when that gave nothing. Both fill the same
 * FontProgram in m_program, so the search is made once and its result shared. Character codes are
 * turned into glyph numbers by the encoding before the source is asked for a path.
 */
#include "fonts/DocumentFonts.h"
#include "fonts/Font.h"
#include "fonts/FontState.h"
#include "fonts/Type3.h"
#include "fonts/system/GdiFont.h"
#include "objects/StreamObject.h"

namespace PDF {
namespace {

struct ProgramKey {
    std::string_view key;
    GlyphsType type;
};

/// Writers put programs under the wrong key, so every font tries them all.
constexpr ProgramKey kProgramKeys[] = {
    {"FontFile", GlyphsType::Type1}, {"FontFile3", GlyphsType::CFF}, {"FontFile2", GlyphsType::TrueType}};

/// The tables of a Windows font are shared by all the fonts that it stands in for, and outlive their glyph sources:
/// a CFF program is read where it lies, since a large face holds megabytes of it.
std::unique_ptr<IGlyphs> CreateSystemGlyphSource(const SfntFont& program) {
    const ByteSpan cff = program.GetTableData(SfntTag::CFF);
    return cff.empty() ? CreateTrueTypeGlyphSource(program) : CreateCFFGlyphSourceInPlace(cff);
}

// ",BoldItalic" contains ",Bold", so it has to be tested first; otherwise "Arial,BoldItalic" would
// come out as bold only.
int GetStyleOfSuffix(std::string_view baseFont) {
    const auto has = [baseFont](std::string_view suffix) { return baseFont.find(suffix) != baseFont.npos; };
    if (has(",BoldItalic")) return IPDFFont::kStyleBold | IPDFFont::kStyleItalic;
    if (has(",Bold")) return IPDFFont::kStyleBold;
    return has(",Italic") ? IPDFFont::kStyleItalic : 0;
}

// Any one sign is enough: a program of weight 600 is bold even if macStyle does not say so, and a
// nonzero italic angle makes it italic.
int GetStyleOfProgram(const SfntFont& program) {
    // The two low bits of macStyle are bold and italic.
    constexpr uint16_t kSemiBoldWeight = 600;
    const SfntMetrics metrics = program.GetMetrics();
    return (metrics.macStyle & (IPDFFont::kStyleBold | IPDFFont::kStyleItalic)) |
           (metrics.usWeightClass >= kSemiBoldWeight ? IPDFFont::kStyleBold : 0) |
           (metrics.italicAngle != 0 ? IPDFFont::kStyleItalic : 0);
}

}  // namespace

// The first program that decodes and parses wins. A stream that fails at either step does not end
// the search, and the next key is tried.
std::unique_ptr<IGlyphs> CPDFFont::ReadDescriptorProgram() {
    for (const auto& [key, type] : kProgramKeys) {
        CPDFStream* const stream = GetFontFileStream(key);
        // A TrueType program that the engine supplied is only a subset of the substitute.
        if (!stream || (type == GlyphsType::TrueType && stream->IsMadeByEngine())) continue;
        const std::optional<DecodedData> data = stream->GetDecodedData();
        if (auto glyphs = data ? CreateGlyphSource(type, data->GetBytes()) : nullptr) return glyphs;
    }
    return nullptr;
}

// The result may have no glyphs, which is remembered as well, so the streams are not read again. A
// created font that is not Type 1 skips the search and leaves it to GetProgram to fill in the
// Windows font.
FontProgram& CPDFFont::GetOwnProgram() {
    if (m_program) return *m_program;
    auto program = std::make_unique<FontProgram>();
    const FontType type = GetFontType();
    if (type == FontType::Type3) {
        program->glyphs = std::make_unique<CType3Glyphs>(*this);
    } else if (!IsCreated() || type == FontType::Type1) {
        program->glyphs = ReadDescriptorProgram();
    }
    if (!program->glyphs && type == FontType::Type1) {
        program->glyphs = CreateGlyphSource(GlyphsType::Type1, ReadMissingType1Program());
    }
    // Stored only once complete, so an exception on the way leaves m_program empty and the next
    // call starts over.
    m_program = std::move(program);
    return *m_program;
}

FontProgram& CPDFFont::GetProgram() {
    FontProgram& program = GetOwnProgram();
    if (program.glyphs || program.system) return program;
    program.system = ReadSubstituteProgram();
    // The glyph source reads the tables that `system` holds, so `system` is set first. FontProgram
    // also declares it first, which makes it outlive the glyphs on destruction.
    program.glyphs = CreateSystemGlyphSource(*program.system);
    if (!IsCreated()) {
        const int wanted = GetStyleOfSuffix(GetNameOr("BaseFont")) | GetStyle();
        // Only what the substitute lacks is simulated: if bold and italic are wanted and the
        // program is already bold, italic alone is left. Without the mask a bold face would be
        // emboldened twice.
        program.syntheticStyle = wanted & ~GetStyleOfProgram(*program.system);
    }
    return program;
}

// GetProgram later fills the same object with a substitute's glyphs, so `glyphs` alone would
// change the answer once the font has been drawn; `system` tells the two apart.
bool CPDFFont::HasOwnGlyphs() {
    const FontProgram& program = GetOwnProgram();
    return program.glyphs && !program.system;
}

IGlyphs* CPDFFont::GetGlyphSource() {
    return GetProgram().glyphs.get();
}

const SfntFont* CPDFFont::GetSystemProgram() {
    return GetProgram().system.get();
}

CType3Glyphs* CPDFFont::GetType3Glyphs() {
    // The type is checked first so that a font of another type does not have its program read just
    // to get a null answer.
    if (!m_program && GetFontType() != FontType::Type3) return nullptr;
    IGlyphs* const glyphs = GetOwnProgram().glyphs.get();
    return glyphs && glyphs->GetType() == GlyphsType::Type3 ? static_cast<CType3Glyphs*>(glyphs) : nullptr;
}

int CPDFFont::GetSyntheticStyle() {
    return GetProgram().syntheticStyle;
}

const GlyphPath* CPDFFont::GetGlyphPath(CharCode code) {
    IGlyphs* const glyphs = GetGlyphSource();
    return glyphs ? glyphs->GetGlyphPath(GetEncoding().CodeToGID(code)) : nullptr;
}

GdiplusGlyphs& CPDFFont::GetGdiplusGlyphs() {
    std::optional<GdiplusGlyphs>& glyphs = GetFaces().gdiplusGlyphs;
    return glyphs ? *glyphs : glyphs.emplace(*GetGlyphSource());
}

// A Type 3 glyph is painted straight away through `painter`, and the empty result leaves the
// caller nothing to draw. Otherwise a GDI+ font is preferred and comes back without a path, unless
// `outlinesOnly` asks for the path itself.
GlyphOutline CPDFFont::GetGlyphOutline(CharCode code, bool outlinesOnly, IType3Painter* painter) {
    if (!Load()) return {};
    if (const CType3Glyphs* const type3 = GetType3Glyphs()) {
        if (painter) type3->Paint(static_cast<uint8_t>(code), *painter);
        return {};
    }
    if (!outlinesOnly && GetGdiplusFont()) return {GlyphOutline::Kind::GdiplusFont};
    const Gdiplus::GraphicsPath* const path = GetGdiplusGlyphs().GetGlyphPath(GetEncoding().CodeToGID(code));
    return {path ? GlyphOutline::Kind::Path : GlyphOutline::Kind::Nothing, path};
}

// A short write counts as failure too, and what was already written stays in the stream.
bool CPDFFont::WriteSfntProgram(::IStream& stream) {
    const Bytes file = Load() ? GetGlyphSource()->BuildSfnt(*this, true) : Bytes();
    ULONG written = 0;
    return !file.empty() && SUCCEEDED(stream.Write(file.data(), static_cast<ULONG>(file.size()), &written)) &&
           written == file.size();
}

}  // namespace PDF

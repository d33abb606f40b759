#include "fonts/Font.h"
#include "fonts/embedding/Descriptors.h"
#include "fonts/encodings/GlyphList.h"
#include "fonts/programs/postscript/Type1Program.h"
#include "fonts/programs/sfnt/SfntFont.h"
#include "fonts/programs/sfnt/SynthesisedTables.h"
#include "fonts/system/FontFinder.h"
#include "fonts/system/GdiFont.h"
#include "objects/Objects.h"

// The programs that the engine supplies for loaded fonts that have none.

namespace PDF {
namespace {

/// Presents a table of glyphs by character to CreateCmapTable.
class CPDFCreateCMapHelper final : public IPDFFont {
public:
    explicit CPDFCreateCMapHelper(std::span<const uint16_t> glyphs) : m_glyphs(glyphs) {}

    bool IsMultiByte() override { return true; }
    uint16_t CodeToGID(uint16_t code) override { return m_glyphs[code]; }
    std::wstring GetUniqueName() override { return {}; }
    bool GetDocumentFlag(bool) override { return false; }
    int GetStyle() override { return 0; }

private:
    std::span<const uint16_t> m_glyphs;
};

/// Cuts `program` down to the characters of a simple font. A program that cannot be subset stays whole.
void SubsetToEncoding(SfntFont& program, IPDFFontEncoding& encoding) {
    CodeSet used;
    for (CharCode code = 0; code < kByteCodeCount; ++code)
        used.set(GlyphNameToUnicode(encoding.GetGlyphName(code)));
    std::vector<uint16_t> glyphs = program.GetGlyphMap();
    if (!program.SubsetGlyphs(used, glyphs)) return;
    CPDFCreateCMapHelper characters(glyphs);
    program.AddTable(CreateCmapTable(characters, program.GetGlyphCount()).value());
}

}  // namespace

void CPDFFont::SetFontFileStream(std::string_view key, CPDFStream* stream) {
    if (CPDFDictionary* descriptor = GetFontDescriptor(stream != nullptr)) descriptor->SetReference(key, stream);
}

void CPDFFont::CreateMissingProgram(FontType type) {
    if (type == FontType::Type1) EmbedStandardType1Program();
    if (type == FontType::TrueType || type == FontType::CIDFontType2) EmbedSystemTrueTypeProgram();
}

void CPDFFont::EmbedStandardType1Program() {
    const Bytes file = ReadMissingType1Program();
    if (!file.empty()) SetFontFileStream("FontFile", CreateFontFileStream(*this, file));
}

void CPDFFont::EmbedSystemTrueTypeProgram() {
    SfntFont program = ReadSubstituteProgram()->Clone();
    if (!program.FindTable(SfntTag::Glyf)) return;
    if (!IsType0() && HasKey("Encoding") && !Has(GetDescriptorFlags(), DescriptorFlag::Symbolic))
        SubsetToEncoding(program, GetEncoding());
    program.KeepTables(false);
    // The subset suits this font only, and other fonts may share its descriptor.
    if (GetDictionary("FontDescriptor")) GetDirectDictionary("FontDescriptor");
    SetFontFileStream("FontFile2", CreateFontFileStream(*this, program));
}

bool CPDFFont::EmbedFontFile(const std::wstring& path) {
    constexpr size_t kShortestFile = 8;
    if (IsCreated() || IsEmbedded()) return false;
    const Bytes file = ReadFontFile(path);
    if (file.size() < kShortestFile) return false;

    const FontType type = GetFontType();
    const bool isType1File = Type1Program::HasSignature(file);
    if (isType1File && type == FontType::Type1) {
        SetFontFileStream("FontFile", CreateFontFileStream(*this, file));
        GetFontDescriptor()->RemoveKey("CharSet");
    } else if (!isType1File && (type == FontType::TrueType || type == FontType::CIDFontType2)) {
        // The next save makes the program from the file, in place of any that an earlier save supplied.
        LockedFontMapper()->AddFontFile(GetFaceName(), path);
        SetFontFileStream("FontFile2", nullptr);
    } else {
        return false;
    }
    Unload();
    SetFlags(FontFlag::MatchKnown, true);
    m_substituteMatch = 1;
    return true;
}

}  // namespace PDF

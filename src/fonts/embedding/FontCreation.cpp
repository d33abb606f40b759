/*
 * Fills in the dictionary of a font made from a Windows log font. A PostScript outline face is
 * built at once: as a Type 0 font if it has a CFF table, else as an embedded Type 1 font, else as
 * a plain TrueType entry. Other faces wait until the characters shown with them are known, and are
 * then finished with the widths of those characters alone. Both routes measure the face at a large
 * size, clear the old dictionary, attach and fill a descriptor, and set the encoding and widths.
 */
#include <algorithm>
#include <numeric>

#include "fonts/Font.h"
#include "fonts/UsedCharacters.h"
#include "fonts/embedding/Descriptors.h"
#include "fonts/encodings/BaseEncodings.h"
#include "fonts/programs/postscript/Type1Glyphs.h"
#include "fonts/programs/postscript/Type1Program.h"
#include "fonts/system/GdiFont.h"
#include "objects/Objects.h"
#include "platform/Text.h"

namespace PDF {
namespace {

/// Empty when GDI does not hand out the file.
Bytes ReadSelectedFontFile(HDC dc) {
    const DWORD size = GetFontData(dc, 0, 0, nullptr, 0);
    Bytes file(size == GDI_ERROR ? 0 : size);
    return !file.empty() && GetFontData(dc, 0, 0, file.data(), size) == size ? file : Bytes();
}

void BeginSimpleFont(CPDFDictionary& font, std::string_view subtype, std::string_view name) {
    // Drops all earlier entries, so whatever is still needed from the dictionary must be copied
    // out before this call.
    font.Clear();
    font.SetName("Type", "Font");
    font.SetName("Subtype", subtype);
    font.SetName("BaseFont", name);
}

void SetWidths(CPDFDictionary& font, size_t firstCode, std::span<const double> widths) {
    font.SetNumber("FirstChar", static_cast<double>(firstCode));
    // Needs at least one width, since the last code is counted back from the size: three widths
    // from code 65 end at 67.
    font.SetNumber("LastChar", static_cast<double>(firstCode + widths.size() - 1));
    font.SetNumbers("Widths", widths);
}

/// The width of each WinAnsiEncoding code.
std::vector<double> MeasureWinAnsiCodes(const FontMetricsDC& windowsFont) {
    constexpr unsigned kWinAnsiCodePage = 1252;
    const GlyphWidthSource source(&windowsFont, windowsFont.GetLogFont());
    std::vector<double> widths;
    for (size_t code = 0; code < kByteCodeCount; ++code) {
        const std::wstring text = Win::FromCodePage(std::string(1, static_cast<char>(code)), kWinAnsiCodePage);
        // A byte that the code page can't convert gets a full em, 1000.
        widths.push_back((text.empty() ? 1 : source.GetWidth(text.front())) * kGlyphUnitsPerEm);
    }
    return widths;
}

/// The glyph of each code: all of them in their order, or when they are too many, the common ones first.
std::vector<uint16_t> AssignCodes(const ITable& glyphNames) {
    std::vector<uint16_t> glyphs(glyphNames.GetCount());
    std::iota(glyphs.begin(), glyphs.end(), uint16_t{0});
    if (glyphs.size() > kByteCodeCount) {
        // Starts after glyph 0, which therefore keeps code 0. The partition keeps the order within
        // both parts: of 300 glyphs with 200 common names after the first, the codes go to glyph
        // 0, those 200, and the first 55 others.
        std::stable_partition(glyphs.begin() + 1, glyphs.end(), [&glyphNames](uint16_t glyph) {
            const std::string_view name = glyphNames.GetName(glyph);
            return !name.empty() && FindCodeOfName(BaseEncoding::WinAnsi, name).has_value();
        });
        glyphs.resize(kByteCodeCount);
    }
    return glyphs;
}

void SetType1Encoding(CPDFDictionary& font, CType1Glyphs& source) {
    const ITable& names = *source.GetTable(TableKind::GlyphNames);
    CPDFArray* differences = font.SetNewDictionary("Encoding")->SetNewArray("Differences");
    // Names after this number take codes 0, 1, 2 and so on. The widths are pushed in the same
    // loop, so their index is the code as well.
    differences->AddNumber(0);
    std::vector<double> widths;
    for (const uint16_t glyph : AssignCodes(names)) {
        const std::string_view name = names.GetName(glyph);
        differences->AddName(name.empty() ? ".notdef" : name);
        int width = 0;
        // Called for the width alone. The font matrix turns it into ems, so 1024 units at a scale
        // of 1/2048 come out as 500.
        source.GetGlyphPath(glyph, &width);
        widths.push_back(width * source.GetFontMatrix(glyph).a * kGlyphUnitsPerEm);
    }
    SetWidths(font, 0, widths);
}

}  // namespace

void CPDFFont::SetLogFont(const LOGFONTW& logFont) {
    BecomeCreated(logFont);
    SetFlags(FontFlag::CreatedType1 | FontFlag::CreatedType0 | FontFlag::EmbedRequested, false);
    // A TrueType font gets its dictionary at save, when the characters shown with it are known.
    if (!IsPostScriptOutlineFont(logFont)) return;
    BuildFromLogFont(logFont);
    // The builder may settle on any of three kinds, so the flags are read back from the subtype it
    // wrote. The TrueType fallback leaves both off.
    SetFlags(FontFlag::CreatedType0, GetSubtypeName() == "Type0");
    SetFlags(FontFlag::CreatedType1, GetSubtypeName() == "Type1");
}

void CPDFFont::BuildFromLogFont(const LOGFONTW& logFont) {
    const FontMetricsDC windowsFont(AtMeasuringSize(logFont));
    if (windowsFont.IsPostScriptOutline()) {
        SfntFont program;
        program.ReadWholeFontFromDC(windowsFont.GetDC());
        if (program.FindTable(SfntTag::CFF)) return CreateType0Font(program, {}, *this);
        // A false result means that the dictionary is still untouched, and the fallback below can
        // start from it.
        if (BuildType1Font(ReadSelectedFontFile(windowsFont.GetDC()), windowsFont)) return;
    }
    Unload();
    const std::string name = Win::ToAnsi(BaseFontNameFromLogFont(logFont));
    BeginSimpleFont(*this, "TrueType", name);
    SetName("Encoding", "WinAnsiEncoding");
    FillFontDescriptor(AttachFontDescriptor(*this, name, windowsFont), windowsFont);
    SetWidths(*this, 0, MeasureWinAnsiCodes(windowsFont));
}

bool CPDFFont::BuildType1Font(ByteSpan file, const FontMetricsDC& windowsFont) {
    CType1Glyphs source;
    // Parsing comes before Unload and the clearing of the dictionary, so a file that can't be read
    // changes nothing.
    if (!source.Init(file)) return false;
    std::string name = Type1Program::Split(file).GetFontName();
    if (name.empty()) {
        name = Win::ToAnsi(PDF::GetFaceName(windowsFont.GetLogFont()));
        std::ranges::replace(name, ' ', '-');
    }
    Unload();
    BeginSimpleFont(*this, "Type1", name);
    FillFontDescriptor(AttachFontDescriptor(*this, name, windowsFont), windowsFont);
    SetFontFileStream("FontFile", CreateFontFileStream(*this, file));
    SetType1Encoding(*this, source);
    return true;
}

void CPDFFont::FinishSimpleTrueTypeFont() {
    const FontMetricsDC windowsFont(AtMeasuringSize(GetStoredLogFont()));
    // Without a DC nothing can be measured, and the dictionary stays as it is.
    if (!windowsFont.GetDC()) return;
    // Copied before BeginSimpleFont clears the entries.
    const std::string name = GetBaseFontName();
    BeginSimpleFont(*this, "TrueType", name);
    SetName("Encoding", "WinAnsiEncoding");

    constexpr SfntTag kMetricsTables[] = {SfntTag::Head, SfntTag::Hhea, SfntTag::OS2, SfntTag::Post};
    SfntFont program;
    program.ReadTablesFromDC(windowsFont.GetDC(), kMetricsTables);
    FillFontDescriptor(AttachFontDescriptor(*this, name, windowsFont), program);

    const CodeSet& used = GetUsedCharacters().set;
    const UnicodeTable& winAnsi = GetEncodingTable(BaseEncoding::WinAnsi);
    std::vector<double> widths = MeasureWinAnsiCodes(windowsFont);
    std::optional<size_t> first;
    size_t last = 0;
    for (size_t code = 0; code < kByteCodeCount; ++code) {
        const auto character = static_cast<wchar_t>(winAnsi[code]);
        // A character that the encoding holds at two codes counts just at the code that the lookup
        // returns; the other code gets width 0.
        if (used[character] && FindCodeOfCharacter(winAnsi, character) == code) {
            first = first.value_or(code);
            last = code;
        } else {
            widths[code] = 0;
        }
    }
    // Trims the widths to the span from first to last used code. With "A" and "C" used, codes 65
    // to 67 are written and 66 is zero. With no character used, code 0 remains with one zero
    // width, so SetWidths still gets an element.
    SetWidths(*this, first.value_or(0), std::span(widths).first(last + 1).subspan(first.value_or(0)));
}

}  // namespace PDF

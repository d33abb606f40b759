/*
 * Turns the one-byte codes of a simple font into glyph ids and characters, mostly by way of glyph
 * names. A name comes from the differences read by the constructor, else from the base encoding,
 * else from the program's own encoding. A base that the dictionary leaves open is settled at the
 * first name that needs it. Glyph lookup splits by program (substitute, TrueType, or Type 1 and
 * CFF), each with its own order of fallbacks. Characters and glyphs are found once per byte and
 * then cached.
 */
#include "fonts/encodings/SimpleEncoding.h"

#include "fonts/Font.h"
#include "fonts/encodings/EncodingEntry.h"
#include "fonts/encodings/GlyphList.h"
#include "fonts/programs/sfnt/SfntFont.h"

namespace PDF {
namespace {

/// Beyond the glyphs of any program.
constexpr uint16_t kMissingGlyph = UINT16_MAX;
constexpr uint16_t kPageMask = 0xFF00;
/// Where symbol fonts keep their 256 codes.
constexpr uint16_t kSymbolPage = 0xF000;

/// Windows' subtable, and then those of the Unicode platform.
constexpr PlatformEncoding kUnicodeSubtables[] = {PlatformEncoding::WindowsUnicode, PlatformEncoding{0x0003},
                                                  PlatformEncoding{0x0001}, PlatformEncoding{0x0000}};

// These three names count as no name: m_baseNamed stays false and ChooseImplicitBase decides
// later.
std::optional<BaseEncoding> FindNamedBase(std::string_view name) {
    const std::optional<BaseEncoding> base = FindBaseEncoding(name);
    if (base == BaseEncoding::Standard || base == BaseEncoding::MacOSRoman || base == BaseEncoding::PDFDoc) return {};
    return base;
}

const ITable* GetCmap(IGlyphs& glyphs, PlatformEncoding subtable) {
    return glyphs.GetTable(TableKind::Codes, subtable);
}

const ITable* GetUnicodeCmap(IGlyphs& glyphs) {
    for (const PlatformEncoding subtable : kUnicodeSubtables) {
        if (const ITable* const cmap = GetCmap(glyphs, subtable)) return cmap;
    }
    return nullptr;
}

/// Null when the program has none.
const ITable* GetFilledTable(IGlyphs& glyphs, TableKind kind) {
    const ITable* const table = glyphs.GetTable(kind);
    return table && table->GetCount() != 0 ? table : nullptr;
}

// The first nonzero glyph wins. With a first code of 0xF020, code 0x41 is looked up as 0xF041 and
// at last as 0x0041.
uint16_t LookUpInPages(const ITable* cmap, uint8_t code) {
    if (!cmap) return 0;
    for (const int page : {cmap->GetFirstCode() & kPageMask, int{kSymbolPage}, 0}) {
        if (const uint16_t glyph = cmap->Lookup(static_cast<uint16_t>(page | code))) return glyph;
    }
    return 0;
}

uint16_t FindTrueTypeGlyphByCode(IGlyphs& glyphs, uint8_t code) {
    const uint16_t glyph = LookUpInPages(GetCmap(glyphs, PlatformEncoding::WindowsSymbol), code);
    return glyph != 0 ? glyph : LookUpInPages(GetCmap(glyphs, PlatformEncoding::MacRoman), code);
}

uint16_t FindTrueTypeGlyphByName(IGlyphs& glyphs, std::string_view name) {
    if (name.empty()) return 0;
    const ITable* const unicodeCmap = GetUnicodeCmap(glyphs);
    if (const uint16_t unicode = unicodeCmap ? GlyphNameToUnicode(name) : 0) {
        if (const uint16_t glyph = unicodeCmap->Lookup(unicode)) return glyph;
    }
    if (const ITable* const macCmap = GetCmap(glyphs, PlatformEncoding::MacRoman)) {
        const std::optional<uint8_t> macCode = FindCodeOfName(BaseEncoding::MacOSRoman, name);
        if (const uint16_t glyph = macCode ? macCmap->Lookup(*macCode) : 0) return glyph;
    }
    // kNoGlyph is -1, which the cast alone would turn into 65535; the maximum makes it glyph 0.
    return static_cast<uint16_t>(std::max(glyphs.GetGlyphIdByName(name), 0));
}

bool HasCodeCmap(IGlyphs& glyphs) {
    return GetCmap(glyphs, PlatformEncoding::WindowsSymbol) || GetCmap(glyphs, PlatformEncoding::MacRoman);
}

}  // namespace

SimpleEncoding::SimpleEncoding(CPDFFont& font) : CPDFFontEncoding(font) {
    const EncodingEntry entry(font, EncodingEntry::StrayValue::IsSkipped);
    for (const auto& [code, name] : entry.differences) {
        m_differences[code] = name;
    }
    m_base = FindNamedBase(entry.baseName);
    m_baseNamed = m_baseChosen = m_base.has_value();
    // A bare WinAnsi or MacRoman base makes the font nonsymbolic whatever its flags say. Otherwise
    // it is symbolic unless the Nonsymbolic flag is set, so flags of 0 mean symbolic.
    const bool plain = m_differences.empty() && (m_base == BaseEncoding::WinAnsi || m_base == BaseEncoding::MacRoman);
    m_symbolic = !plain && !Has(font.GetDescriptorFlags(), DescriptorFlag::Nonsymbolic);
}

void SimpleEncoding::ChooseImplicitBase() {
    CPDFFont& font = GetFont();
    // Kept apart from m_base, because an empty m_base is also a valid outcome and must not start
    // the choice again.
    m_baseChosen = true;
    m_base = BaseEncoding::Standard;
    const FontType type = font.GetFontType();
    if (type == FontType::Type1 && font.GetNameOr("BaseFont") == "Symbol") m_base = BaseEncoding::Symbol;
    if (type == FontType::Type1 && font.GetNameOr("BaseFont") == "ZapfDingbats") m_base = BaseEncoding::ZapfDingbats;

    // The programs of the standard fonts have the encodings chosen above, and no substitute has one of its own.
    const bool mayHaveOwn = font.HasFontProgram(type, true) || (type == FontType::Type1 && !font.IsStandardFont());
    IGlyphs* const glyphs = mayHaveOwn && font.HasOwnGlyphs() ? font.GetGlyphSource() : nullptr;
    if (!glyphs) return;
    if (glyphs->GetType() == GlyphsType::TrueType) {
        if (m_symbolic && !HasCodeCmap(*glyphs)) m_base = BaseEncoding::WinAnsi;
    } else if (GetFilledTable(*glyphs, TableKind::Codes) && GetFilledTable(*glyphs, TableKind::GlyphNames)) {
        // GetBuiltInName relies on both tables, so the base is cleared only when both are filled.
        // A Type 1 program with the standard encoding has a code table of count 0 and keeps its
        // base.
        m_base.reset();
    }
}

std::string_view SimpleEncoding::GetBuiltInName(uint8_t code) {
    IGlyphs& glyphs = *GetFont().GetGlyphSource();
    const ITable& codes = *glyphs.GetTable(TableKind::Codes);
    if (glyphs.GetType() == GlyphsType::Type1) return codes.GetName(code);
    // A CFF code table gives a glyph id, so the name takes a second lookup; glyph 0 counts as no
    // name.
    const uint16_t glyph = codes.Lookup(code);
    return glyph != 0 ? glyphs.GetTable(TableKind::GlyphNames)->GetName(glyph) : std::string_view();
}

std::string_view SimpleEncoding::GetNameOfByte(uint8_t code) {
    if (const auto found = m_differences.find(code); found != m_differences.end()) return found->second;
    if (!m_baseChosen) ChooseImplicitBase();
    return m_base ? GetEncodingGlyphName(*m_base, code) : GetBuiltInName(code);
}

// CharToCode is virtual: CreatedType1Encoding turns a UTF-16 unit into its byte here, before the
// name is looked up.
std::string_view SimpleEncoding::GetGlyphName(CharCode code) {
    return GetNameOfByte(static_cast<uint8_t>(CharToCode(code)));
}

uint16_t SimpleEncoding::CodeToUnicode(CharCode code) {
    std::optional<uint16_t>& unicode = m_unicodes[static_cast<uint8_t>(code)];
    if (!unicode) unicode = FindUnicode(static_cast<uint8_t>(code));
    return *unicode;
}

uint16_t SimpleEncoding::FindUnicode(uint8_t code) {
    if (const uint16_t mapped = LookUpByte(code)) return mapped;
    const std::string_view name = GetNameOfByte(code);
    if (const uint16_t named = GlyphNameToUnicode(name)) return named;
    const DOM::Tools::ToUnicode* const map = GetOwnToUnicode();
    // Last resort, the code as its own character: with a map only if that map is an identity,
    // without one only if the byte has a name. So byte 0x41 with a name of no known character
    // gives 0x41, and with no name kNoUnicode.
    return (map ? map->IsIdentity() : !name.empty()) ? code : kNoUnicode;
}

uint16_t SimpleEncoding::CIDToGID(uint16_t cid) {
    std::optional<uint16_t>& glyph = m_glyphs[static_cast<uint8_t>(cid)];
    if (!glyph) glyph = FindGlyph(static_cast<uint8_t>(cid));
    return *glyph;
}

uint16_t SimpleEncoding::FindGlyph(uint8_t code) {
    IGlyphs* const glyphs = GetFont().GetGlyphSource();
    if (!glyphs) return 0;
    if (GetFont().GetSystemProgram()) return FindSubstituteGlyph(*glyphs, code);
    return glyphs->GetType() == GlyphsType::TrueType ? FindTrueTypeGlyph(*glyphs, code)
                                                     : FindPostScriptGlyph(*glyphs, code);
}

uint16_t SimpleEncoding::FindSubstituteGlyph(IGlyphs& glyphs, uint8_t code) {
    if (glyphs.GetType() == GlyphsType::TrueType && !GetCmap(glyphs, PlatformEncoding::WindowsUnicode)) {
        if (const uint16_t glyph = FindTrueTypeGlyphByCode(glyphs, code)) return glyph;
    }
    const SfntFont& program = *GetFont().GetSystemProgram();
    const uint16_t named = GlyphNameToUnicode(GetNameOfByte(code));
    const uint16_t glyph = named != 0 ? program.GetGlyphId(named) : 0;
    // FindUnicode and not CodeToUnicode, which CreatedType1Encoding overrides to return its
    // argument unchanged.
    return glyph != 0 ? glyph : program.GetGlyphId(FindUnicode(code));
}

uint16_t SimpleEncoding::FindTrueTypeGlyph(IGlyphs& glyphs, uint8_t code) {
    // The descriptor's flags are often wrong, so whichever way they rule out is still tried last.
    uint16_t glyph = m_symbolic ? FindTrueTypeGlyphByCode(glyphs, code) : 0;
    if (glyph == 0) glyph = FindTrueTypeGlyphByName(glyphs, GetNameOfByte(code));
    if (glyph == 0) glyph = FindTrueTypeGlyphByCode(glyphs, code);
    // A program with a code subtable has been asked by code already, so its 0 is final. Otherwise
    // the code is tried as a character of the Unicode subtable, and with no such subtable either,
    // code 5 is simply glyph 5.
    if (glyph != 0 || HasCodeCmap(glyphs)) return glyph;
    const ITable* const unicodeCmap = GetUnicodeCmap(glyphs);
    return unicodeCmap ? LookUpInPages(unicodeCmap, code) : code;
}

uint16_t SimpleEncoding::FindPostScriptGlyph(IGlyphs& glyphs, uint8_t code) {
    if (glyphs.GetType() == GlyphsType::CFF) {
        // Tests m_baseNamed, not m_base: an implicitly chosen base does not override the program's
        // own code table, while a named base or a difference for this code does.
        const bool builtIn = !m_baseNamed && !m_differences.contains(code);
        const bool byCode = builtIn || GetNameOfByte(code).empty() || !GetFilledTable(glyphs, TableKind::GlyphNames);
        const ITable* const codes = byCode ? GetFilledTable(glyphs, TableKind::Codes) : nullptr;
        if (const uint16_t glyph = codes ? codes->Lookup(code) : 0) return glyph;
    }
    const std::string_view name = GetNameOfByte(code);
    int glyph = name.empty() ? IGlyphs::kNoGlyph : glyphs.GetGlyphIdByName(name);
    if (glyph == IGlyphs::kNoGlyph) glyph = FindGlyphOfSynonym(glyphs, name);
    if (glyph == IGlyphs::kNoGlyph) glyph = glyphs.GetGlyphIdByName(".notdef");
    // Unlike the TrueType path, which ends at glyph 0, this one ends at 65535 when the program has
    // not even a ".notdef".
    return glyph == IGlyphs::kNoGlyph ? kMissingGlyph : static_cast<uint16_t>(glyph);
}

/// One character has several names: "afii10017", "Acyrillic" and "uni0410".
int SimpleEncoding::FindGlyphOfSynonym(IGlyphs& glyphs, std::string_view name) {
    const uint16_t unicode = GlyphNameToUnicode(name);
    const ITable* const names = glyphs.GetTable(TableKind::GlyphNames);
    if (unicode == 0 || !names) return IGlyphs::kNoGlyph;
    if (!m_glyphsByUnicode) {
        m_glyphsByUnicode.emplace();
        // GetCount is 32 bits wide, so without the second condition the 16-bit counter could wrap
        // to 0 and loop forever. The first glyph of a character is kept. Names without a character
        // share key 0, which the check above keeps from being looked up.
        for (uint16_t glyph = 0; glyph < names->GetCount() && glyph != kMissingGlyph; ++glyph) {
            m_glyphsByUnicode->try_emplace(GlyphNameToUnicode(names->GetName(glyph)), glyph);
        }
    }
    const auto found = m_glyphsByUnicode->find(unicode);
    return found != m_glyphsByUnicode->end() ? found->second : IGlyphs::kNoGlyph;
}

// Inverts the encoding: the table of each byte's character is built at the first call and searched
// for the unit. A unit that no byte stands for falls back to its low byte, so 0x0410 becomes 0x10.
uint16_t CreatedType1Encoding::CharToCode(CharCode code) {
    if (!m_characters) {
        m_characters.emplace();
        for (size_t byte = 0; byte < kByteCodeCount; ++byte) {
            (*m_characters)[byte] = GlyphNameToUnicode(GetNameOfByte(static_cast<uint8_t>(byte)));
        }
    }
    return FindCodeOfCharacter(*m_characters, static_cast<wchar_t>(code)).value_or(static_cast<uint8_t>(code));
}

}  // namespace PDF

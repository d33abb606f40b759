#include <algorithm>

#include "fonts/Font.h"
#include "fonts/FontState.h"
#include "fonts/Type3.h"
#include "fonts/UsedCharacters.h"
#include "fonts/Widths.h"
#include "fonts/encodings/CIDEncoding.h"
#include "fonts/encodings/EncodingEntry.h"
#include "fonts/encodings/GdiFontEncoding.h"
#include "fonts/encodings/GlyphList.h"
#include "fonts/encodings/SimpleEncoding.h"

namespace PDF {
namespace {

std::unique_ptr<IPDFFontEncoding> CreateEncoding(CPDFFont& font) {
    // Tested before IsCreated, which can be true of such a font as well.
    if (Has(font.GetFlags(), FontFlag::CreatedType1)) return std::make_unique<CreatedType1Encoding>(font);
    if (font.IsCreated()) return std::make_unique<CGDIFontEncoding>(font);
    if (font.IsType0()) return std::make_unique<CIDEncoding>(font);
    if (font.GetFontType() == FontType::Type3) return std::make_unique<CType3FontEncoding>(font);
    return std::make_unique<SimpleEncoding>(font);
}

// The encoding that applies when /Encoding names no usable base. Symbol and ZapfDingbats have
// their own tables only as Type1 fonts.
BaseEncoding GetImplicitEncoding(CPDFFont& font) {
    if (font.GetSubtypeName() == "TrueType") return BaseEncoding::WinAnsi;
    if (font.GetSubtypeName() == "Type1") {
        if (font.GetNameOr("BaseFont") == "Symbol") return BaseEncoding::Symbol;
        if (font.GetNameOr("BaseFont") == "ZapfDingbats") return BaseEncoding::ZapfDingbats;
    }
    return BaseEncoding::Standard;
}

UnicodeTable BuildCodeTable(CPDFFont& font) {
    if (font.IsCreated()) return GetEncodingTable(BaseEncoding::WinAnsi);
    const EncodingEntry entry(font, EncodingEntry::StrayValue::EndsRun);
    const std::optional<BaseEncoding> named = FindBaseEncoding(entry.baseName);
    // An Expert base is passed over like an unknown name, and the implicit encoding takes its
    // place.
    UnicodeTable table = GetEncodingTable(named && named != BaseEncoding::Expert ? *named : GetImplicitEncoding(font));
    for (const auto& [code, name] : entry.differences) {
        const uint16_t unicode = GlyphNameToUnicode(name);
        // A glyph name without a Unicode value maps the code to itself: an unknown name at code
        // 200 gives character 200.
        table[code] = unicode != 0 ? unicode : code;
    }
    return table;
}

const UnicodeTable& GetCodeTable(CPDFFont& font, TextCodes& codes) {
    if (!codes.table) codes.table = BuildCodeTable(font);
    return *codes.table;
}

/// For each character, the lowest pair of bytes that shows it and nothing else. A glyph of several letters stands
/// for none of them: showing it for its first letter would add the others.
std::unordered_map<uint16_t, uint16_t> IndexTwoByteCodes(IPDFFontEncoding& encoding) {
    std::unordered_map<uint16_t, uint16_t> index;
    for (CharCode pair = 0; pair < kCodeCount; ++pair) {
        // The low byte of `pair` is the first byte of the string, the order in which
        // AppendLowByteFirst writes it back.
        const char bytes[] = {static_cast<char>(pair), static_cast<char>(pair >> 8)};
        std::string_view rest(bytes, sizeof bytes);
        CharCode code = 0;
        // Skips pairs that are not exactly one complete two-byte code, such as two one-byte codes
        // or the start of a longer one.
        if (!encoding.NextCode(rest, code) || !rest.empty() || encoding.GetCodeLength(code) != sizeof bytes) continue;
        const std::u16string text = encoding.CodeToText(code);
        // The pairs are visited in rising order and try_emplace keeps an existing entry, so the
        // lowest one stays.
        if (text.size() == 1) index.try_emplace(text.front(), static_cast<uint16_t>(pair));
    }
    // Codes without a known character would otherwise be found when looking up kNoUnicode.
    index.erase(kNoUnicode);
    return index;
}

void AppendLowByteFirst(std::string& codes, uint32_t value) {
    codes.push_back(static_cast<char>(value));
    codes.push_back(static_cast<char>(value >> 8));
}

}  // namespace

IPDFFontEncoding& CPDFFont::GetEncoding() {
    if (!m_encoding) m_encoding = CreateEncoding(*this);
    return *m_encoding;
}

// Created fonts, other than Type 1 ones, take the advance from the Windows font's tables; all
// others use the widths in the dictionary.
GlyphMetrics CPDFFont::GetGlyphMetrics(CharCode code) {
    if (!IsCreated() || Has(m_flags, FontFlag::CreatedType1)) return GetWidths().GetMetrics(code);
    const SfntFont* const program = GetSystemProgram();
    return {program ? program->GetAdvance(GetEncoding().CodeToGID(code)) : 0};
}

double CPDFFont::GetTextWidth(std::string_view codes) {
    IPDFFontEncoding& encoding = GetEncoding();
    double width = 0;
    // NextCode shortens the local view as it reads, so the loop ends when no further code can be
    // taken.
    for (CharCode code = 0; encoding.NextCode(codes, code);) {
        width += GetGlyphMetrics(code).advance;
    }
    return width;
}

double CPDFFont::GetUnicodeTextWidth(std::wstring_view text) {
    return GetTextWidth(MakeTextString(text));
}

std::wstring CPDFFont::DecodeText(std::string_view codes) {
    std::wstring text;
    GetEncoding().CodesToText(text, codes);
    return text;
}

// The first call walks through all pairs to build the index; later ones are a single lookup.
std::optional<CharCode> CPDFFont::FindCodeForChar(wchar_t character) {
    auto& index = GetTextCodes().codes;
    if (!index) index = IndexTwoByteCodes(GetEncoding());
    const auto found = index->find(character);
    if (found == index->end()) return std::nullopt;
    return found->second;
}

std::optional<uint16_t> CPDFFont::GetStandInOfCode(std::string_view bytes) {
    TextCodes& codes = GetTextCodes();
    if (const auto found = codes.standIns.find(std::string(bytes)); found != codes.standIns.end()) return found->second;
    IPDFFontEncoding& encoding = GetEncoding();
    // The search goes on from where the last one stopped, so each pair is examined once per font.
    // When none is left, the result is nullopt.
    for (; codes.nextPair < kCodeCount; ++codes.nextPair) {
        // A pair that begins a longer code is read from no code of the font: a string holds it only cut short.
        const char pair[] = {static_cast<char>(codes.nextPair), static_cast<char>(codes.nextPair >> 8)};
        std::string_view rest(pair, sizeof pair);
        CharCode code = 0;
        if (!encoding.NextCode(rest, code) || !rest.empty() || encoding.GetCodeLength(code) <= sizeof pair) continue;
        const auto standIn = static_cast<uint16_t>(codes.nextPair++);
        codes.longCodes.emplace(standIn, bytes);
        codes.standIns.emplace(bytes, standIn);
        return standIn;
    }
    return std::nullopt;
}

// The view refers to a string inside the map and is valid as long as that entry. An unknown pair
// gives an empty view, and asking does not create the tables.
std::string_view CPDFFont::GetCodeOfStandIn(uint16_t pair) {
    if (!m_textCodes) return {};
    const auto found = m_textCodes->longCodes.find(pair);
    return found != m_textCodes->longCodes.end() ? std::string_view(found->second) : std::string_view();
}

// A character that the font cannot show becomes code 0, so callers that care should ask CanEncode
// first.
std::string CPDFFont::EncodeText(std::wstring_view text) {
    const bool createdType1 = Has(m_flags, FontFlag::CreatedType1);
    const bool twoBytes = !createdType1 && (IsCreated() ? ShouldEmbed(true) : IsType0());
    std::string codes;
    for (const wchar_t character : text) {
        if (createdType1) {
            codes.push_back(static_cast<char>(GetEncoding().CharToCode(character)));
        } else if (twoBytes) {
            // For a created font the bytes are reversed beforehand, so the high byte ends up
            // first: U+0041 becomes 0x4100 and is written as 00 41. Codes from the index already
            // hold their first byte in the low half.
            AppendLowByteFirst(codes,
                               IsCreated() ? ReverseBytes(character, 2) : FindCodeForChar(character).value_or(0));
        } else {
            const UnicodeTable& table = GetCodeTable(*this, GetTextCodes());
            codes.push_back(static_cast<char>(FindCodeOfCharacter(table, character).value_or(0)));
        }
    }
    return codes;
}

// For a created font this is the engine's own text form, not the codes of the file: U+0041 is
// written as 41 00, which MarkUsed reads back.
std::string CPDFFont::MakeTextString(std::wstring_view text) {
    if (!IsCreated()) return EncodeText(text);
    std::string codes;
    for (const wchar_t character : text) {
        AppendLowByteFirst(codes, character);
    }
    return codes;
}

bool CPDFFont::CanShowWithTwoBytes(wchar_t character) {
    if (!IsIdentityCMapName(GetNameOr("Encoding"))) return false;
    const std::optional<CharCode> code = FindCodeForChar(character);
    if (!code) return false;
    const uint16_t cid = GetEncoding().CharToCode(*code);
    // Without a map entry the CID itself is the glyph number. Glyph 0 is the missing glyph, so it
    // counts as not showable.
    return GetEncoding().FindInCIDToGIDMap(cid).value_or(cid) != 0;
}

bool CPDFFont::CanShowWithOneByte(wchar_t character) {
    if (character == L'\r') return true;
    const UnicodeTable& table = GetCodeTable(*this, GetTextCodes());
    // The search does not stop at the first code of the character, since the same character may
    // sit at several codes and only a later one may have a width.
    for (size_t code = 0; code < table.size(); ++code) {
        if (table[code] == character && GetWidths().HasWidth(static_cast<uint8_t>(code))) return true;
    }
    return false;
}

// An empty text can always be encoded, and a created font accepts everything.
bool CPDFFont::CanEncode(std::wstring_view text) {
    if (IsCreated()) return true;
    const bool twoBytes = IsType0();
    return std::ranges::all_of(text,
                               [&](wchar_t c) { return twoBytes ? CanShowWithTwoBytes(c) : CanShowWithOneByte(c); });
}

bool CPDFFont::CanEncodeAll(std::span<const std::wstring> texts) {
    return std::ranges::all_of(texts, [this](const std::wstring& text) { return CanEncode(text); });
}

// A range is left out only if one stored range covers it whole: after 65 to 90, 70 to 80 adds
// nothing, but 80 to 100 is stored beside it. The set itself is not touched until
// RebuildUsedCharacters runs.
void CPDFFont::AddUsedRange(uint16_t first, uint16_t last) {
    auto& ranges = GetUsedCharacters().ranges;
    const auto covers = [&](const auto& range) { return range.first <= first && last <= range.second; };
    if (std::ranges::none_of(ranges, covers)) ranges.emplace_back(first, last);
}

void CPDFFont::RebuildUsedCharacters() {
    m_flags |= FontFlag::UsedCharactersChanged;
    if (!m_used) return;
    // The set is rebuilt from the ranges alone, so characters marked outside them are dropped.
    m_used->set.reset();
    for (const auto& [first, last] : m_used->ranges) {
        // The counter is wider than the range's type: with `last` at 65535 a 16-bit one would wrap
        // to 0 and never end the loop.
        for (size_t character = first; character <= last; ++character) {
            m_used->set.set(character);
        }
    }
}

void CPDFFont::MarkUsed(std::string_view codes) {
    if (!IsCreated()) return;
    CodeSet& used = GetUsedCharacters().set;
    for (CharCode character = 0; NextFixedCode(codes, 2, character);) {
        // The flag is raised only for a character that is new, so showing the same text again does
        // not report a change.
        if (!used[character]) m_flags |= FontFlag::UsedCharactersChanged;
        used.set(character);
    }
}

}  // namespace PDF

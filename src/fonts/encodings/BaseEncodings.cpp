#include "fonts/encodings/BaseEncodings.h"

#include <algorithm>

#include "fonts/programs/StandardNames.h"

namespace PDF {
namespace {

// kEncodingGlyphNames, and in the order of BaseEncoding: kEncodingNameIndexes and kEncodingUnicodes.
#include "BaseEncodings.inc"

constexpr std::string_view kEncodingNames[] = {
    "StandardEncoding",  "MacRomanEncoding", "MacOSRomanEncoding",   "WinAnsiEncoding", "PDFDocEncoding",
    "MacExpertEncoding", "SymbolEncoding",   "ZapfDingbatsEncoding", "ExpertEncoding",
};

constexpr UnicodeTable kNoCharacters{};

constexpr wchar_t kBullet = 0x2022;
constexpr uint8_t kWinAnsiBulletCode = 0x95;

}  // namespace

std::optional<BaseEncoding> FindBaseEncoding(std::string_view name) {
    const auto* const found = std::ranges::find(kEncodingNames, name);
    if (found == std::end(kEncodingNames)) return std::nullopt;
    return static_cast<BaseEncoding>(found - kEncodingNames);
}

std::string_view GetEncodingGlyphName(BaseEncoding encoding, uint8_t code) {
    if (encoding == BaseEncoding::Expert) return GetExpertEncodingName(code);
    return kEncodingGlyphNames[kEncodingNameIndexes[static_cast<size_t>(encoding)][code]];
}

const UnicodeTable& GetEncodingTable(BaseEncoding encoding) {
    return encoding == BaseEncoding::Expert ? kNoCharacters : kEncodingUnicodes[static_cast<size_t>(encoding)];
}

std::optional<uint8_t> FindCodeOfName(BaseEncoding encoding, std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (size_t code = 0; code < kByteCodeCount; ++code) {
        if (GetEncodingGlyphName(encoding, static_cast<uint8_t>(code)) == name) return static_cast<uint8_t>(code);
    }
    return std::nullopt;
}

std::optional<uint8_t> FindCodeOfCharacter(const UnicodeTable& table, wchar_t character) {
    if (character == kBullet && table[kWinAnsiBulletCode] == kBullet) return kWinAnsiBulletCode;
    const auto found = std::ranges::find(table, character);
    if (found == table.end()) return std::nullopt;
    return static_cast<uint8_t>(found - table.begin());
}

unsigned GetStandardEncodingMask(std::wstring_view text) {
    unsigned mask = 0;
    for (size_t i = 0; i < std::size(kEncodingUnicodes); ++i) {
        const auto hasCode = [i](wchar_t c) { return FindCodeOfCharacter(kEncodingUnicodes[i], c).has_value(); };
        if (std::ranges::all_of(text, hasCode)) mask |= EncodingBit(static_cast<BaseEncoding>(i));
    }
    return mask;
}

}  // namespace PDF

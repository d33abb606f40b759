#include "fonts/programs/StandardNames.h"

namespace PDF {
namespace {

#include "StandardNames.inc"

std::string_view NameOrNothing(uint16_t stringId) {
    return stringId == 0 ? std::string_view() : kCffStandardStrings[stringId];
}

}  // namespace

std::span<const std::string_view> GetCffStandardStrings() {
    return kCffStandardStrings;
}

std::span<const uint16_t> GetCffPredefinedCharset(size_t charset) {
    constexpr std::span<const uint16_t> kCharsets[] = {kIsoAdobeCharset, kExpertCharset, kExpertSubsetCharset};
    return charset < std::size(kCharsets) ? kCharsets[charset] : std::span<const uint16_t>();
}

std::string_view GetStandardEncodingName(uint8_t code) {
    return NameOrNothing(kStandardEncoding[code]);
}

std::string_view GetExpertEncodingName(uint8_t code) {
    return NameOrNothing(kExpertEncoding[code]);
}

std::span<const std::string_view> GetMacintoshGlyphNames() {
    return kMacintoshGlyphNames;
}

}  // namespace PDF

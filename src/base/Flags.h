#pragma once

#include <mvpdf/Flags.h>

#include <type_traits>

namespace PDF {

/// The number behind an enumerator.
template <class Enum>
requires std::is_enum_v<Enum>
constexpr std::underlying_type_t<Enum> ToUnderlying(Enum value) {
    return static_cast<std::underlying_type_t<Enum>>(value);
}

/// Sets or clears `bits` in `flags`, an enumeration declared with MVPDF_FLAGS.
template <class Enum>
requires std::is_enum_v<Enum>
constexpr void SetFlag(Enum& flags, Enum bits, bool on) {
    flags = on ? flags | bits : flags & ~bits;
}

}  // namespace PDF

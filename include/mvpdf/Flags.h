#pragma once

/// Gives the scoped enumeration `Enum`, whose enumerators are bits, the operators `|`, `&`, `~`, `|=` and `&=`,
/// `Has(flags, wanted)`, which tells whether every bit of `wanted` is set, and `HasAny(flags, wanted)`, which tells
/// whether any of them is. Use it in the enumeration's own namespace.
// The argument names a type, which takes no parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define MVPDF_FLAGS(Enum)                                                              \
    constexpr Enum operator|(Enum a, Enum b) {                                         \
        return static_cast<Enum>(static_cast<unsigned>(a) | static_cast<unsigned>(b)); \
    }                                                                                  \
    constexpr Enum operator&(Enum a, Enum b) {                                         \
        return static_cast<Enum>(static_cast<unsigned>(a) & static_cast<unsigned>(b)); \
    }                                                                                  \
    constexpr Enum operator~(Enum a) {                                                 \
        return static_cast<Enum>(~static_cast<unsigned>(a));                           \
    }                                                                                  \
    constexpr Enum& operator|=(Enum& a, Enum b) {                                      \
        return a = a | b;                                                              \
    }                                                                                  \
    constexpr Enum& operator&=(Enum& a, Enum b) {                                      \
        return a = a & b;                                                              \
    }                                                                                  \
    constexpr bool Has(Enum flags, Enum wanted) {                                      \
        return (flags & wanted) == wanted;                                             \
    }                                                                                  \
    constexpr bool HasAny(Enum flags, Enum wanted) {                                   \
        return (flags & wanted) != Enum{};                                             \
    }                                                                                  \
    static_assert(sizeof(Enum) <= sizeof(unsigned))
// NOLINTEND(bugprone-macro-parentheses)

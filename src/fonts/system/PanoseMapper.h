#pragma once

#include <optional>
#include <span>

#include "fonts/FontDescription.h"
#include "platform/Windows.h"

namespace PDF {

inline constexpr CLSID kPanoseMapperClass = {
    0xBD84B381, 0x8CA2, 0x1069, {0xAB, 0x1D, 0x08, 0x00, 0x09, 0x48, 0xF5, 0x34}};
inline constexpr IID kPanoseMapperInterface = {
    0xBD84B382, 0x8CA2, 0x1069, {0xAB, 0x1D, 0x08, 0x00, 0x09, 0x48, 0xF5, 0x34}};

/// Windows' PANOSE font mapper. The operations that are never called only hold their places.
struct IPanoseMapper : IUnknown {
    virtual void STDMETHODCALLTYPE Unused3() {}
    virtual void STDMETHODCALLTYPE Unused4() {}
    virtual void STDMETHODCALLTYPE Unused5() {}
    virtual void STDMETHODCALLTYPE Unused6() {}
    virtual void STDMETHODCALLTYPE Unused7() {}
    virtual void STDMETHODCALLTYPE Unused8() {}
    /// Returns how many fonts it picked.
    virtual USHORT STDMETHODCALLTYPE PickFonts(USHORT* indexes, USHORT* matchValues, const BYTE* wanted,
                                               USHORT wantedCount, const BYTE* available, USHORT availableCount,
                                               SHORT recordSize, BYTE mapToFamily) = 0;
    virtual void STDMETHODCALLTYPE Unused10() {}
    virtual void STDMETHODCALLTYPE Unused11() {}
    virtual void STDMETHODCALLTYPE Unused12() {}
    virtual void STDMETHODCALLTYPE RelaxThreshold() = 0;
    virtual BOOL STDMETHODCALLTYPE RestoreThreshold() = 0;
};

struct PanosePick {
    uint16_t index = 0;
    uint16_t matchValue = 0;
};

/// The closest of the `available` numbers; nothing when the system has no mapper or it finds none.
std::optional<PanosePick> PickByPanose(const Panose& wanted, std::span<const Panose> available);

}  // namespace PDF

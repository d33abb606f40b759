/*
 * Asks the COM font mapper of Windows which of a list of PANOSE numbers is nearest to the wanted
 * one, and gives nothing when any step of that fails.
 */
#include "fonts/system/PanoseMapper.h"

#include <ole2.h>

#include <algorithm>

#include "platform/Com.h"

namespace PDF {

std::optional<PanosePick> PickByPanose(const Panose& wanted, std::span<const Panose> available) {
    if (available.empty()) return std::nullopt;
    // Declared before the interface pointers, so that they are released while COM is still
    // running.
    const Win::ComSession com;
    Win::ComPtr<IUnknown> object;
    Win::ComPtr<IPanoseMapper> mapper;
    if (FAILED(CoCreateInstance(kPanoseMapperClass, nullptr, CLSCTX_ALL, __uuidof(IUnknown), object.PutVoid())) ||
        FAILED(OleRun(object.Get())) || FAILED(object->QueryInterface(kPanoseMapperInterface, mapper.PutVoid()))) {
        return std::nullopt;
    }
    // The mapper counts in 16 bits; numbers after the first 65535 are not considered.
    const auto count = static_cast<USHORT>(std::min<size_t>(available.size(), UINT16_MAX));
    PanosePick pick;
    // The threshold is relaxed for this one pick and restored before the result is examined.
    mapper->RelaxThreshold();
    const USHORT found = mapper->PickFonts(&pick.index, &pick.matchValue, wanted.data(), 1, available.front().data(),
                                           count, sizeof(Panose), 0);
    mapper->RestoreThreshold();
    if (found == 0 || pick.index >= count) return std::nullopt;
    return pick;
}

}  // namespace PDF

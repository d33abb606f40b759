#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Testing {

/// Writes 8-bit grey samples as a lossless JPEG XR file with jxrlib, then reads that file back with it. Nothing
/// when either step fails. The library itself has no JPEG XR code yet, so this calls jxrlib directly.
std::optional<std::vector<uint8_t>> RoundTripJpegXr(const std::string& path, const std::vector<uint8_t>& samples,
                                                    uint32_t width, uint32_t height);

}  // namespace Testing

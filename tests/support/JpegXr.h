#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Testing {

/// Writes 8-bit grey samples as a lossless JPEG XR file with jxrlib, then reads that file back with it. Nothing
/// when either step fails. This calls jxrlib directly.
std::optional<std::vector<uint8_t>> RoundTripJpegXr(const std::string& path, const std::vector<uint8_t>& samples,
                                                    uint32_t width, uint32_t height);

/// Writes rows of red, green and blue bytes as a lossless JPEG XR file that keeps them in that order.
bool WriteRgbJpegXr(const std::string& path, const std::vector<uint8_t>& samples, uint32_t width, uint32_t height);

}  // namespace Testing

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PDF {
class CPDFArray;
}

namespace PDF::DOM::Tools {

/// One pair of a Domain, Range, Encode or Decode array. `first` may exceed `last`.
struct Interval {
    double first = 0;
    double last = 1;

    /// Not-a-number gives `first`.
    constexpr double Clamp(double value) const { return value >= first ? (value > last ? last : value) : first; }

    /// The value that lies `fraction` of the way from `first` to `last`.
    constexpr double At(double fraction) const { return first + fraction * (last - first); }

    /// The inverse of At; 0 for an interval of no length.
    constexpr double FractionOf(double value) const { return last == first ? 0 : (value - first) / (last - first); }

    /// Carries `value` linearly from this interval to `target`.
    constexpr double MapTo(Interval target, double value) const {
        return last == first ? target.first
                             : target.first + (value - first) * (target.last - target.first) / (last - first);
    }

    friend bool operator==(const Interval&, const Interval&) = default;
};

/// What a sample of eight bits spans.
inline constexpr Interval kByteSamples{0, 255};

/// The elements of `array`, which may be null, up to the first that is no number.
std::vector<double> ReadLeadingNumbers(CPDFArray* array, size_t maxCount = SIZE_MAX);

/// The same numbers, taken as pairs.
std::vector<Interval> ReadIntervals(CPDFArray* array, size_t maxCount = SIZE_MAX);

}  // namespace PDF::DOM::Tools

/*
 * Reads number arrays leniently, keeping what comes before the first element that is not a number.
 */
#include "content/functions/Interval.h"

#include <algorithm>

#include "objects/Array.h"
#include "objects/Scalars.h"

namespace PDF::DOM::Tools {

std::vector<double> ReadLeadingNumbers(CPDFArray* array, size_t maxCount) {
    std::vector<double> numbers;
    while (array && numbers.size() < maxCount) {
        const CPDFNumber* number = array->GetNumber(numbers.size());
        if (!number) break;
        numbers.push_back(number->GetValue());
    }
    return numbers;
}

std::vector<Interval> ReadIntervals(CPDFArray* array, size_t maxCount) {
    // Halving the limit first keeps the default SIZE_MAX from overflowing when doubled.
    const std::vector<double> numbers = ReadLeadingNumbers(array, std::min(maxCount, SIZE_MAX / 2) * 2);
    std::vector<Interval> intervals;
    // A number without a partner is dropped: five numbers give two intervals.
    for (size_t i = 1; i < numbers.size(); i += 2)
        intervals.push_back({numbers[i - 1], numbers[i]});
    return intervals;
}

}  // namespace PDF::DOM::Tools

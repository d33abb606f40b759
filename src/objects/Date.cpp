/*
 * Converts dates between SYSTEMTIME and the PDF and XMP text forms, and compares them. Parsing
 * cuts fields off the front of a shrinking view, so the fields must be read in the order they are
 * written. Shifts between time zones go through FILETIME, where a date is one count of
 * 100-nanosecond ticks and adding minutes is plain arithmetic.
 */
#include "objects/Date.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "base/NumberFormat.h"

namespace PDF {
namespace {

constexpr int kMinutesPerHour = 60;
constexpr int64_t kTicksPerMinute = 600'000'000;

int64_t ToTicks(const FILETIME& time) {
    return static_cast<int64_t>(uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime);
}

FILETIME ToFileTime(int64_t ticks) {
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

/// Removes up to `width` characters from `text` and returns the value of the digits they begin with.
WORD CutNumber(std::wstring_view& text, size_t width) {
    // The whole field is removed even when its digits end early: "2a30" with width 2 gives 2 and
    // leaves "30". Text shorter than `width` is used up without an error.
    const std::wstring_view field = text.substr(0, width);
    text.remove_prefix(field.size());
    int value = 0;
    for (const wchar_t digit : field.substr(0, field.find_first_not_of(L"0123456789"))) {
        value = value * 10 + (digit - L'0');
    }
    return static_cast<WORD>(value);
}

bool Cut(std::wstring_view& text, std::wstring_view start) {
    if (!text.starts_with(start)) return false;
    text.remove_prefix(start.size());
    return true;
}

// "-05'30'" gives -(5 * 60 + 30) = -330. Without a sign, as in "Z" or at the end of the text,
// there is no offset, which differs from an offset of 0.
std::optional<int> ParseZoneOffset(std::wstring_view text) {
    const bool isWest = Cut(text, L"-");
    if (!isWest && !Cut(text, L"+")) return std::nullopt;
    int minutes = CutNumber(text, 2) * kMinutesPerHour;
    if (Cut(text, L"'")) minutes += CutNumber(text, 2);
    return isWest ? -minutes : minutes;
}

/// A date that is not in the calendar stays as it is.
SYSTEMTIME AddMinutes(const SYSTEMTIME& date, int minutes) {
    FILETIME time;
    // A date with missing fields has month 0 and fails here, so it keeps its values unshifted.
    if (!SystemTimeToFileTime(&date, &time)) return date;
    time = ToFileTime(ToTicks(time) + minutes * kTicksPerMinute);
    SYSTEMTIME shifted;
    return FileTimeToSystemTime(&time, &shifted) ? shifted : date;
}

}  // namespace

int GetLocalTimeZoneOffset() {
    // One reading of the clock serves for both times, so that no minute can turn between them.
    FILETIME universal;
    GetSystemTimeAsFileTime(&universal);
    FILETIME local;
    if (!FileTimeToLocalFileTime(&universal, &local)) return 0;
    return static_cast<int>((ToTicks(local) - ToTicks(universal)) / kTicksPerMinute);
}

std::wstring FormatDate(const SYSTEMTIME& date, DateForm form, int zoneOffset) {
    const bool isPdf = form == DateForm::Pdf;
    std::string text;
    const auto add = [&](std::string_view pdfLead, std::string_view xmpLead, int value, int digits = 2) {
        text += isPdf ? pdfLead : xmpLead;
        AppendInteger(text, value, digits);
    };
    // The sign is taken from the whole offset, since -30 / 60 is 0 and would lose it.
    const std::string_view sign = zoneOffset < 0 ? "-" : "+";
    add("D:", "", date.wYear, 4);
    add("", "-", date.wMonth);
    add("", "-", date.wDay);
    add("", "T", date.wHour);
    add("", ":", date.wMinute);
    add("", ":", date.wSecond);
    add(sign, sign, std::abs(zoneOffset) / kMinutesPerHour);
    add("'", ":", std::abs(zoneOffset) % kMinutesPerHour);
    if (isPdf) text += '\'';
    return {text.begin(), text.end()};
}

SYSTEMTIME ParseDate(std::wstring_view text, int zoneOffset) {
    Cut(text, L"D:");
    SYSTEMTIME date{};
    date.wYear = CutNumber(text, 4);
    for (WORD* const field : {&date.wMonth, &date.wDay, &date.wHour, &date.wMinute, &date.wSecond}) {
        *field = CutNumber(text, 2);
    }
    const std::optional<int> writtenOffset = ParseZoneOffset(text);
    // "12:00" written at +120 and read for a zone of -300 moves by -300 - 120 = -420 minutes, to
    // 05:00.
    return writtenOffset ? AddMinutes(date, zoneOffset - *writtenOffset) : date;
}

int CompareSystemTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    // The fields run from the most to the least significant, and the first difference decides:
    // 2023 against 2024 gives 1. The day of the week is left out, because ParseDate sets it only
    // when it shifts a date.
    for (const auto field : {&SYSTEMTIME::wYear, &SYSTEMTIME::wMonth, &SYSTEMTIME::wDay, &SYSTEMTIME::wHour,
                             &SYSTEMTIME::wMinute, &SYSTEMTIME::wSecond, &SYSTEMTIME::wMilliseconds}) {
        if (a.*field != b.*field) return b.*field - a.*field;
    }
    return 0;
}

}  // namespace PDF

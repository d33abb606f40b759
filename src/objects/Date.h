#pragma once

#include "platform/Windows.h"

#include <string>
#include <string_view>

// Inside the engine a date is a SYSTEMTIME in local time. `zoneOffset` is local time minus UTC, in minutes.
namespace PDF {

enum class DateForm {
    /// D:20240229120000+02'00'
    Pdf,
    /// 2024-02-29T12:00:00+02:00
    Xmp,
};

int GetLocalTimeZoneOffset();

std::wstring FormatDate(const SYSTEMTIME& date, DateForm form = DateForm::Pdf,
                        int zoneOffset = GetLocalTimeZoneOffset());

/// Reads the PDF form, with or without "D:"; missing fields are 0. A date with a signed offset becomes local time.
SYSTEMTIME ParseDate(std::wstring_view text, int zoneOffset = GetLocalTimeZoneOffset());

/// Positive when `a` is the earlier, negative when `b` is, else 0.
int CompareSystemTime(const SYSTEMTIME& a, const SYSTEMTIME& b);

}  // namespace PDF

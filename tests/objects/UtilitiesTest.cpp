/*
 * Checks dates, link detection, file specifications, box reading and a few helpers that ask
 * Windows. Dates are tested with fixed zone offsets in minutes, so the results don't hang on the
 * zone of the machine. File specifications and boxes need objects, which a TestStore makes from
 * syntax. The last test needs a running GDI+ session.
 */
#include "objects/Utilities.h"

#include <gtest/gtest.h>

#include "TestStore.h"
#include "objects/Date.h"
#include "objects/FileSpec.h"
#include "objects/UrlValidator.h"
#include "platform/GdiPlus.h"
#include "platform/Handles.h"

namespace PDF {
namespace {

using namespace Testing;
using namespace std::string_view_literals;

TEST(Date, IsWrittenWithTheZoneOffset) {
    // SYSTEMTIME has the day of the week between month and day, so this is 9 February 2024,
    // 01:02:03.
    const SYSTEMTIME date{2024, 2, 0, 9, 1, 2, 3, 0};
    EXPECT_EQ(FormatDate(date, DateForm::Pdf, 0), L"D:20240209010203+00'00'");
    // 210 minutes are 3 hours and 30 minutes, written with a minus sign for west of Greenwich.
    EXPECT_EQ(FormatDate(date, DateForm::Pdf, -210), L"D:20240209010203-03'30'");
    EXPECT_EQ(FormatDate(date, DateForm::Xmp, 120), L"2024-02-09T01:02:03+02:00");
    EXPECT_EQ(CompareSystemTime(ParseDate(FormatDate(date)), date), 0);
    // The months decide here, 5 - 2 = 3, and the result is positive when the second date is the
    // later one.
    EXPECT_EQ(CompareSystemTime(date, {2024, 5, 0, 1, 0, 0, 0, 0}), 3);
}

TEST(Date, IsReadIntoLocalTime) {
    constexpr int kOneHourEast = 60;
    // Noon at +02'00' is 10:00 UTC and so 11:00 one hour east. Without the apostrophe only the
    // hours of +0530 count: 07:00 UTC, 08:00 local. A time marked Z or without a zone is not
    // shifted, nor is one whose month or day is out of range. Parts that are missing stay zero.
    const std::pair<std::wstring_view, std::wstring_view> cases[] = {
        {L"D:20240229120000+02'00'", L"2024-02-29T11:00:00"},
        {L"D:20240229230000-00'30", L"2024-03-01T00:30:00"},
        {L"D:20240229120000+0530", L"2024-02-29T08:00:00"},
        {L"D:20240229120000Z", L"2024-02-29T12:00:00"},
        {L"20240229", L"2024-02-29T00:00:00"},
        {L"D:2023", L"2023-00-00T00:00:00"},
        {L"D:20231345120000+02'00'", L"2023-13-45T12:00:00"},
        {L"yesterday", L"0000-00-00T00:00:00"},
    };
    for (const auto& [text, local] : cases) {
        // The text ends with an offset that was not fixed here, so only the part before it is
        // compared.
        EXPECT_EQ(FormatDate(ParseDate(text, kOneHourEast), DateForm::Xmp).substr(0, local.size()), local);
    }
}

TEST(UrlValidator, FindsTheFirstLink) {
    DOM::Tools::CURLValidator validator;
    validator.SetPrefixes(L"http://;;www.", L';');
    // A prefix matches in either case, and backslashes become slashes. The link runs to the end of
    // the text, not to the next space. A bare prefix is no link, and the empty entry between the
    // two semicolons matches nothing. A mail address needs something before the @ and a dot with
    // text after it behind the @.
    const std::pair<std::wstring_view, std::optional<std::wstring>> cases[] = {
        {L"see HTTP:\\\\a.b and more", L"HTTP://a.b and more"},
        {L"(www.a)", L"www.a)"},
        {L"www. a www.", std::nullopt},
        {L"to me@www.a.org now", L"mailto:me@www.a.org now"},
        {L"@@me@a.b", L"mailto:me@a.b"},
        {L"@a.b me@a.b. a.b@c", std::nullopt},
        {L"", std::nullopt},
    };
    for (const auto& [text, link] : cases) {
        EXPECT_EQ(validator.FindURL(text), link);
    }
}

TEST(UrlValidator, SplitsAndJoinsItsPrefixes) {
    DOM::Tools::CURLValidator validator;
    // The joined list ends with a zero character, even when it holds no prefixes.
    EXPECT_EQ(validator.GetPrefixes(L';'), L"\0"sv);
    validator.SetPrefixes(L"a;;b", L';');
    EXPECT_EQ(validator.GetPrefixes(L','), L"a,,b\0"sv);
    // With zero as the separator, two zeros in a row end the list, so z is not taken.
    validator.SetPrefixes(L"x\0y\0\0z"sv, L'\0');
    EXPECT_EQ(validator.GetPrefixes(L'\0'), L"x\0y\0\0"sv);
}

TEST(FileSpec, ReadsEachFormOfTheName) {
    TestStore store;
    EXPECT_EQ(ReadFileSpec(store.Make<CPDFString>("(plain)")).fileName, L"plain");
    EXPECT_EQ(ReadFileSpec(store.Make("<</F(f)/UF(u)/DOS(d)>>")).fileName, L"u");
    // An F entry that is not a string is passed over, and the name comes from DOS instead.
    EXPECT_EQ(ReadFileSpec(store.Make("<</F/NoString/DOS(d)>>")).fileName, L"d");
    EXPECT_EQ(ReadFileSpec(nullptr).fileName, L"");
}

TEST(FileSpec, SurvivesWritingAndReading) {
    TestStore store;
    // The Greek letter has no single-byte code, so the name also passes through the UTF-16 form of
    // text strings.
    const FileSpec written{true, L"\u03A9.txt", L"About", L"text/plain", store.New<CPDFStream>()};
    const FileSpec read = ReadFileSpec(WriteFileSpec(store, written));
    EXPECT_EQ(std::tie(read.isUrl, read.fileName, read.description, read.subtype, read.embeddedFile),
              std::tie(written.isUrl, written.fileName, written.description, written.subtype, written.embeddedFile));
    EXPECT_EQ(WriteFileSpec(store, {})->GetCount(), 3u);
}

TEST(Utilities, ReadABoxWithoutOrderingItsCorners) {
    TestStore store;
    Gdiplus::RectF box;
    EXPECT_TRUE(store.Make("<</BBox[612 792 0]>>")->GetBBoxF(box));
    // The width is second corner minus first, 0 - 612 = -612, and keeps its sign. The missing
    // fourth number gives a height of 0.
    EXPECT_TRUE(box.Equals({612, 792, -612, 0}));
    EXPECT_FALSE(store.Make("<</BBox 1>>")->GetBBoxF(box));
}

TEST(Utilities, AskWindows) {
    EXPECT_EQ(FormatText(L"%s %hs %04u", L"wide", "narrow", 7u), L"wide narrow 0007");
    EXPECT_TRUE(GetModuleFolder().ends_with(L"\\"));

    // Must exist before the encoders are looked up, since GDI+ answers only between its startup
    // and shutdown.
    const Win::GdiPlusSession gdiPlus;
    CLSID encoder{};
    EXPECT_GE(GetEncoderClsid(L"image/png", encoder), 0);
    EXPECT_EQ(encoder.Data1, 0x557CF406u);
    // The type is compared with regard to case, and -1 means that no encoder was found.
    EXPECT_EQ(GetEncoderClsid(L"IMAGE/PNG", encoder), -1);
}

}  // namespace
}  // namespace PDF

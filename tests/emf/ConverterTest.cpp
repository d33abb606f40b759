#include <gtest/gtest.h>

#include <float.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "document/Callbacks.h"
#include "document/Settings.h"
#include "emf/ConverterFixtures.h"
#include "emf/EmfConverter.h"
#include "emf/MetafileImport.h"
#include "objects/Objects.h"
#include "objects/StreamObject.h"
#include "pages/Page.h"
#include "support/EmfPlusWriter.h"

namespace {

using namespace Testing;

/// The resolution that a metafile's header gives its reference device, across.
double HeaderDpi(HENHMETAFILE metafile) {
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(metafile, sizeof header, &header);
    return header.szlDevice.cx * 25.4 / header.szlMillimeters.cx;
}

/// Shapes, a clip, text and a bitmap, scaled by `scale` so that at `scale` times the resolution they cover the
/// same part of the page.
void DrawScene(HDC dc, int scale) {
    const auto s = [scale](int value) { return value * scale; };
    HGDIOBJ oldBrush = SelectObject(dc, CreateSolidBrush(RGB(200, 40, 40)));
    HGDIOBJ oldPen = SelectObject(dc, CreatePen(PS_SOLID, s(3), RGB(0, 0, 120)));
    Rectangle(dc, s(20), s(20), s(180), s(120));
    Ellipse(dc, s(200), s(20), s(380), s(140));
    // A clip to a circle cuts a square.
    BeginPath(dc);
    Ellipse(dc, s(220), s(150), s(360), s(290));
    EndPath(dc);
    SelectClipPath(dc, RGN_COPY);
    DeleteObject(SelectObject(dc, CreateSolidBrush(RGB(40, 160, 60))));
    Rectangle(dc, s(200), s(140), s(380), s(300));
    SelectClipRgn(dc, nullptr);
    DeleteObject(SelectObject(dc, oldBrush));
    DeleteObject(SelectObject(dc, oldPen));
    // A bitmap of four coloured quarters.
    const int side = 8;
    std::vector<uint32_t> pixels(side * side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            pixels[y * side + x] = (x < side / 2) == (y < side / 2) ? 0x2060E0 : 0xF0C020;
    }
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), side, -side, 1, 32, BI_RGB};
    StretchDIBits(dc, s(30), s(150), s(120), s(120), 0, 0, side, side, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, MakeFont(L"Arial", s(22)));
    TextOutW(dc, s(30), s(275), L"Metafile", 8);
    DeleteObject(SelectObject(dc, oldFont));
}

// At 600 dots per inch every coordinate is six times that at 100: the page and what is on it stay the same size.
class Resolutions : public testing::TestWithParam<int> {};

TEST_P(Resolutions, PagesLookAsGdiPlaysThem) {
    const int scale = GetParam();
    const auto recorded = RecordMetafile(kWidth * scale, kHeight * scale, [&](HDC dc) { DrawScene(dc, scale); });
    ASSERT_TRUE(recorded);
    const auto metafile = AtResolution(recorded.Get(), ScreenDpi() * scale);
    ScratchFolder folder;
    ASSERT_FALSE(SaveMetafilePage(metafile.Get(), folder, "page.pdf").empty());
    folder.Output("pdftoppm -r 1 -scale-to-x " + std::to_string(kWidth) + " -scale-to-y " + std::to_string(kHeight) +
                  " -singlefile page.pdf page");
    const std::vector<uint8_t> ours = ReadPpm(folder.Read("page.ppm"), kWidth, kHeight);
    const auto reference = RecordMetafile(kWidth, kHeight, [](HDC dc) { DrawScene(dc, 1); });
    const std::vector<uint8_t> played = PlayedPixels(reference.Get());
    ASSERT_EQ(ours.size(), played.size());
    // Poppler smooths edges and GDI does not, so edge pixels differ; shapes, clips, text and the bitmap must all
    // be in place.
    const double share = DifferingShare(ours, played);
    RecordProperty("differing", std::to_string(share));
    EXPECT_LT(share, 0.04);
}

TEST_P(Resolutions, WordsStandWhereGdiPutsThem) {
    const int scale = GetParam();
    struct Placed {
        const wchar_t* text;
        int x, y;
        UINT align;
    };
    const Placed placed[] = {
        {L"Left", 40, 60, TA_LEFT | TA_TOP},
        {L"Right", 360, 120, TA_RIGHT | TA_BASELINE},
        {L"Centred", 200, 200, TA_CENTER | TA_BOTTOM},
    };
    std::vector<double> widths;
    double descent = 0;
    const auto recorded = RecordMetafile(kWidth * scale, kHeight * scale, [&](HDC dc) {
        HGDIOBJ old = SelectObject(dc, MakeFont(L"Arial", 24 * scale));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        descent = metrics.tmDescent;
        for (const Placed& word : placed) {
            SetTextAlign(dc, word.align);
            const int length = static_cast<int>(wcslen(word.text));
            SIZE size{};
            GetTextExtentPoint32W(dc, word.text, length, &size);
            widths.push_back(size.cx);
            TextOutW(dc, word.x * scale, word.y * scale, word.text, length);
        }
        DeleteObject(SelectObject(dc, old));
    });
    const auto metafile = AtResolution(recorded.Get(), ScreenDpi() * scale);
    // Millimetres in the header are whole: the resolution is what they make of it.
    const double pixel = 72.0 / HeaderDpi(metafile.Get());
    for (double& width : widths)
        width *= pixel;
    ScratchFolder folder;
    ASSERT_FALSE(SaveMetafilePage(metafile.Get(), folder, "words.pdf").empty());
    const std::vector<Word> words = WordsOf(folder, "words.pdf");
    ASSERT_EQ(words.size(), 3u);
    const double unit = pixel * scale;  // one pixel of the unscaled drawing, in points
    const double starts[] = {40 * unit, 360 * unit - widths[1], 200 * unit - widths[2] / 2};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(words[i].xMin, starts[i], 1) << words[i].text;
        EXPECT_NEAR(words[i].xMax - words[i].xMin, widths[i], 1) << words[i].text;
    }
    // The top-aligned word hangs from its point, the bottom-aligned one stands on it, and the cell of the one on
    // its baseline reaches below by the font's descent.
    EXPECT_NEAR(words[0].yMin, 60 * unit, 1);
    EXPECT_NEAR(words[1].yMax, 120 * unit + descent * pixel, 1);
    EXPECT_NEAR(words[2].yMax, 200 * unit, 1);
}

INSTANTIATE_TEST_SUITE_P(Converter, Resolutions, testing::Values(1, 6));

TEST(Converter, TurnedTextKeepsItsAngleAndGlyphIndexesBecomeText) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        HGDIOBJ old = SelectObject(dc, MakeFont(L"Arial", 20, 900));
        TextOutW(dc, 100, 250, L"Up", 2);
        DeleteObject(SelectObject(dc, MakeFont(L"Arial", 20)));
        WORD glyphs[3] = {};
        GetGlyphIndicesW(dc, L"Ink", 3, glyphs, 0);
        ExtTextOutW(dc, 200, 100, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(glyphs), 3, nullptr);
        DeleteObject(SelectObject(dc, old));
    });
    ScratchFolder folder;
    ASSERT_FALSE(SaveMetafilePage(metafile.Get(), folder, "turned.pdf").empty());
    std::string text = folder.Output("pdftotext turned.pdf -");
    // The recorded advances may leave gaps between the glyphs; the characters must be there, in order.
    std::erase(text, ' ');
    EXPECT_NE(text.find("Ink"), std::string::npos) << text;
    EXPECT_NE(text.find("Up"), std::string::npos) << text;
    // Turned upwards, the word is taller than it is wide.
    for (const Word& word : WordsOf(folder, "turned.pdf")) {
        if (word.text == "Up") {
            EXPECT_GT(word.yMax - word.yMin, word.xMax - word.xMin);
        }
    }
}

TEST(Converter, RasterFontsGiveWayToTheNearestOutlineFont) {
    LOGFONTW asked{};
    asked.lfHeight = -20;
    asked.lfWeight = FW_BOLD;
    asked.lfItalic = TRUE;
    wcscpy(asked.lfFaceName, L"Bitmap Face Of Old");
    TEXTMETRICW metrics{};
    metrics.tmPitchAndFamily = TMPF_TRUETYPE | TMPF_VECTOR;
    LOGFONTW font = asked;
    EXPECT_FALSE(PDF::Emf::SubstituteRasterFont(metrics, font));
    EXPECT_STREQ(font.lfFaceName, asked.lfFaceName);

    metrics.tmPitchAndFamily = TMPF_FIXED_PITCH;
    ASSERT_TRUE(PDF::Emf::SubstituteRasterFont(metrics, font));
    EXPECT_STRNE(font.lfFaceName, asked.lfFaceName);
    EXPECT_EQ(font.lfHeight, asked.lfHeight);
    EXPECT_EQ(font.lfWeight, asked.lfWeight);
    EXPECT_EQ(font.lfItalic, asked.lfItalic);
    // The substitute is an installed font with outlines.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, CreateFontIndirectW(&font));
    TEXTMETRICW shown{};
    ASSERT_TRUE(GetTextMetricsW(dc, &shown));
    EXPECT_TRUE(shown.tmPitchAndFamily & TMPF_VECTOR);
    DeleteObject(SelectObject(dc, old));
    DeleteDC(dc);
}

TEST(Converter, TextThatMovesTheCurrentPositionFollowsOn) {
    double firstAdvance = 0;
    const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
        HGDIOBJ old = SelectObject(dc, MakeFont(L"Arial", 20));
        SetTextAlign(dc, TA_UPDATECP | TA_TOP);
        MoveToEx(dc, 40, 60, nullptr);
        SIZE size{};
        GetTextExtentPoint32W(dc, L"One ", 4, &size);
        firstAdvance = size.cx;
        TextOutW(dc, 0, 0, L"One ", 4);
        TextOutW(dc, 0, 0, L"Two", 3);
        DeleteObject(SelectObject(dc, old));
    });
    ScratchFolder folder;
    ASSERT_FALSE(SaveMetafilePage(metafile.Get(), folder, "follows.pdf").empty());
    const std::vector<Word> words = WordsOf(folder, "follows.pdf");
    ASSERT_EQ(words.size(), 2u);
    const double pixel = 72.0 / HeaderDpi(metafile.Get());
    EXPECT_NEAR(words[0].xMin, 40 * pixel, 1);
    EXPECT_NEAR(words[1].xMin, (40 + firstAdvance) * pixel, 1);
}

}  // namespace

namespace {

/// Records the exception mask of the floating-point control word each time progress is reported.
class MaskWatcher final : public PDF::IProgress {
public:
    void SetProgress(double) override { masks.push_back(_controlfp(0, 0) & _MCW_EM); }
    bool IsCancelled() override { return false; }
    std::vector<unsigned> masks;
};

TEST(Converter, FloatingPointExceptionsAreMaskedWhileRecordsPlayWhenTheDocumentAsks) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        for (int i = 0; i < 600; ++i)
            SetPixelV(dc, i % kWidth, i / kWidth, RGB(0, 0, 0));
    });
    const unsigned unmasked = _MCW_EM & ~(_EM_ZERODIVIDE | _EM_INVALID);
    for (const bool mask : {false, true}) {
        PDF::CPDFDocument document;
        auto& options = document.GetSettings().options;
        options =
            mask ? options | PDF::EngineOption::MaskFloatExceptions : options & ~PDF::EngineOption::MaskFloatExceptions;
        MaskWatcher watcher;
        const unsigned saved = _controlfp(0, 0);
        _controlfp(unmasked, _MCW_EM);
        document.InsertPageFromEMF(0, &watcher, {}, 0, 0, metafile.Get());
        const unsigned after = _controlfp(0, 0) & _MCW_EM;
        _controlfp(saved, _MCW_EM);
        ASSERT_GE(watcher.masks.size(), 3u);
        // The first report comes before the records, the last after them. Wine's GDI may mask exceptions of its
        // own accord, so only that they are masked when asked is certain.
        if (mask) {
            EXPECT_EQ(watcher.masks[1], unsigned{_MCW_EM});
        }
        EXPECT_EQ(after, unmasked) << mask;
    }
}

}  // namespace

namespace {

TEST(Converter, EqualBitmapsShareOneImageWhenTheDocumentReusesImages) {
    constexpr int kSide = 8;
    std::vector<uint32_t> pixels(kSide * kSide);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i % 3 ? 0x2060E0 : 0xF0C020;
    const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kSide, -kSide, 1, 32, BI_RGB};
        for (const int x : {20, 200}) {
            StretchDIBits(dc, x, 40, 100, 100, 0, 0, kSide, kSide, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        }
    });
    for (const bool reuse : {true, false}) {
        PDF::CPDFDocument document;
        auto& options = document.GetSettings().options;
        options = reuse ? options | PDF::EngineOption::ReuseImages : options & ~PDF::EngineOption::ReuseImages;
        document.InsertPageFromEMF(0, nullptr, {}, 0, 0, metafile.Get());
        ScratchFolder folder;
        ASSERT_TRUE(document.SaveToFile(folder.Path("images.pdf").c_str(), nullptr));
        // pdfimages lists each drawing of an image with the object it draws.
        const std::string list = folder.Output("pdfimages -list images.pdf");
        const std::regex drawing(R"(\n\s*1\s+\d+\s+image\s+8\s+8\s.*?\s(\d+)\s+0\s+\d+\s+\d+)");
        std::set<std::string> objects;
        size_t drawings = 0;
        for (std::sregex_iterator i(list.begin(), list.end(), drawing), end; i != end; ++i) {
            objects.insert((*i)[1]);
            ++drawings;
        }
        EXPECT_EQ(drawings, 2u) << list;
        EXPECT_EQ(objects.size(), reuse ? 1u : 2u) << list;
    }
}

}  // namespace

namespace {

// Text that GDI places with more than a width for each character: a condensed font, an anisotropic mapping that
// moves the characters but does not stretch them, characters of a right-to-left script in the order in which they
// are read, and glyphs that no character stands for.
TEST(Converter, TextLooksAsGdiPlaysIt) {
    const DrawingCase cases[] = {
        {"a condensed font",
         [](HDC dc) {
             LOGFONTW font{};
             font.lfHeight = -60;
             font.lfWidth = 12;
             wcscpy(font.lfFaceName, L"Arial");
             DeleteObject(SelectObject(dc, CreateFontIndirectW(&font)));
             TextOutW(dc, 40, 100, L"Narrow", 6);
         }},
        {"an anisotropic mapping",
         [](HDC dc) {
             SetMapMode(dc, MM_ANISOTROPIC);
             SetWindowExtEx(dc, 100, 100, nullptr);
             SetViewportExtEx(dc, 250, 100, nullptr);
             TextOutW(dc, 5, 80, L"Wide", 4);
         }},
        {"Hebrew between Latin words",
         [](HDC dc) {
             DeleteObject(SelectObject(dc, MakeFont(L"DejaVu Sans", 50)));
             TextOutW(dc, 20, 100, L"ab \x05E9\x05DC\x05D5\x05DD cd", 10);
         }},
        {"text read from right to left",
         [](HDC dc) {
             DeleteObject(SelectObject(dc, MakeFont(L"DejaVu Sans", 50)));
             ExtTextOutW(dc, 20, 100, ETO_RTLREADING, nullptr, L"\x05D0\x05D1\x05D2 12 xy", 9, nullptr);
         }},
        {"text read from right to left by the alignment",
         [](HDC dc) {
             DeleteObject(SelectObject(dc, MakeFont(L"DejaVu Sans", 50)));
             SetTextAlign(dc, TA_RTLREADING);
             TextOutW(dc, 20, 100, L"\x05D3\x05D4 34 zw", 8);
         }},
        {"glyphs without characters",
         [](HDC dc) {
             WORD glyphs[3] = {};
             GetGlyphIndicesW(dc, L"AB", 2, glyphs, 0);
             glyphs[2] = glyphs[1];
             glyphs[1] = UnmappedGlyph(dc);
             ExtTextOutW(dc, 40, 100, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(glyphs), 3, nullptr);
         }},
    };
    // Poppler and GDI smooth the outlines of glyphs differently: their edges are most of what differs.
    ExpectPlaybackLook(cases, 0.015);
}

/// An ExtTextOutW record of `text` at (x, y) with a horizontal and a vertical advance for each character, in the
/// font selected last.
std::vector<uint8_t> TwoWayTextRecord(int x, int y, std::wstring_view text, std::span<const int32_t> advances) {
    constexpr size_t kStringAt = 76;
    const size_t dxAt = kStringAt + (text.size() * 2 + 3) / 4 * 4;
    std::vector<uint8_t> record(dxAt + advances.size_bytes());
    const auto put = [&](size_t offset, auto value) { std::memcpy(&record[offset], &value, sizeof value); };
    put(0, uint32_t{EMR_EXTTEXTOUTW});
    put(4, static_cast<uint32_t>(record.size()));
    put(8, RECTL{0, 0, kWidth, kHeight});
    put(24, int32_t{GM_COMPATIBLE});
    put(28, 1.0F);
    put(32, 1.0F);
    put(36, POINTL{x, y});
    put(44, static_cast<uint32_t>(text.size()));
    put(48, static_cast<uint32_t>(kStringAt));
    put(52, uint32_t{ETO_PDY});
    put(72, static_cast<uint32_t>(dxAt));
    std::memcpy(&record[kStringAt], text.data(), text.size() * 2);
    std::memcpy(&record[dxAt], advances.data(), advances.size_bytes());
    return record;
}

/// An ExtTextOutA record of `bytes` at (x, y), in the font selected last.
std::vector<uint8_t> ByteTextRecord(int x, int y, std::string_view bytes) {
    constexpr size_t kStringAt = 76;
    constexpr int32_t kAdvance = 30;
    const size_t dxAt = kStringAt + (bytes.size() + 3) / 4 * 4;
    std::vector<uint8_t> record(dxAt + bytes.size() * sizeof kAdvance);
    PutAt(record, 0, uint32_t{EMR_EXTTEXTOUTA});
    PutAt(record, 4, static_cast<uint32_t>(record.size()));
    PutAt(record, 8, RECTL{0, 0, kWidth, kHeight});
    PutAt(record, 24, int32_t{GM_COMPATIBLE});
    PutAt(record, 28, 1.0F);
    PutAt(record, 32, 1.0F);
    PutAt(record, 36, POINTL{x, y});
    PutAt(record, 44, static_cast<uint32_t>(bytes.size()));
    PutAt(record, 48, static_cast<uint32_t>(kStringAt));
    PutAt(record, 72, static_cast<uint32_t>(dxAt));
    std::memcpy(&record[kStringAt], bytes.data(), bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        PutAt(record, dxAt + i * sizeof kAdvance, kAdvance);
    return record;
}

TEST(Converter, TextInBytesIsReadInTheCodePageOfTheFontsCharacterSet) {
    const struct {
        BYTE charset;
        const char* words;
    } cases[] = {
        {RUSSIAN_CHARSET, "Жизнь"},
        {EASTEUROPE_CHARSET, "Ćčçíü"},
        {ANSI_CHARSET, "Æèçíü"},
    };
    for (const auto& [charset, words] : cases) {
        auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
            LOGFONTW font{};
            font.lfHeight = -40;
            font.lfCharSet = charset;
            wcscpy(font.lfFaceName, L"Liberation Sans");
            SelectObject(dc, CreateFontIndirectW(&font));
        });
        metafile = WithRecord(metafile.Get(), ByteTextRecord(40, 150, "\xC6\xE8\xE7\xED\xFC"));
        ScratchFolder folder;
        SaveMetafilePage(metafile.Get(), folder, "bytes.pdf");
        std::string text;
        for (const Word& word : WordsOf(folder, "bytes.pdf"))
            text += word.text;
        EXPECT_EQ(text, words) << int{charset};
    }
}

TEST(Converter, VerticalAdvancesMoveTheCharactersAfterThem) {
    auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) { SelectObject(dc, MakeFont(L"Arial", 60)); });
    const int32_t advances[] = {40, -15, 40, -15, 40, 20, 40, 0};
    metafile = WithRecord(metafile.Get(), TwoWayTextRecord(40, 150, L"Step", advances));
    ScratchFolder folder;
    EXPECT_LT(DifferenceFromPlayback(metafile.Get(), folder), 0.01);
}

}  // namespace

namespace {

TEST(Converter, RightToLeftLayoutsMirrorThePictureButNotItsText) {
    for (const DWORD layout : {DWORD{LAYOUT_RTL}, DWORD{LAYOUT_RTL | LAYOUT_BITMAPORIENTATIONPRESERVED}}) {
        const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
            SetLayout(dc, layout);
            MemoryBitmap picture(dc, 64, 24, PaintPicture);
            FillBox(picture.dc, 0, 0, 16, 64, RGB(20, 160, 60));
            StretchBlt(dc, 250, 20, 128, 64, picture.dc, 0, 0, 64, 64, SRCCOPY);
            HGDIOBJ old = SelectObject(dc, CreateSolidBrush(RGB(200, 40, 40)));
            Rectangle(dc, 20, 20, 120, 80);
            const POINT triangle[3] = {{20, 200}, {150, 120}, {150, 250}};
            Polygon(dc, triangle, 3);
            IntersectClipRect(dc, 200, 150, 300, 250);
            Ellipse(dc, 180, 130, 320, 270);
            DeleteObject(SelectObject(dc, old));
            HGDIOBJ oldFont = SelectObject(dc, MakeFont(L"Arial", 40));
            TextOutW(dc, 20, 100, L"Left", 4);
            DeleteObject(SelectObject(dc, oldFont));
        });
        ScratchFolder folder;
        // Wine puts mirrored bitmaps a pixel further left than the shapes around them.
        EXPECT_LT(DifferenceFromPlayback(metafile.Get(), folder), 0.015) << layout;
    }
}

}  // namespace

namespace {

class ProgressLog final : public PDF::IProgress {
public:
    void SetProgress(double percent) override { reports.push_back(percent); }
    bool IsCancelled() override { return false; }
    std::vector<double> reports;
};

TEST(Converter, ProgressRisesWithTheRecordsPlayed) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        // More records than percents, each of which is still reported.
        for (int i = 0; i < 250; ++i)
            SetPixelV(dc, i % kWidth, i % kHeight, RGB(0, 0, 0));
    });
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(metafile.Get(), sizeof header, &header);
    PDF::CPDFDocument document;
    ProgressLog log;
    document.InsertPageFromEMF(0, &log, {}, 0, 0, metafile.Get());
    // The header, the pixels and the end record: one report before the records and one after each.
    ASSERT_EQ(log.reports.size(), header.nRecords + 1);
    for (size_t i = 0; i < log.reports.size(); ++i)
        EXPECT_NEAR(log.reports[i], 100.0 * double(i) / header.nRecords, 1e-9);
}

// The GDI records that EMF+ drawing stands for are not counted; the comment that hands drawing back to GDI is.
TEST(Converter, ProgressLeavesOutTheRecordsThatEmfPlusDrawingStandsFor) {
    const auto comment = [](HDC dc, const PDF::Bytes& records) {
        PDF::Bytes data{'E', 'M', 'F', '+'};
        PDF::Append(data, records);
        GdiComment(dc, static_cast<UINT>(data.size()), data.data());
    };
    const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
        const PDF::Bytes header = EmfPlusRecord(0x4001, 0, EmfPlusData().U32(0xDBC01002).U32(1).U32(96).U32(96));
        comment(dc, EmfPlusComment({header}));
        SetPixelV(dc, 1, 1, RGB(0, 0, 0));
        SetPixelV(dc, 2, 2, RGB(0, 0, 0));
        comment(dc, EmfPlusComment({EmfPlusRecord(0x4004, 0, {})}));
        SetPixelV(dc, 3, 3, RGB(0, 0, 0));
    });
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(metafile.Get(), sizeof header, &header);
    ASSERT_EQ(header.nRecords, 7u);
    PDF::CPDFDocument document;
    document.SetUseEmfPlus(true);
    ProgressLog log;
    document.InsertPageFromEMF(0, &log, {}, 0, 0, metafile.Get());
    // The header, the comment with GetDC, the last pixel and the end: the share stops short of the whole.
    const std::vector<double> expected{0, 100.0 / 7, 200.0 / 7, 300.0 / 7, 400.0 / 7};
    ASSERT_EQ(log.reports.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(log.reports[i], expected[i], 1e-9) << i;
}

}  // namespace

namespace {

// A bold that the installed face lacks is imitated on the regular face when the document asks: the glyphs are
// filled and stroked.
TEST(Converter, BoldThatTheFaceLacksIsImitatedWhenTheDocumentAsks) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        LOGFONTW font{};
        font.lfHeight = -40;
        font.lfWeight = FW_BOLD;
        wcscpy(font.lfFaceName, L"Noto Mono");
        HGDIOBJ old = SelectObject(dc, CreateFontIndirectW(&font));
        TextOutW(dc, 20, 100, L"Heavy", 5);
        DeleteObject(SelectObject(dc, old));
    });
    for (const bool imitate : {false, true}) {
        PDF::CPDFDocument document;
        auto& options = document.GetSettings().options;
        options = imitate ? options | PDF::EngineOption::FontNameStyles : options & ~PDF::EngineOption::FontNameStyles;
        document.InsertPageFromEMF(0, nullptr, {}, 0, 0, metafile.Get());
        ScratchFolder folder;
        ASSERT_TRUE(document.SaveToFile(folder.Path("bold.pdf").c_str(), nullptr));
        const std::string content = PageContent(folder, "bold.pdf");
        EXPECT_EQ(content.find(" 2 Tr") != std::string::npos, imitate) << content;
        EXPECT_NE(folder.Output("pdftotext bold.pdf -").find("Heavy"), std::string::npos);
    }
}

}  // namespace

namespace {

/// The rows of a picture of the page's size in which column `x` is darker than mid grey.
int DarkRowsAt(const std::vector<uint8_t>& pixels, int x) {
    int rows = 0;
    for (int y = 0; y < kHeight && !pixels.empty(); ++y) {
        const uint8_t* pixel = &pixels[(size_t(y) * kWidth + x) * 3];
        if (pixel[0] + pixel[1] + pixel[2] < 3 * 128) ++rows;
    }
    return rows;
}

// Spaces leave only the bar, which GDI draws as thick as the font says, the strikeout thinner than the underline.
TEST(Converter, UnderlineAndStrikeoutAreAsThickAsGdiDrawsThem) {
    for (const bool strikeout : {false, true}) {
        const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
            LOGFONTW font{};
            font.lfHeight = -200;
            font.lfUnderline = !strikeout;
            font.lfStrikeOut = strikeout;
            wcscpy(font.lfFaceName, L"Arial");
            HGDIOBJ old = SelectObject(dc, CreateFontIndirectW(&font));
            TextOutW(dc, 20, 20, L"      ", 6);
            DeleteObject(SelectObject(dc, old));
        });
        ScratchFolder folder;
        const int played = DarkRowsAt(PlayedPixels(metafile.Get()), kWidth / 4);
        ASSERT_GT(played, 2) << strikeout;
        EXPECT_NEAR(DarkRowsAt(RenderedPixels(metafile.Get(), folder), kWidth / 4), played, 1) << strikeout;
    }
}

TEST(Converter, DocumentOptionsLeaveOutBlankTextAndClipsThatTheTextKeepsInside) {
    struct Case {
        const char* name;
        PDF::EngineOption option;
        const wchar_t* text;
        UINT textOptions;
        RECT box;
        bool drawsText;
        bool clipsText;
    };
    constexpr RECT kWide{0, 0, kWidth, kHeight};
    constexpr RECT kNarrow{40, 40, 70, 140};
    const Case cases[] = {
        {"blank text", PDF::EngineOption::DropBlankText, L" \t ", 0, {}, false, false},
        {"blank text on a background", PDF::EngineOption::DropBlankText, L"   ", ETO_OPAQUE, kWide, true, false},
        {"a text inside its clip", PDF::EngineOption::UnclippedTextInsideBox, L"Inside", ETO_CLIPPED, kWide, true,
         false},
        {"a text beyond its clip", PDF::EngineOption::UnclippedTextInsideBox, L"Beyond", ETO_CLIPPED, kNarrow, true,
         true},
    };
    for (const Case& test : cases) {
        const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
            HGDIOBJ old = SelectObject(dc, MakeFont(L"Arial", 40));
            SetBkMode(dc, TRANSPARENT);
            ExtTextOutW(dc, 40, 60, test.textOptions, &test.box, test.text, UINT(wcslen(test.text)), nullptr);
            DeleteObject(SelectObject(dc, old));
        });
        for (const bool set : {false, true}) {
            PDF::CPDFDocument document;
            auto& options = document.GetSettings().options;
            options = set ? options | test.option : options & ~test.option;
            document.InsertPageFromEMF(0, nullptr, {}, 0, 0, metafile.Get());
            ScratchFolder folder;
            ASSERT_TRUE(document.SaveToFile(folder.Path("options.pdf").c_str(), nullptr));
            const std::string content = PageContent(folder, "options.pdf");
            const bool text = content.find("BT") != std::string::npos;
            const bool clip = content.find(" W") != std::string::npos;
            EXPECT_EQ(text, test.drawsText || !set) << test.name << "\n" << content;
            EXPECT_EQ(clip, (test.clipsText || !set) && test.textOptions == ETO_CLIPPED) << test.name << "\n"
                                                                                         << content;
        }
    }
}

}  // namespace

namespace {

// A world transform that turns takes every point of a box shape with it, in a path of its own or in one that the
// metafile builds. The page is held to GDI's playback of the same boxes as polygons, whose points every GDI turns.
TEST(Converter, BoxShapesTurnWithTheWorld) {
    const auto turn = [](HDC dc) {
        SetGraphicsMode(dc, GM_ADVANCED);
        const XFORM turned{0.866F, 0.5F, -0.5F, 0.866F, 150, 20};
        SetWorldTransform(dc, &turned);
    };
    const auto box = [](HDC dc, int left, int top, int right, int bottom, bool asPolygon) {
        const POINT corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        asPolygon ? Polygon(dc, corners, 4) : Rectangle(dc, left, top, right, bottom);
    };
    struct Case {
        const char* name;
        std::function<void(HDC, bool)> draw;
    };
    const Case cases[] = {
        {"a rectangle",
         [&](HDC dc, bool asPolygon) {
             turn(dc);
             SelectObject(dc, GetStockObject(NULL_PEN));
             HGDIOBJ old = SelectObject(dc, CreateSolidBrush(RGB(200, 40, 40)));
             box(dc, 10, 10, 200, 100, asPolygon);
             DeleteObject(SelectObject(dc, old));
         }},
        {"rectangles in a path that is filled",
         [&](HDC dc, bool asPolygon) {
             turn(dc);
             HGDIOBJ old = SelectObject(dc, CreateSolidBrush(RGB(40, 40, 200)));
             BeginPath(dc);
             box(dc, 10, 10, 200, 100, asPolygon);
             box(dc, 30, 130, 120, 200, asPolygon);
             EndPath(dc);
             FillPath(dc);
             DeleteObject(SelectObject(dc, old));
         }},
    };
    for (const Case& test : cases) {
        const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) { test.draw(dc, false); });
        const auto reference = RecordMetafile(kWidth, kHeight, [&](HDC dc) { test.draw(dc, true); });
        ScratchFolder folder;
        EXPECT_LT(DifferenceFrom(metafile.Get(), folder, PlayedPixels(reference.Get())), 0.01) << test.name;
    }
}

/// The metafile with the graphics mode of its text records set to `mode`, as writers other than GDI may have it.
Win::UniqueMetafile WithTextMode(HENHMETAFILE metafile, int32_t mode) {
    const UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
    std::vector<uint8_t> bits(size);
    GetEnhMetaFileBits(metafile, size, bits.data());
    for (size_t at = 0; at + 8 <= bits.size();) {
        uint32_t type = 0;
        uint32_t length = 0;
        std::memcpy(&type, &bits[at], 4);
        std::memcpy(&length, &bits[at + 4], 4);
        if (length == 0) break;
        if (type == EMR_EXTTEXTOUTW) std::memcpy(&bits[at + 24], &mode, sizeof mode);
        at += length;
    }
    return Win::UniqueMetafile(SetEnhMetaFileBits(size, bits.data()));
}

// Text under a world transform that turns reads along the turned baseline. Text of the compatible graphics mode,
// which GDI itself never records under such a transform, turns as that of the advanced mode does: Wine's playback
// stands its glyphs upright along the baseline instead.
TEST(Converter, TextTurnsWithATurnedWorld) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        SetGraphicsMode(dc, GM_ADVANCED);
        const XFORM turned{0.866F, 0.5F, -0.5F, 0.866F, 120, 20};
        SetWorldTransform(dc, &turned);
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = SelectObject(dc, MakeFont(L"Arial", 50));
        TextOutW(dc, 10, 40, L"Turned", 6);
        DeleteObject(SelectObject(dc, old));
    });
    const auto advanced = WithTextMode(metafile.Get(), GM_ADVANCED);
    const std::vector<uint8_t> played = PlayedPixels(advanced.Get());
    for (const int32_t mode : {GM_ADVANCED, GM_COMPATIBLE}) {
        const auto recorded = WithTextMode(metafile.Get(), mode);
        ScratchFolder folder;
        EXPECT_LT(DifferenceFrom(recorded.Get(), folder, played), 0.03) << mode;
    }
}

TEST(Converter, TextMirrorsWithTheWorld) {
    // Mirrored across, the glyphs read backwards where they stand; the world transform is not turned into a half
    // turn. (Wine's GDI places slanted and upside-down text elsewhere than its world transform puts it, so only
    // this mirror can be held against its drawing.)
    const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
        SetGraphicsMode(dc, GM_ADVANCED);
        const XFORM mirror{-1, 0, 0, 1, kWidth, 0};
        SetWorldTransform(dc, &mirror);
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = SelectObject(dc, MakeFont(L"Arial", 90));
        TextOutW(dc, 40, 80, L"World", 5);
        DeleteObject(SelectObject(dc, old));
    });
    ScratchFolder folder;
    EXPECT_LT(DifferenceFromPlayback(metafile.Get(), folder), 0.03);
}

}  // namespace

namespace {

using namespace Testing;

TEST(Converter, AFrameBeyondAnyPageGivesThePageOfTheReferenceDevice) {
    const auto recorded = RecordMetafile(kWidth, kHeight, [](HDC dc) { Rectangle(dc, 10, 10, 100, 100); });
    std::vector<uint8_t> bits(GetEnhMetaFileBits(recorded.Get(), 0, nullptr));
    GetEnhMetaFileBits(recorded.Get(), static_cast<UINT>(bits.size()), bits.data());
    ENHMETAHEADER header{};
    std::memcpy(&header, bits.data(), sizeof header);
    // Kilometres wide, and upside down: as a writer that left the frame unset gave it.
    header.rclFrame = {354335290, 514898743, 373079806, 264444444};
    std::memcpy(bits.data(), &header, sizeof header);
    const Win::UniqueMetafile metafile(SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data()));
    ASSERT_TRUE(metafile);
    PDF::CPDFDocument document;
    PDF::CPDFPage* page = document.InsertPageFromEMF(0, nullptr, {}, 0, 0, metafile.Get());
    ASSERT_NE(page, nullptr);
    const PDF::Rect box = page->GetBox("MediaBox");
    EXPECT_NEAR(box.Width(), header.szlMillimeters.cx * 72 / 25.4, 0.01);
    EXPECT_NEAR(box.Height(), header.szlMillimeters.cy * 72 / 25.4, 0.01);
}

}  // namespace

namespace {

std::vector<std::string> KeysOf(PDF::IPDFDrawable& drawable, PDF::ResourceCategory category) {
    std::vector<std::string> keys;
    if (const PDF::CPDFDictionary* entries = drawable.GetResourceCategory(category, false)) {
        for (const auto& [key, value] : *entries)
            keys.emplace_back(key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The converter numbers its states, patterns and images from 0 in each import, and passes over the names that an
// earlier import left in the same resources rather than taking their place.
TEST(Converter, ResourcesAreNumberedFromZeroInEachImportPastTheNamesTaken) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, -2, 1, 32, BI_RGB};
        void* bits = nullptr;
        HDC source = CreateCompatibleDC(dc);
        HBITMAP section = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(source, section);
        const uint32_t pixels[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF000000};
        std::memcpy(bits, pixels, sizeof pixels);
        GdiFlush();
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 128, 0};
        GdiAlphaBlend(dc, 20, 20, 100, 100, source, 0, 0, 2, 2, blend);
        SelectObject(source, old);
        DeleteObject(section);
        DeleteDC(source);
        DeleteObject(SelectObject(dc, CreateHatchBrush(HS_CROSS, RGB(255, 0, 0))));
        Rectangle(dc, 150, 20, 250, 120);
    });
    PDF::CPDFDocument document;
    PDF::CPDFPage* page = document.InsertPageFromEMF(0, nullptr, {}, 0, 0, metafile.Get());
    ASSERT_NE(page, nullptr);
    using Names = std::vector<std::string>;
    EXPECT_EQ(KeysOf(*page, PDF::ResourceCategory::ExtGState), (Names{"GS0"}));
    EXPECT_EQ(KeysOf(*page, PDF::ResourceCategory::Pattern), (Names{"P0"}));
    EXPECT_EQ(KeysOf(*page, PDF::ResourceCategory::XObject), (Names{"I0"}));
    PDF::CPDFObject* firstState = page->GetResource(PDF::ResourceCategory::ExtGState, "GS0");
    PDF::Emf::ImportMetafile(*page, metafile.Get(), 0, 0, nullptr);
    EXPECT_EQ(KeysOf(*page, PDF::ResourceCategory::ExtGState), (Names{"GS0", "GS1"}));
    EXPECT_EQ(KeysOf(*page, PDF::ResourceCategory::Pattern), (Names{"P0", "P1"}));
    EXPECT_EQ(page->GetResource(PDF::ResourceCategory::ExtGState, "GS0"), firstState);
}

}  // namespace

namespace {

// GDI starts a brush's tiles at the corner of the device it plays on, wherever the picture's frame lies on it.
TEST(Converter, PatternCellsStartAtTheCornerOfTheReferenceDevice) {
    HDC screen = GetDC(nullptr);
    const int pixelsX = GetDeviceCaps(screen, HORZRES);
    const int millimetresX = GetDeviceCaps(screen, HORZSIZE);
    ReleaseDC(nullptr, screen);
    const LONG across = kWidth * millimetresX * 100 / pixelsX;
    const RECT frame{across / 4, across / 8, across, across};
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    DeleteObject(SelectObject(dc, CreateHatchBrush(HS_CROSS, RGB(255, 0, 0))));
    Rectangle(dc, 150, 120, 250, 220);
    const Win::UniqueMetafile metafile(CloseEnhMetaFile(dc));
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(metafile.Get(), sizeof header, &header);
    PDF::CPDFDocument document;
    PDF::CPDFPage* page = document.InsertPageFromEMF(0, nullptr, {}, 0, 0, metafile.Get());
    ASSERT_NE(page, nullptr);
    const auto* pattern = PDF::As<PDF::CPDFStream>(page->GetResource(PDF::ResourceCategory::Pattern, "P0"));
    ASSERT_NE(pattern, nullptr);
    const PDF::Matrix matrix = pattern->GetDictionary().GetMatrix();
    const double deviceHeight = header.szlMillimeters.cy * 72 / 25.4;
    EXPECT_NEAR(matrix.a, 1, 1e-9);
    EXPECT_NEAR(matrix.d, -1, 1e-9);
    EXPECT_NEAR(matrix.e, 0, 1e-6);
    EXPECT_NEAR(matrix.f, deviceHeight, 1e-6);
}

}  // namespace

namespace {

/// The operands of the first `re` of a content stream.
std::vector<double> FirstRectangle(const std::string& content) {
    static const std::regex kRectangle(R"((\S+) (\S+) (\S+) (\S+) re)");
    std::smatch match;
    if (!std::regex_search(content, match, kRectangle)) return {};
    return {std::stod(match[1]), std::stod(match[2]), std::stod(match[3]), std::stod(match[4])};
}

// GDI moves the box of a centred text left by half its width rounded away from zero: a text 101 units wide
// centred on 200 has the box of one that starts at 149.
TEST(Converter, TheBackgroundOfCentredTextLiesOnWholeUnits) {
    std::vector<std::vector<double>> boxes;
    for (const auto& [align, x] : {std::pair{UINT(TA_CENTER), 200}, std::pair{UINT(TA_LEFT), 149}}) {
        const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
            HGDIOBJ old = SelectObject(dc, MakeFont(L"Arial", 40));
            SetBkMode(dc, OPAQUE);
            SetBkColor(dc, RGB(255, 255, 0));
            SetTextAlign(dc, align | TA_TOP);
            const INT advances[] = {50, 51};
            ExtTextOutW(dc, x, 60, 0, nullptr, L"AB", 2, advances);
            DeleteObject(SelectObject(dc, old));
        });
        PDF::CPDFDocument document;
        document.InsertPageFromEMF(0, nullptr, {}, 0, 0, metafile.Get());
        ScratchFolder folder;
        ASSERT_TRUE(document.SaveToFile(folder.Path("centred.pdf").c_str(), nullptr));
        boxes.push_back(FirstRectangle(PageContent(folder, "centred.pdf")));
        ASSERT_EQ(boxes.back().size(), 4u) << PageContent(folder, "centred.pdf");
    }
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(boxes[0][i], boxes[1][i], 1e-3) << i;
}

}  // namespace

namespace {

/// The names of the fonts that the text operators of a content stream choose, in their order.
std::vector<std::string> FontsChosen(const std::string& content) {
    static const std::regex kChoice(R"(/(\S+) \S+ Tf)");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(content.begin(), content.end(), kChoice); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

// Each font that a record makes is named for its place among them, from F1, though two records make the same
// font; text in the stock font is F0. Names that the resources hold for other objects are passed over.
TEST(Converter, FontsAreNamedForTheRecordsThatMadeThem) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        SetBkMode(dc, TRANSPARENT);
        TextOutW(dc, 20, 20, L"Stock", 5);
        HGDIOBJ old = SelectObject(dc, MakeFont(L"Arial", 30));
        TextOutW(dc, 20, 80, L"First", 5);
        DeleteObject(SelectObject(dc, MakeFont(L"Arial", 30)));
        TextOutW(dc, 20, 140, L"Second", 6);
        DeleteObject(SelectObject(dc, old));
        TextOutW(dc, 20, 200, L"Stock", 5);
    });
    using Names = std::vector<std::string>;
    PDF::CPDFDocument document;
    PDF::CPDFPage* page = document.InsertPageFromEMF(0, nullptr, {}, 0, 0, metafile.Get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(KeysOf(*page, PDF::ResourceCategory::Font), (Names{"F0", "F1", "F2"}));
    PDF::CPDFObject* first = page->GetResource(PDF::ResourceCategory::Font, "F1");
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, page->GetResource(PDF::ResourceCategory::Font, "F2"));

    const auto blank = RecordMetafile(kWidth, kHeight, [](HDC) {});
    PDF::CPDFPage* other = document.InsertPageFromEMF(1, nullptr, {}, 0, 0, blank.Get());
    ASSERT_NE(other, nullptr);
    auto* taken = document.New<PDF::CPDFDictionary>();
    other->GetResourceCategory(PDF::ResourceCategory::Font, true);
    other->SetResource(PDF::ResourceCategory::Font, "F1", taken->NewReference());
    PDF::Emf::ImportMetafile(*other, metafile.Get(), 0, 0, nullptr);
    EXPECT_EQ(other->GetResource(PDF::ResourceCategory::Font, "F1"), taken);
    EXPECT_EQ(KeysOf(*other, PDF::ResourceCategory::Font), (Names{"F0", "F1", "F2"}));
    EXPECT_EQ(other->GetResource(PDF::ResourceCategory::Font, "F2"), first);

    ScratchFolder folder;
    ASSERT_TRUE(document.SaveToFile(folder.Path("fonts.pdf").c_str(), nullptr));
    EXPECT_EQ(FontsChosen(PageContent(folder, "fonts.pdf")), (Names{"F0", "F1", "F2", "F0"}));
}

}  // namespace

namespace {

struct TextDrawing {
    double baseline = 0;  ///< The y of the text matrix.
    double fontSize = 0;
    std::vector<double> barTops;  ///< Of the rectangles filled after the text, in their order.
};

TextDrawing ReadTextDrawing(const std::string& content) {
    TextDrawing drawing;
    std::smatch found;
    if (std::regex_search(content, found, std::regex(R"((\S+) Tm\s*/\S+ (\S+) Tf)"))) {
        drawing.baseline = std::stod(found[1]);
        drawing.fontSize = std::stod(found[2]);
    }
    const std::string after = content.substr(std::min(content.find("ET"), content.size()));
    static const std::regex kRectangle(R"((\S+) (\S+) (\S+) (\S+) re)");
    for (auto it = std::sregex_iterator(after.begin(), after.end(), kRectangle); it != std::sregex_iterator(); ++it) {
        const double y = std::stod((*it)[2]);
        drawing.barTops.push_back(std::max(y, y + std::stod((*it)[4])));
    }
    return drawing;
}

// GDI's strikeout and underline stand where the outline metrics put them, lowered by the share of the descent that
// lies outside the em: (tmHeight - tmInternalLeading) * tmDescent / tmHeight in whole units is the em's own.
TEST(Converter, BarsStandBelowTheirOutlinePlaceByTheDescentOutsideTheEm) {
    LOGFONTW font{};
    font.lfHeight = 100;
    font.lfUnderline = TRUE;
    font.lfStrikeOut = TRUE;
    wcscpy(font.lfFaceName, L"Arial");
    const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = SelectObject(dc, CreateFontIndirectW(&font));
        TextOutW(dc, 20, 40, L"Hi", 2);
        DeleteObject(SelectObject(dc, old));
    });
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, CreateFontIndirectW(&font));
    TEXTMETRICW metrics{};
    OUTLINETEXTMETRICW outline{};
    outline.otmSize = sizeof outline;
    ASSERT_TRUE(GetTextMetricsW(dc, &metrics));
    ASSERT_NE(GetOutlineTextMetricsW(dc, sizeof outline, &outline), 0u);
    DeleteObject(SelectObject(dc, old));
    DeleteDC(dc);
    const LONG em = metrics.tmHeight - metrics.tmInternalLeading;
    const LONG drop = metrics.tmDescent - em * metrics.tmDescent / metrics.tmHeight;
    ASSERT_GT(drop, 0);

    ScratchFolder folder;
    SaveMetafilePage(metafile.Get(), folder, "bars.pdf");
    const TextDrawing drawing = ReadTextDrawing(PageContent(folder, "bars.pdf"));
    ASSERT_EQ(drawing.barTops.size(), 2u) << PageContent(folder, "bars.pdf");
    const double pointsPerUnit = drawing.fontSize / em;
    const double strikeout = outline.otmsStrikeoutPosition - drop;
    const double underline = outline.otmsUnderscorePosition - drop;
    EXPECT_NEAR(drawing.barTops[0], drawing.baseline + strikeout * pointsPerUnit, 0.05);
    EXPECT_NEAR(drawing.barTops[1], drawing.baseline + underline * pointsPerUnit, 0.05);

    TEXTMETRICW raster{};
    raster.tmHeight = 16;
    raster.tmAscent = 13;
    raster.tmDescent = 3;
    EXPECT_EQ(PDF::Emf::BarDrop(raster), 0);
    raster.tmInternalLeading = 3;
    EXPECT_EQ(PDF::Emf::BarDrop(raster), 1);  // 13 * 3 / 16 is 2
}

}  // namespace

namespace {

size_t Occurrences(const std::string& content, const std::string& pattern) {
    return CountOf(content, std::regex(pattern));
}

// Each text record is one text object, which the document's options merge with the one before it on the same
// baseline, or write within one BT and ET; a text of one run is shown with Tj.
TEST(Converter, TextRecordsAreTextObjectsThatTheDocumentMergesOrGroups) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = SelectObject(dc, MakeFont(L"Arial", 40));
        TextOutW(dc, 40, 60, L"A", 1);
        TextOutW(dc, 120, 60, L"B", 1);
        DeleteObject(SelectObject(dc, old));
    });
    const struct {
        PDF::EngineOption options;
        size_t objects;
        size_t shown;   ///< By Tj
        size_t arrays;  ///< By TJ
    } cases[] = {
        {PDF::EngineOption::None, 2, 2, 0},
        {PDF::EngineOption::GroupTextObjects, 1, 2, 0},
        {PDF::EngineOption::MergeTextObjects, 1, 0, 1},
    };
    std::vector<double> starts;
    for (const auto& test : cases) {
        PDF::CPDFDocument document;
        document.GetSettings().options = test.options;
        document.InsertPageFromEMF(0, nullptr, {}, 0, 0, metafile.Get());
        ScratchFolder folder;
        ASSERT_TRUE(document.SaveToFile(folder.Path("texts.pdf").c_str(), nullptr));
        const std::string content = PageContent(folder, "texts.pdf");
        EXPECT_EQ(Occurrences(content, R"(\bBT\b)"), test.objects) << content;
        EXPECT_EQ(Occurrences(content, R"(\) ?Tj\b)"), test.shown) << content;
        EXPECT_EQ(Occurrences(content, R"(\] ?TJ\b)"), test.arrays) << content;
        // Merged or not, the second text starts where GDI puts it.
        const std::vector<Word> words = WordsOf(folder, "texts.pdf");
        ASSERT_EQ(words.size(), 2u);
        starts.push_back(words[1].xMin);
    }
    EXPECT_NEAR(starts[1], starts[0], 0.05);
    EXPECT_NEAR(starts[2], starts[0], 0.05);
}

}  // namespace

namespace {

// Each drawing under a clip is written inside q and Q of its own that begin with the clip, so that the content
// is never left clipped: what follows a clip that is taken away is drawn without one.
TEST(Converter, EachDrawingCarriesItsClipInsideItsOwnSavedState) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        IntersectClipRect(dc, 20, 20, 200, 150);
        Rectangle(dc, 10, 10, 100, 100);
        Rectangle(dc, 120, 10, 220, 100);
        SelectClipRgn(dc, nullptr);
        Rectangle(dc, 10, 200, 100, 280);
    });
    ScratchFolder folder;
    SaveMetafilePage(metafile.Get(), folder, "clips.pdf");
    std::string content = PageContent(folder, "clips.pdf");
    content = std::regex_replace(content, std::regex(R"(\s+)"), " ");
    const std::string number = R"(-?[\d.]+)";
    const std::string rectangle = "(" + number + " ){4}re ";
    const std::string clipped = "q " + rectangle + "W n [^qQ]*" + rectangle + "[fBS]\\*? Q ";
    EXPECT_TRUE(std::regex_search(content, std::regex(clipped + clipped + "[^qQW]*" + rectangle + "[fBS]"))) << content;
}

}  // namespace

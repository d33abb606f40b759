#include <gtest/gtest.h>
#include <mvpdf/Converter.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>
#include <mvpdf/Printer.h>

#include <set>
#include <string>

#include "api/ApiFixtures.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::CodeOf;
using Testing::ContentOf;
using Testing::LibraryDocument;
using Testing::MemoryStream;

IPDFConverterEx& ConverterOf(LibraryDocument& document) {
    return static_cast<IPDFConverterEx&>(*document->GetConverter());
}

/// A page with `text` drawn through the printer surface.
void AddTextPage(LibraryDocument& document, const wchar_t* text) {
    IPDFPrinter& printer = *document->GetPrinter();
    HDC dc = printer.BeginPage(300, 200);
    TextOutW(dc, 20, 20, text, static_cast<int>(wcslen(text)));
    printer.EndPage(nullptr);
}

/// A file of `bitmap` written by GDI+ with the encoder of `mime`.
std::string EncodedBitmap(Gdiplus::Bitmap& bitmap, const wchar_t* mime) {
    UINT count = 0;
    UINT bytes = 0;
    Gdiplus::GetImageEncodersSize(&count, &bytes);
    std::string buffer(bytes, '\0');
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, bytes, encoders);
    IStream* stream = MemoryStream();
    for (UINT i = 0; i < count; ++i) {
        if (std::wstring_view(encoders[i].MimeType) == mime) bitmap.Save(stream, &encoders[i].Clsid, nullptr);
    }
    std::string file = ContentOf(stream);
    stream->Release();
    return file;
}

TEST(Converter, StartsWithItsDefaultsAndMirrorsTheSharedSettings) {
    LibraryDocument document;
    IPDFConverterEx& converter = ConverterOf(document);
    EXPECT_EQ(converter.GetPageWidth(), 0);
    EXPECT_EQ(converter.GetBackgroundColor(), 0xFFFFFFFFu);
    EXPECT_EQ(converter.GetTextFormat(), kTextFormatUnicode);
    EXPECT_EQ(std::wstring(converter.GetFontName()), L"Arial");
    EXPECT_EQ(converter.GetFontSize(), 12);
    EXPECT_EQ(converter.GetAlignment(), kParagraphLeft);
    EXPECT_EQ(converter.GetColumnCount(), 1u);
    EXPECT_EQ(converter.GetResolutionX(), 72);
    EXPECT_EQ(converter.GetQuality(), 100u);
    EXPECT_EQ(std::wstring(converter.GetLineSeparator()), L"\r\n");
    EXPECT_EQ(std::wstring(converter.GetWordSeparator()), L" ");
    EXPECT_FALSE(converter.GetExtendedLayout());
    converter.SetExtendedLayout(true);
    EXPECT_TRUE(converter.GetExtendedLayout());
    converter.SetFontName(L"A name far longer than the thirty-one characters kept");
    EXPECT_EQ(std::wstring(converter.GetFontName()).size(), 31u);
    converter.SetLineSeparator(nullptr);
    EXPECT_EQ(std::wstring(converter.GetLineSeparator()), L"");
}

TEST(Converter, AnImageBecomesAPageOfItsNaturalSize) {
    LibraryDocument document;
    IPDFConverterEx& converter = ConverterOf(document);
    Gdiplus::Bitmap bitmap(600, 300, PixelFormat24bppRGB);
    bitmap.SetResolution(300, 300);
    IStream* png = MemoryStream(EncodedBitmap(bitmap, L"image/png"));
    EXPECT_EQ(converter.ConvertImageStream(png, 0, nullptr), 1);
    converter.SetResolutionX(0);
    converter.SetResolutionY(0);
    EXPECT_EQ(converter.ConvertImageStream(png, 1, nullptr), 1);
    png->Release();
    IPages& pages = *document->GetPages();
    ASSERT_EQ(pages.GetCount(), 2u);
    EXPECT_NEAR(pages.GetPage(0)->GetWidth(), 600, 0.01);
    EXPECT_NEAR(pages.GetPage(1)->GetWidth(), 144, 0.01);
    EXPECT_NEAR(pages.GetPage(1)->GetHeight(), 72, 0.01);

    IStream* junk = MemoryStream("not an image at all");
    EXPECT_EQ(CodeOf([&] { converter.ConvertImageStream(junk, 0, nullptr); }), kErrorBadFormat);
    junk->Release();
    EXPECT_EQ(CodeOf([&] { converter.ConvertImageStream(nullptr, 0, nullptr); }), kErrorBadPtr);
    converter.SetLeftMargin(-1);
    EXPECT_EQ(CodeOf([&] { converter.ConvertImageFile(L"C:\\no such folder\\x.png", 0, nullptr); }), kErrorBadPath);
}

TEST(Converter, TextExportWritesEveryPageFollowedByTheLineSeparator) {
    LibraryDocument document;
    AddTextPage(document, L"caf\u00E9");
    AddTextPage(document, L"second");
    IPDFConverterEx& converter = ConverterOf(document);
    converter.SetTextFormat(kTextFormatCodePage);
    converter.SetCodePage(1252);
    IStream* stream = MemoryStream();
    converter.ExportTextToStream(stream, 0, 5, nullptr);
    const std::string text = ContentOf(stream);
    EXPECT_NE(text.find("caf\xE9"), std::string::npos) << text;
    EXPECT_NE(text.find("second"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    stream->Release();

    struct Progress final : IProgress {
        void SetProgress(int percent) override { last = percent; }
        int last = -1;
    } progress;
    IStream* empty = MemoryStream();
    converter.ExportTextToStream(empty, 7, 1, &progress);
    EXPECT_EQ(ContentOf(empty), "");
    EXPECT_EQ(progress.last, 100);
    empty->Release();
    converter.SetTextFormat(kTextFormatRtf);
    EXPECT_EQ(CodeOf([&] { converter.ExportTextToStream(stream, 0, 1, nullptr); }), kErrorBadFormat);
}

TEST(Converter, PagesExportAsImagesThatGdiPlusReadsBack) {
    LibraryDocument document;
    AddTextPage(document, L"one");
    AddTextPage(document, L"two");
    IPDFConverterEx& converter = ConverterOf(document);
    converter.SetResolutionX(144);
    converter.SetResolutionY(144);
    struct Case {
        uint32_t format;
        uint32_t pixels;
        UINT frames;
    };
    for (const Case& c : {Case{kImageFormatPng, kPixels24bppRgb, 1}, Case{kImageFormatTiff, kPixels8bppPalette, 2},
                          Case{kImageFormatBmp, kPixels1bppPalette, 1}, Case{kImageFormatJpeg, kPixelsGrey, 1}}) {
        converter.SetImageFormat(c.format);
        converter.SetPixelFormat(c.pixels);
        IStream* stream = MemoryStream();
        converter.ExportImageToStream(stream, 0, 5, nullptr);
        Gdiplus::Bitmap written(stream);
        ASSERT_EQ(written.GetLastStatus(), Gdiplus::Ok) << c.format;
        // The page's size at 144 dpi, truncated.
        EXPECT_EQ(written.GetWidth(), static_cast<UINT>(document->GetPages()->GetPage(0)->GetWidth() * 2));
        EXPECT_EQ(written.GetHeight(), static_cast<UINT>(document->GetPages()->GetPage(0)->GetHeight() * 2));
        EXPECT_EQ(written.GetFrameCount(&Gdiplus::FrameDimensionPage), c.frames) << c.format;
        stream->Release();
    }
    converter.SetImageFormat(kImageFormatGif);
    converter.SetPixelFormat(kPixels32bppArgb);
    EXPECT_EQ(CodeOf([&] { converter.ExportImageToStream(MemoryStream(), 0, 1, nullptr); }), kErrorBadFormat);
    converter.SetImageFormat(kImageFormatPng);
    converter.SetPixelFormat(0);
    EXPECT_EQ(CodeOf([&] { converter.ExportImageToStream(MemoryStream(), 9, 1, nullptr); }), kErrorOutOfRange);
}

TEST(Converter, LongTwoColumnTextKeepsEveryNumberedLineOnce) {
    LibraryDocument document;
    IPDFConverterEx& converter = ConverterOf(document);
    converter.SetPageWidth(600);
    converter.SetPageHeight(800);
    converter.SetLeftMargin(50);
    converter.SetRightMargin(50);
    converter.SetTopMargin(50);
    converter.SetBottomMargin(50);
    converter.SetExtendedLayout(true);
    converter.SetColumnCount(2);
    converter.SetColumnGap(20);
    converter.SetTextFormat(kTextFormatRtf);
    constexpr int kLines = 5000;
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int line = 1; line <= kLines; ++line)
        rtf += "L" + std::to_string(line) + "x is one numbered line of the text\\par ";
    rtf += "}";
    ASSERT_GT(rtf.size(), 200000u);
    IStream* source = MemoryStream(rtf);
    const int32_t made = converter.ConvertRTFStream(source, 0, nullptr);
    source->Release();
    EXPECT_GT(made, 10);
    converter.SetTextFormat(kTextFormatUnicode);
    IStream* text = MemoryStream();
    converter.ExportTextToStream(text, 0, static_cast<uint32_t>(made), nullptr);
    const std::string bytes = ContentOf(text);
    text->Release();
    std::wstring all(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    // Extraction may split a word where the glyphs stand apart.
    std::erase(all, L' ');
    std::multiset<int> seen;
    for (size_t at = all.find(L'L'); at != std::wstring::npos; at = all.find(L'L', at + 1)) {
        const size_t end = all.find(L'x', at);
        if (end == std::wstring::npos || end - at > 6) continue;
        seen.insert(std::stoi(all.substr(at + 1, end - at - 1)));
    }
    std::vector<int> wrong;
    for (int line = 1; line <= kLines; ++line) {
        if (seen.count(line) != 1) wrong.push_back(line);
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " lines not seen once, the first " << wrong.front();
}

}  // namespace

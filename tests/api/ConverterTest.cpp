/*
 * Drives the converter both ways: images, text, RTF and metafiles become pages, and pages become
 * text, raster images or metafiles. A document has one converter whose settings stay until they
 * are set again, so a test that converts several times sets them anew between the steps; the image
 * format serves import and export alike. Results are judged by GDI+ or by command-line tools such
 * as those of Poppler and ImageMagick, working in a scratch folder. Expected sizes rest on 72
 * points to the inch: at 72 dpi a pixel is a point, and at 144 dpi a page has two pixels to the
 * point.
 */
#include <gtest/gtest.h>
#include <mvpdf/Converter.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>
#include <mvpdf/Printer.h>

#include <cstdio>
#include <set>
#include <string>

#include "api/ApiFixtures.h"
#include "support/PdfBuilder.h"
#include "support/ScratchFolder.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::CodeOf;
using Testing::ContentOf;
using Testing::LibraryDocument;
using Testing::MemoryStream;
using Testing::ScratchFolder;

// The cast is not checked at run time; it relies on the document's converter really being the
// extended one. Repeated calls reach the same object, so settings made through one reference are
// seen through the next.
IPDFConverterEx& ConverterOf(LibraryDocument& document) {
    return static_cast<IPDFConverterEx&>(*document->GetConverter());
}

/// A page with `text` drawn through the printer surface.
void AddTextPage(LibraryDocument& document, const wchar_t* text) {
    IPDFPrinter& printer = *document->GetPrinter();
    // The device context belongs to the page just begun, so the text has to be drawn before
    // EndPage finishes that page.
    HDC dc = printer.BeginPage(300, 200);
    TextOutW(dc, 20, 20, text, static_cast<int>(wcslen(text)));
    printer.EndPage(nullptr);
}

/// A file of `bitmap` written by GDI+ with the encoder of `mime`.
std::string EncodedBitmap(Gdiplus::Bitmap& bitmap, const wchar_t* mime) {
    UINT count = 0;
    UINT bytes = 0;
    // GDI+ wants the size first. The byte count covers the structures and also the strings they
    // point to, so a buffer of `count` structures would be too small.
    Gdiplus::GetImageEncodersSize(&count, &bytes);
    std::string buffer(bytes, '\0');
    // The MimeType pointers lead into `buffer`, which must therefore outlive their use in the
    // loop.
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, bytes, encoders);
    IStream* stream = MemoryStream();
    for (UINT i = 0; i < count; ++i) {
        // With no encoder for the type nothing is written, and the function returns an empty
        // string.
        if (std::wstring_view(encoders[i].MimeType) == mime) bitmap.Save(stream, &encoders[i].Clsid, nullptr);
    }
    std::string file = ContentOf(stream);
    stream->Release();
    return file;
}

TEST(Converter, StartsWithItsDefaultsAndMirrorsTheSharedSettings) {
    LibraryDocument document;
    IPDFConverterEx& converter = ConverterOf(document);
    // These expectations come before the first setter, since a setting once made stays with the
    // converter.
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
    // Windows keeps a face name in 32 characters including the terminator, which leaves 31 for the
    // name.
    converter.SetFontName(L"A name far longer than the thirty-one characters kept");
    EXPECT_EQ(std::wstring(converter.GetFontName()).size(), 31u);
    // Null is accepted and reads back as an empty string, not as a null pointer.
    converter.SetLineSeparator(nullptr);
    EXPECT_EQ(std::wstring(converter.GetLineSeparator()), L"");
}

TEST(Converter, AnImageBecomesAPageOfItsNaturalSize) {
    LibraryDocument document;
    IPDFConverterEx& converter = ConverterOf(document);
    // 600 by 300 pixels at 300 dpi are 2 by 1 inches, or 144 by 72 points.
    Gdiplus::Bitmap bitmap(600, 300, PixelFormat24bppRGB);
    bitmap.SetResolution(300, 300);
    IStream* png = MemoryStream(EncodedBitmap(bitmap, L"image/png"));
    // The converter's own resolution of 72 takes precedence over the one in the file, so 600
    // pixels make 600 points.
    EXPECT_EQ(converter.ConvertImageStream(png, 0, nullptr), 1);
    // A resolution of 0 leaves the choice to the file: 600 / 300 * 72 = 144 points. PNG stores
    // whole pixels per metre, so 300 dpi is not exact, which the tolerance allows for.
    converter.SetResolutionX(0);
    converter.SetResolutionY(0);
    // The same stream goes in a second time without being rewound here, and its page is placed at
    // index 1.
    EXPECT_EQ(converter.ConvertImageStream(png, 1, nullptr), 1);
    png->Release();
    IPages& pages = *document->GetPages();
    ASSERT_EQ(pages.GetCount(), 2u);
    EXPECT_NEAR(pages.GetPage(0)->GetWidth(), 600, 0.01);
    EXPECT_NEAR(pages.GetPage(1)->GetWidth(), 144, 0.01);
    EXPECT_NEAR(pages.GetPage(1)->GetHeight(), 72, 0.01);

    IStream* junk = MemoryStream("not an image at all");
    // The kinds of failure stay distinct: unreadable content is a bad format, a null stream a bad
    // pointer and a missing file a bad path.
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
    // In code page 1252 the accented letter is the single byte E9, which is what the search below
    // looks for.
    converter.SetTextFormat(kTextFormatCodePage);
    converter.SetCodePage(1252);
    IStream* stream = MemoryStream();
    // Five pages are asked for and two exist; the surplus is ignored without an error.
    converter.ExportTextToStream(stream, 0, 5, nullptr);
    const std::string text = ContentOf(stream);
    EXPECT_NE(text.find("caf\xE9"), std::string::npos) << text;
    EXPECT_NE(text.find("second"), std::string::npos) << text;
    // The separator also follows the last page, so the text ends with it.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    stream->Release();

    struct Progress final : IProgress {
        void SetProgress(int percent) override { last = percent; }
        // Starts at -1, so that a callback that was not called can be told from a report of 0.
        int last = -1;
    } progress;
    IStream* empty = MemoryStream();
    // Page 7 lies beyond the end. Text export then writes nothing and still reports completion
    // with 100; it does not raise.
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
    // 144 dpi is twice 72, so a page has two pixels to the point in each direction.
    converter.SetResolutionX(144);
    converter.SetResolutionY(144);
    struct Case {
        uint32_t format;
        uint32_t pixels;
        UINT frames;
    };
    // Five pages are requested from a document of two. TIFF holds several pages and gets both as
    // frames; the other formats hold one picture and get the first page.
    for (const Case& c : {Case{kImageFormatPng, kPixels24bppRgb, 1}, Case{kImageFormatTiff, kPixels8bppPalette, 2},
                          Case{kImageFormatBmp, kPixels1bppPalette, 1}, Case{kImageFormatJpeg, kPixelsGrey, 1}}) {
        converter.SetImageFormat(c.format);
        converter.SetPixelFormat(c.pixels);
        IStream* stream = MemoryStream();
        converter.ExportImageToStream(stream, 0, 5, nullptr);
        Gdiplus::Bitmap written(stream);
        // Stops here if GDI+ could not read the file, as the sizes below would mean nothing.
        ASSERT_EQ(written.GetLastStatus(), Gdiplus::Ok) << c.format;
        // The page's size at 144 dpi, truncated.
        EXPECT_EQ(written.GetWidth(), static_cast<UINT>(document->GetPages()->GetPage(0)->GetWidth() * 2));
        EXPECT_EQ(written.GetHeight(), static_cast<UINT>(document->GetPages()->GetPage(0)->GetHeight() * 2));
        EXPECT_EQ(written.GetFrameCount(&Gdiplus::FrameDimensionPage), c.frames) << c.format;
        stream->Release();
    }
    // A GIF picture uses a palette, so a 32-bit pixel format with alpha cannot go with it.
    converter.SetImageFormat(kImageFormatGif);
    converter.SetPixelFormat(kPixels32bppArgb);
    EXPECT_EQ(CodeOf([&] { converter.ExportImageToStream(MemoryStream(), 0, 1, nullptr); }), kErrorBadFormat);
    // Leaves the refused pair of formats behind, so that page 9 is what the next call refuses.
    // Image export raises for a page beyond the end, where text export writes an empty result.
    converter.SetImageFormat(kImageFormatPng);
    converter.SetPixelFormat(0);
    EXPECT_EQ(CodeOf([&] { converter.ExportImageToStream(MemoryStream(), 9, 1, nullptr); }), kErrorOutOfRange);
}

TEST(Converter, LongTwoColumnTextKeepsEveryNumberedLineOnce) {
    LibraryDocument document;
    IPDFConverterEx& converter = ConverterOf(document);
    // The margins leave 600 - 50 - 50 = 500 points of width; less the gap of 20, that makes two
    // columns of 240.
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
    // RTF gives font sizes in half points, so \fs20 is 10 points.
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    // A line starts with a marker such as L37x. The rest of the line has no capital L, so a search
    // for L finds markers and nothing else.
    for (int line = 1; line <= kLines; ++line)
        rtf += "L" + std::to_string(line) + "x is one numbered line of the text\\par ";
    rtf += "}";
    // Keeps the sample long: if the line text is ever shortened too far, the test stops here and
    // does not pass on less text.
    ASSERT_GT(rtf.size(), 200000u);
    IStream* source = MemoryStream(rtf);
    const int32_t made = converter.ConvertRTFStream(source, 0, nullptr);
    source->Release();
    // A loose lower bound, as the exact number of pages depends on the metrics of the font found.
    EXPECT_GT(made, 10);
    // Another reader judges the pages, and reads only what lies on them.
    ScratchFolder folder;
    document->SaveToFile(folder.Path("columns.pdf").c_str(), nullptr, nullptr);
    const std::string extracted = folder.Output("pdftotext -enc UTF-8 columns.pdf -");
    EXPECT_EQ(extracted.substr(0, 3), "L1x");
    // Widens byte by byte. Characters beyond ASCII would be split, but the markers are plain
    // ASCII.
    std::wstring all(extracted.begin(), extracted.end());
    // Extraction may split a word where the glyphs stand apart.
    std::erase(all, L' ');
    // A multiset keeps repeats: a line drawn twice at a column or page break counts 2, a lost one
    // 0, and both are reported.
    std::multiset<int> seen;
    for (size_t at = all.find(L'L'); at != std::wstring::npos; at = all.find(L'L', at + 1)) {
        const size_t end = all.find(L'x', at);
        // For L5000x the distance from L to x is 5, so the limit of 6 lets the longest marker
        // through. Longer stretches are skipped, as they could hold something that stoi cannot
        // read.
        if (end == std::wstring::npos || end - at > 6) continue;
        seen.insert(std::stoi(all.substr(at + 1, end - at - 1)));
    }
    std::vector<int> wrong;
    for (int line = 1; line <= kLines; ++line) {
        if (seen.count(line) != 1) wrong.push_back(line);
    }
    // The message is built on failure, when `wrong` has an element, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " lines not seen once, the first " << wrong.front();
}

/// A converter with a 300 by 200 page and 20-point margins, set to `format`.
IPDFConverterEx& TextConverter(LibraryDocument& document, uint32_t format) {
    IPDFConverterEx& converter = ConverterOf(document);
    converter.SetPageWidth(300);
    converter.SetPageHeight(200);
    // The four setters share one signature, so their member pointers fit in one list. They are
    // declared in the base interface and can be applied to the extended one.
    for (auto set : {&IPDFConverter::SetLeftMargin, &IPDFConverter::SetRightMargin, &IPDFConverter::SetTopMargin,
                     &IPDFConverter::SetBottomMargin})
        (converter.*set)(20);
    converter.SetTextFormat(format);
    return converter;
}

TEST(Converter, TextOfEveryFormatBecomesPagesOfThatText) {
    struct Case {
        uint32_t format;
        uint16_t codePage;
        std::string bytes;
    };
    // Doubling the character count to get bytes relies on wchar_t having two bytes, as on Windows.
    // The bytes carry no byte order mark.
    const std::wstring_view utf16 = L"caf\u00E9 au lait";
    const Case cases[] = {
        {kTextFormatUnicode, 0, std::string(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2)},
        {kTextFormatCodePage, 1252, "caf\xE9 au lait"},
        {kTextFormatRtf, 0, "{\\rtf1\\ansi caf\\'e9 au {\\b lait}}"},
    };
    for (const Case& c : cases) {
        LibraryDocument document;
        IPDFConverterEx& converter = TextConverter(document, c.format);
        // The Unicode and RTF cases set 0, so a code page matters just to the case that names
        // 1252.
        converter.SetCodePage(c.codePage);
        IStream* source = MemoryStream(c.bytes);
        // In spite of its name, the call takes plain text too; the text format setting tells it
        // how to read the bytes.
        EXPECT_EQ(converter.ConvertRTFStream(source, 0, nullptr), 1) << c.format;
        source->Release();
        ScratchFolder folder;
        document->SaveToFile(folder.Path("text.pdf").c_str(), nullptr, nullptr);
        // Three encodings must yield the same UTF-8 line. Taking the first line drops the form
        // feed that pdftotext puts at the end of a page.
        EXPECT_EQ(folder.Output("pdftotext -enc UTF-8 text.pdf - | head -n 1"), "caf\xC3\xA9 au lait\n") << c.format;
    }
}

// Text shows in the font, weight and alignment of the settings; RTF keeps the formats it brings.
TEST(Converter, TextTakesTheFontAndParagraphOfTheSettings) {
    const std::wstring_view utf16 = L"middle";
    struct Case {
        uint32_t format;
        std::string bytes;
        // Font names as pdffonts lists them, sorted. They rest on Courier New being replaced by
        // Liberation Mono where the tests run.
        const char* fonts;
    };
    const Case cases[] = {
        {kTextFormatUnicode, std::string(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2),
         "LiberationMono\n"},
        {kTextFormatRtf, "{\\rtf1\\ansi middle {\\b bold}}", "LiberationMono\nLiberationMono-Bold\n"},
    };
    for (const Case& c : cases) {
        LibraryDocument document;
        IPDFConverterEx& converter = TextConverter(document, c.format);
        converter.SetFontName(L"Courier New");
        converter.SetFontSize(16);
        converter.SetAlignment(kParagraphCentre);
        IStream* source = MemoryStream(c.bytes);
        EXPECT_EQ(converter.ConvertRTFStream(source, 0, nullptr), 1) << c.format;
        source->Release();
        ScratchFolder folder;
        document->SaveToFile(folder.Path("text.pdf").c_str(), nullptr, nullptr);
        // Skips the two header lines, keeps the name column and sorts it, so the order in which
        // the fonts are listed does not matter.
        EXPECT_EQ(folder.Output("pdffonts text.pdf | tail -n +3 | cut -d' ' -f1 | sort"), c.fonts) << c.format;
        // The position is measured for the plain text alone, whose one word makes the result
        // simple to state.
        if (c.format != kTextFormatUnicode) continue;
        // The word's middle is the middle of the page.
        const std::string middle = folder.Output(
            "pdftotext -bbox text.pdf - | sed -n 's/.*xMin=\"\\([0-9.]*\\)\".*xMax=\"\\([0-9.]*\\)\".*/\\1 \\2/p'");
        // Equal margins of 20 on a page of 300 put the centre at 20 + 260 / 2 = 150. The tolerance
        // of 3 leaves room for rounding and for the space around the glyphs.
        double left = 0;
        double right = 0;
        ASSERT_EQ(std::sscanf(middle.c_str(), "%lf %lf", &left, &right), 2) << middle;
        EXPECT_NEAR((left + right) / 2, 150, 3) << middle;
    }
}

TEST(Converter, AnEmptyTextMakesOnePageAndReportsOnlyItsEnd) {
    LibraryDocument document;
    IPDFConverterEx& converter = TextConverter(document, kTextFormatUnicode);
    struct Progress final : IProgress {
        void SetProgress(int percent) override { reports.push_back(percent); }
        // Keeps the whole sequence, so a report ahead of the final one fails the comparison too.
        std::vector<int> reports;
    } progress;
    IStream* source = MemoryStream();
    EXPECT_EQ(converter.ConvertRTFStream(source, 0, &progress), 1);
    source->Release();
    EXPECT_EQ(progress.reports, std::vector<int>{100});
    // The page takes its width from the settings, since there is no text to measure.
    EXPECT_NEAR(document->GetPages()->GetPage(0)->GetWidth(), 300, 0.01);
}

// Without a background the page keeps nothing of the control's own white; with one, the whole page shows it.
TEST(Converter, TextPagesShowTheirBackgroundOrNone) {
    ScratchFolder folder;
    // The second value is red, with the red part in the low byte.
    for (const uint32_t background : {kNoBackgroundColor, 0x0000FFu}) {
        LibraryDocument document;
        IPDFConverterEx& converter = TextConverter(document, kTextFormatCodePage);
        converter.SetBackgroundColor(background);
        IStream* source = MemoryStream("some text");
        ASSERT_EQ(converter.ConvertRTFStream(source, 0, nullptr), 1);
        source->Release();
        const std::string name = background == kNoBackgroundColor ? "clear" : "red";
        document->SaveToFile(folder.Path(name + ".pdf").c_str(), nullptr, nullptr);
        // At 72 dpi a pixel is a point, so the pixel positions below can be read as page
        // coordinates. The transparent output leaves unpainted areas with an alpha of 0.
        folder.Output("pdftocairo -png -transp -singlefile -r 72 " + name + ".pdf " + name);
        // The corner, inside the margins, and the middle of the text's line beyond its end.
        const std::string seen = folder.Output("convert " + name +
                                               ".png -format '%[fx:int(255*p{5,5}.a)] %[fx:int(255*p{5,5}.r)] "
                                               "%[fx:int(255*p{250,30}.a)] %[fx:int(255*p{250,30}.r)]' info:");
        // The numbers are alpha and red at the first spot, then alpha and red at the second. A
        // page without background gives 0 for the lot, as no white may be painted behind the text.
        EXPECT_EQ(seen, background == kNoBackgroundColor ? "0 0 0 0" : "255 255 255 255") << background;
    }
}

}  // namespace

namespace {

/// Each raster format written by the converter is read back by a reader that is not ours.
TEST(Converter, RasterExportsAreReadByOtherTools) {
    LibraryDocument document;
    AddTextPage(document, L"judged");
    IPDFConverterEx& converter = ConverterOf(document);
    converter.SetResolutionX(144);
    converter.SetResolutionY(144);
    // Truncated in the same way as the exporter does it, so the numbers can be compared exactly as
    // text.
    const auto width = static_cast<int>(document->GetPages()->GetPage(0)->GetWidth() * 2);
    const auto height = static_cast<int>(document->GetPages()->GetPage(0)->GetHeight() * 2);
    struct Case {
        uint32_t format;
        const char* name;
        /// Makes a file that ImageMagick reads, where it reads the written one only through the codec's own tool.
        const char* decode;
    };
    const Case cases[] = {
        {kImageFormatBmp, "out.bmp", nullptr},
        {kImageFormatGif, "out.gif", nullptr},
        {kImageFormatJpeg, "out.jpg", nullptr},
        {kImageFormatPng, "out.png", nullptr},
        {kImageFormatTiff, "out.tif", nullptr},
        {kImageFormatTga, "out.tga", nullptr},
        {kImageFormatJpeg2000, "out.jp2", "opj_decompress -quiet -i out.jp2 -o decoded.png"},
        {kImageFormatJpegXr, "out.jxr", "JxrDecApp -i out.jxr -o decoded.bmp"},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        converter.SetImageFormat(c.format);
        converter.ExportImageToFile(folder.Path(c.name).c_str(), 0, 1, nullptr);
        // The file to be examined: the export itself, or for JPEG 2000 and JPEG XR what the
        // codec's tool decodes from it.
        std::string judged = c.name;
        if (c.decode) {
            folder.Output(c.decode);
            judged = c.format == kImageFormatJpeg2000 ? "decoded.png" : "decoded.bmp";
        }
        EXPECT_EQ(folder.Output("identify -format '%w %h' " + judged),
                  std::to_string(width) + " " + std::to_string(height))
            << c.name;
        // The page's white and its black text both come through.
        EXPECT_EQ(folder.Output("convert " + judged +
                                " -format '%[fx:maxima.intensity>0.9] %[fx:minima.intensity<0.3]' info:"),
                  "1 1")
            << c.name;
    }
}

// With the settings as they are at first, a picture without alpha shows the page on white, with its thin stems, and
// smooth: a black hairline a third of a pixel high, and a diagonal edge.
TEST(Converter, ExportsWithTheFirstSettingsAreSmoothPagesOnWhite) {
    LibraryDocument document;
    // The hairline covers y from 10 to 10.3 on a page 100 points high. Seen from the top that is
    // 89.7 to 90, so it falls in pixel row 89 and covers about a third of it.
    document.Open(Testing::PdfBuilder::OnePage("0 0 0 rg 10 10 80 0.3 re f 10 30 m 90 50 l 90 30 l f", "",
                                               "/MediaBox [0 0 100 100]")
                      .Build());
    ScratchFolder folder;
    ConverterOf(document).ExportImageToFile(folder.Path("page.png").c_str(), 0, 1, nullptr);
    // The corner, the hairline, and the number of greys.
    EXPECT_EQ(folder.Output("convert page.png -format '%[fx:int(255*p{2,2}.r)] %[fx:p{50,89}.r<0.85]' info:"), "255 1");
    // Without smoothing, the slanted edge would give black and white alone. More than four colours
    // show that partly covered pixels got shades between.
    EXPECT_GT(std::stoi(folder.Output("convert page.png -format '%k' info:")), 4);
}

/// The depths of exported images, as their files' headers give them and ImageMagick reads them.
TEST(Converter, ExportedDepthsAreTheFilesDepths) {
    LibraryDocument document;
    AddTextPage(document, L"depths");
    IPDFConverterEx& converter = ConverterOf(document);
    struct Case {
        uint32_t format;
        uint32_t pixels;
        const char* name;
        /// Prints what the file holds.
        const char* read;
        // What the command must print once its spacing has been evened out.
        const char* seen;
    };
    // The offsets follow the file layouts. In a BMP, 14 bytes of file header and 14 of the next
    // header lead to the bit count at 28, with the low half of the compression at 30. In a PNG, 8
    // bytes of signature, 8 of chunk length and type, and 8 of width and height lead to the bit
    // depth at 24 and the colour type at 25.
    const Case cases[] = {
        // The bits a pixel and the compression of the bitmap header. (Wine's encoder writes 5-6-5 as 24 bits.)
        {kImageFormatBmp, kPixels16bppRgb555, "555.bmp", "od -An -tu2 -j28 -N4 555.bmp", "16 0"},
        // The bit depth and colour type of the image header: a palette.
        {kImageFormatPng, kPixels4bppPalette, "16.png", "od -An -tu1 -j24 -N2 16.png", "4 3"},
        {kImageFormatTiff, kPixels1bppPalette, "2.tif", "identify -format '%z %[type]' 2.tif", "1 Palette"},
        {kImageFormatTga, kPixels32bppArgb, "argb.tga", "identify -format '%z %[channels]' argb.tga", "8 srgba"},
        {kImageFormatJpeg2000, kPixelsGrey, "grey.jp2", "identify -format '%[channels]' grey.jp2", "gray"},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        converter.SetImageFormat(c.format);
        converter.SetPixelFormat(c.pixels);
        converter.ExportImageToFile(folder.Path(c.name).c_str(), 0, 1, nullptr);
        // xargs with echo joins the output into one line with single spaces and no newline, which
        // removes the padding that od adds.
        EXPECT_EQ(folder.Output(std::string(c.read) + " | xargs echo -n"), c.seen) << c.name;
    }
}

/// Files that ImageMagick writes become pages of their size, through GDI+ or the library's own readers.
TEST(Converter, ImageFilesOfOtherToolsBecomePages) {
    struct Case {
        const char* name;
        // Set before the import. The PNG and GIF cases name BMP here, so for those files the
        // setting need not match the content.
        uint32_t format;
        /// Makes the file where ImageMagick does not write the format: from its picture, by the codec's own tool.
        const char* make;
    };
    const Case cases[] = {
        {"in.png", kImageFormatBmp, nullptr},
        {"in.tga", kImageFormatTga, nullptr},
        {"in.pcx", kImageFormatPcx, nullptr},
        {"in.jp2", kImageFormatJpeg2000, nullptr},
        {"in.gif", kImageFormatBmp, nullptr},
        {"in.jxr", kImageFormatJpegXr,
         "convert -size 30x20 xc:red -type truecolor BMP3:red.bmp && JxrEncApp -i red.bmp -o in.jxr -q 1"},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        // At 72 pixels per inch, 30 by 20 pixels come to 30 by 20 points.
        folder.Output(c.make ? std::string(c.make)
                             : std::string("convert -size 30x20 xc:red -density 72 -units PixelsPerInch ") + c.name);
        LibraryDocument document;
        IPDFConverterEx& converter = ConverterOf(document);
        converter.SetImageFormat(c.format);
        ASSERT_EQ(converter.ConvertImageFile(folder.Path(c.name).c_str(), 0, nullptr), 1) << c.name;
        IPage& page = *document->GetPages()->GetPage(0);
        EXPECT_NEAR(page.GetWidth(), 30, 0.01) << c.name;
        EXPECT_NEAR(page.GetHeight(), 20, 0.01) << c.name;
        // The import left its own format in the setting that the export reads, so it has to be
        // changed before a PNG can be written.
        converter.SetImageFormat(kImageFormatPng);
        converter.ExportImageToFile(folder.Path("page.png").c_str(), 0, 1, nullptr);
        // Pixel 15,10 is the middle of the picture; red at 255 and green at 0 show that the
        // channels were not swapped.
        EXPECT_EQ(folder.Output("convert page.png -format '%[fx:int(255*p{15,10}.r)] %[fx:int(255*p{15,10}.g)]' info:"),
                  "255 0")
            << c.name;
    }
    // A three-page TIFF makes three pages.
    folder.Output("convert -size 10x10 xc:red xc:green xc:blue pages.tif");
    LibraryDocument document;
    // The result is the number of pages made, one for each frame of the file.
    EXPECT_EQ(ConverterOf(document).ConvertImageFile(folder.Path("pages.tif").c_str(), 0, nullptr), 3);
}

// An enhanced metafile becomes a page that draws it, as a form rather than pixels.
TEST(Converter, AMetafileBecomesAPageThatDrawsIt) {
    // The frame is in hundredths of a millimetre: 100 by 50 mm.
    const RECT frame{0, 0, 10000, 5000};
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(dc, red);
    Rectangle(dc, 20, 20, 200, 100);
    // Closing the metafile ends its device context. The brush is still selected there until then,
    // so it is deleted afterwards.
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    DeleteObject(red);
    // The first call, without a buffer, returns the size; the second fills the string.
    std::string bits(GetEnhMetaFileBits(metafile, 0, nullptr), '\0');
    GetEnhMetaFileBits(metafile, static_cast<UINT>(bits.size()), reinterpret_cast<BYTE*>(bits.data()));
    // The bytes have been copied, so the handle can go before the conversion starts.
    DeleteEnhMetaFile(metafile);
    IStream* source = MemoryStream(bits);
    LibraryDocument document;
    EXPECT_EQ(ConverterOf(document).ConvertImageStream(source, 0, nullptr), 1);
    source->Release();
    ScratchFolder folder;
    document->SaveToFile(folder.Path("emf.pdf").c_str(), nullptr, nullptr);
    // pdfimages prints two header lines; zero lines after them mean that the page holds no raster
    // image.
    EXPECT_EQ(folder.Output("pdfimages -list emf.pdf | tail -n +3 | wc -l"), "0\n");
    folder.Output("pdftoppm -r 72 -png -singlefile emf.pdf emf");
    // Inside the rectangle, and beside it.
    EXPECT_EQ(folder.Output("convert emf.png -format '%[fx:p{100,60}.r>0.9 && p{100,60}.g<0.1] %[fx:p{300,60}.g>0.9]' "
                            "info:"),
              "1 1");
}

// A JPEG file goes into the document as it is.
TEST(Converter, AJpegComesOutOfTheDocumentByteForByte) {
    ScratchFolder folder;
    folder.Output("convert -size 40x30 gradient:red-blue -quality 80 in.jpg");
    LibraryDocument document;
    ASSERT_EQ(ConverterOf(document).ConvertImageFile(folder.Path("in.jpg").c_str(), 0, nullptr), 1);
    document->SaveToFile(folder.Path("out.pdf").c_str(), nullptr, nullptr);
    // With -j the JPEG data is written out as it is stored, so cmp succeeds only if the import did
    // not encode the picture again.
    folder.Output("pdfimages -j out.pdf image");
    EXPECT_EQ(folder.Run("cmp in.jpg image-000.jpg").exitCode, 0);

    // A CMYK file goes in through its pixels rather than as it is, and shows its colours: red at the top, blue
    // at the bottom.
    folder.Output("convert -size 40x30 gradient:red-blue -colorspace CMYK -quality 80 cmyk.jpg");
    LibraryDocument cmyk;
    ASSERT_EQ(ConverterOf(cmyk).ConvertImageFile(folder.Path("cmyk.jpg").c_str(), 0, nullptr), 1);
    cmyk->SaveToFile(folder.Path("cmyk.pdf").c_str(), nullptr, nullptr);
    // The document holds one picture, so the last line of the list describes it; its colour column
    // must not say cmyk.
    const std::string listed = folder.Output("pdfimages -list cmyk.pdf | tail -n 1");
    EXPECT_EQ(listed.find("cmyk"), std::string::npos) << listed;
    folder.Output("pdftoppm -r 72 -png -singlefile cmyk.pdf cmyk");
    // Rows 1 and 28 of 30 lie near the two ends of the gradient. The limits are wide because the
    // colour conversion and the JPEG compression both shift the values.
    EXPECT_EQ(folder.Output("convert cmyk.png -format '%[fx:p{20,1}.r>0.8] %[fx:p{20,1}.b<0.2] %[fx:p{20,28}.r<0.2] "
                            "%[fx:p{20,28}.b>0.8]' info:"),
              "1 1 1 1");
}

/// The metafiles that the callback delivers: three, from index 1.
HENHMETAFILE gDelivered[3];

// The exporter asks for index 1, 2, 3 and so on, and a result of 0 ends the series: here index 4
// is the first one refused. The handle is lent, not given away, and the test deletes it later. The
// calling convention has to match the callback type.
int __stdcall DeliverMetafile(uint32_t index, HENHMETAFILE__** metafile) {
    if (index < 1 || index > 3) return 0;
    *metafile = gDelivered[index - 1];
    return 1;
}

TEST(Converter, MetafilesFromACallbackBecomeTiffPagesDirectlyOrThroughPdf) {
    for (HENHMETAFILE& metafile : gDelivered) {
        const RECT frame{0, 0, 5000, 2500};
        HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
        Rectangle(dc, 10, 10, 100, 50);
        metafile = CloseEnhMetaFile(dc);
    }
    LibraryDocument document;
    IPDFConverterEx& converter = ConverterOf(document);
    converter.SetImageFormat(kImageFormatTiff);
    for (const uint32_t route : {kMetafileDirect, kMetafileThroughPdf, kMetafileThroughEmfPlus}) {
        // For metafile exports this setting carries the route by which they are drawn, in place of
        // a pixel depth.
        converter.SetPixelFormat(route);
        IStream* stream = MemoryStream();
        // No single metafile is passed, so the callback is the source.
        converter.ExportMetafilesToStream(stream, nullptr, DeliverMetafile, nullptr);
        Gdiplus::Bitmap written(stream);
        ASSERT_EQ(written.GetLastStatus(), Gdiplus::Ok) << route;
        // The three routes differ in how they draw, but each must give one TIFF page for each
        // delivered metafile.
        EXPECT_EQ(written.GetFrameCount(&Gdiplus::FrameDimensionPage), 3u) << route;
        stream->Release();
    }
    // The caller's metafiles stay valid.
    for (HENHMETAFILE metafile : gDelivered) {
        // GDI returns 0 bytes for a handle that is no longer valid, so an exporter that deleted
        // the handles would be noticed here.
        EXPECT_GT(GetEnhMetaFileBits(metafile, 0, nullptr), 0u);
        DeleteEnhMetaFile(metafile);
    }
}

/// Metafiles come out as Wine's GDI+ records them; the frames at least are checked.
TEST(Converter, MetafileExportsHaveThePageSize) {
    LibraryDocument document;
    AddTextPage(document, L"recorded");
    IPDFConverterEx& converter = ConverterOf(document);
    for (const uint32_t format : {kImageFormatEmf, kImageFormatEmfPlus, kImageFormatEmfPlusDual}) {
        converter.SetImageFormat(format);
        IStream* stream = MemoryStream();
        converter.ExportImageToStream(stream, 0, 1, nullptr);
        const std::string bytes = ContentOf(stream);
        stream->Release();
        // Builds a handle from a copy of the bytes, and returns null if they are not an enhanced
        // metafile.
        HENHMETAFILE metafile =
            SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data()));
        ASSERT_NE(metafile, nullptr) << format;
        ENHMETAHEADER header{};
        GetEnhMetaFileHeader(metafile, sizeof(header), &header);
        // The frame is the page's pixels at the export resolution, on a device of the screen's size.
        const HDC screen = GetDC(nullptr);
        // Pixels become hundredths of a millimetre through the screen's size. For example, on a
        // screen 1024 pixels and 271 mm wide, 300 pixels give 300 * 100 * 271 / 1024, about 7939.
        // The page is 300 points wide and the resolution still 72, hence 300 pixels. The tolerance
        // of 60 is 0.6 mm.
        const double expected = 300.0 * 100 * GetDeviceCaps(screen, HORZSIZE) / GetDeviceCaps(screen, HORZRES);
        ReleaseDC(nullptr, screen);
        EXPECT_NEAR(header.rclFrame.right - header.rclFrame.left, expected, 60) << format;
        // A metafile becomes a raster image at the export resolution.
        converter.SetImageFormat(kImageFormatPng);
        IStream* png = MemoryStream();
        // Here the handle is the source and there is no callback, the reverse of the callback test
        // above.
        converter.ExportMetafilesToStream(png, metafile, nullptr, nullptr);
        Gdiplus::Bitmap picture(png);
        EXPECT_EQ(picture.GetLastStatus(), Gdiplus::Ok);
        EXPECT_GT(picture.GetWidth(), 0u);
        png->Release();
        // Deleted after the second export, which still draws from it.
        DeleteEnhMetaFile(metafile);
    }
    converter.SetImageFormat(kImageFormatWmf);
    IStream* wmf = MemoryStream();
    converter.ExportImageToStream(wmf, 0, 1, nullptr);
    const std::string bits = ContentOf(wmf);
    wmf->Release();
    // Gives null for bytes that are not a standard Windows metafile, so a handle shows that the
    // export has that form.
    HMETAFILE windows = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), reinterpret_cast<const BYTE*>(bits.data()));
    EXPECT_NE(windows, nullptr);
    DeleteMetaFile(windows);
    // With neither a metafile nor a callback there is nothing to export.
    EXPECT_EQ(CodeOf([&] { converter.ExportMetafilesToStream(MemoryStream(), nullptr, nullptr, nullptr); }),
              kErrorBadHandle);
}

// A host that releases the converter anyway must not leave the document holding a freed one.
TEST(Converter, ReleasedByTheHostItStaysTheDocuments) {
    {
        // The inner block ends the document's life within the test, so its clean-up runs here
        // after the host's Release.
        LibraryDocument document;
        IPDFConverterEx& converter = ConverterOf(document);
        converter.SetPageWidth(300);
        converter.Release();
        // The same address and the width set earlier show that Release neither replaced nor reset
        // the converter.
        EXPECT_EQ(&ConverterOf(document), &converter);
        EXPECT_EQ(converter.GetPageWidth(), 300);
    }
}

// The browser control here has no HTML engine: the conversion makes nothing, promptly, rather than waiting.
TEST(Converter, HtmlWithoutABrowserEngineMakesNoPage) {
    LibraryDocument document;
    IPDFConverterEx& converter = ConverterOf(document);
    // The text format is still the Unicode one from the start, and a conversion from HTML needs
    // the HTML format.
    EXPECT_EQ(CodeOf([&] { converter.ConvertHTML(L"about:blank", 0, nullptr, nullptr); }), kErrorBadFormat);
    converter.SetTextFormat(kTextFormatHtml);
    // The format now fits, but the page size is still 0, so the range check is what refuses the
    // call.
    EXPECT_EQ(CodeOf([&] { converter.ConvertHTML(L"about:blank", 0, nullptr, nullptr); }), kErrorOutOfRange);
    converter.SetPageWidth(612);
    converter.SetPageHeight(792);
    // With a valid page size the negative overlap remains as the one value out of range.
    converter.SetHTMLPageOverlap(-1);
    EXPECT_EQ(CodeOf([&] { converter.ConvertHTML(L"about:blank", 0, nullptr, nullptr); }), kErrorOutOfRange);
    converter.SetHTMLPageOverlap(0);
    // The settings pass now, so the call gets as far as the browser control and reports zero pages
    // without raising an error.
    EXPECT_EQ(converter.ConvertHTML(L"about:blank", 0, nullptr, nullptr), 0);
    EXPECT_EQ(converter.ConvertRTFFile(L"page.html", 0, nullptr), 0);
    // The failed attempts must not leave an empty page behind.
    EXPECT_EQ(document->GetPages()->GetCount(), 0u);
}

// With no source manager, source or device of that name, the scanners are not open.
TEST(Scanners, ThatAreNotThereRaiseInvalidUse) {
    LibraryDocument document;
    // The cast gives the null the same type as the literals, without which the type of the braced
    // list could not be deduced. A null name counts as a scanner that is not there and gives the
    // same error as an unknown name.
    for (const wchar_t* name : {L"No such scanner", L"", static_cast<const wchar_t*>(nullptr)}) {
        EXPECT_EQ(CodeOf([&] { document->GetTwainScanner(name); }), kErrorInvalidUse);
        EXPECT_EQ(CodeOf([&] { document->GetWiaScanner(name); }), kErrorInvalidUse);
    }
}

}  // namespace

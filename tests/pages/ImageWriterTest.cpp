/*
 * Saves one-page documents with a single image and checks how the image is stored in the result. A
 * test first sets the output options or replaces the image's bitmap, then saves to a string, and
 * Saved reopens that string to expose the filter, colour space and pixels. Lossy output is judged
 * by the hue of its columns, lossless output by exact samples. Some tests also run the
 * command-line tools pdfimages and qpdf on the saved file, so these must be installed.
 */
#include <gmock/gmock.h>

#include <mvpdf/engine/FormatInfo.h>

#include <array>
#include <string>
#include <vector>

#include "content/colour/ColorTypes.h"
#include "document/FormatInfo.h"
#include "document/Settings.h"
#include "objects/Objects.h"
#include "objects/filters/Encoders.h"
#include "pages/Image.h"
#include "pages/Page.h"
#include "platform/GdiPlus.h"
#include "render/bitmap/BitmapData.h"
#include "support/Documents.h"
#include "support/Pnm.h"
#include "support/ScratchFolder.h"

namespace Testing {
namespace {

using namespace PDF;
using namespace DOM::Tools;
using testing::HasSubstr;
using testing::Not;

/// Four by two pixels: two red columns, then two blue.
std::string RedThenBlue() {
    // The explicit length of 12 (four pixels of three bytes) is needed because the literal
    // contains zero bytes; without it the string would end after the first \xFF.
    std::string samples;
    for (int y = 0; y < 2; ++y)
        samples += std::string("\xFF\0\0\xFF\0\0\0\0\xFF\0\0\xFF", 12);
    return samples;
}

// Expects 4 by 2 pixels of three components, 24 bytes in all. Finish has to run before the bytes
// are taken, and they are copied because the stream ends with this function.
std::string JpegOf(const std::string& samples, int quality) {
    CMemoryStream encoded;
    DOM::Tools::CDCTEncoder encoder(encoded, 4, 2, 3, quality);
    encoder.WriteBytes(ToBytes(samples));
    encoder.Finish();
    const ByteSpan bytes = encoded.GetBytes();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

/// A page that shows the image as /Im, object 5; `more` adds objects from 6 on.
PdfBuilder PageWithImage(const std::string& entries, const std::string& data) {
    return PdfBuilder::OnePage("/Im Do", "/XObject << /Im 5 0 R >>").Stream(5, "/Subtype /Image " + entries, data);
}

// Names no filter, so the data passed along with it is stored as raw samples.
const std::string kFlateRgb = "/Width 4 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8";

std::string SaveToText(CPDFDocument& document) {
    CMemoryStream output;
    document.SaveDocument(output, nullptr, FileKind::Pdf);
    return {reinterpret_cast<const char*>(output.GetBytes().data()), output.GetBytes().size()};
}

/// Whether a colour is clearly red or blue, as lossy codecs and colour conversions leave them.
char Hue(Argb color) {
    // A colour that fits neither range becomes '?', which makes the comparison with "rrbb" fail
    // and shows the column at fault.
    if (RedOf(color) > 180 && BlueOf(color) < 90) return 'r';
    if (BlueOf(color) > 150 && RedOf(color) < 90) return 'b';
    return '?';
}

/// The saved file, reopened, with its image.
struct Saved {
    explicit Saved(std::string text)
        : file(std::move(text)),
          document(OpenDocument(file)),
          image(As<CPDFImage>(document->GetPageAt(0)->GetResource(ResourceCategory::XObject, "Im"))) {}

    std::string Filter() const { return std::string(image->GetDictionary().GetNameOr("Filter")); }
    std::string ColorSpace() const { return std::string(image->GetDictionary().GetNameOr("ColorSpace")); }
    /// The hue of each column of the first row.
    std::string Hues() const {
        // ReadColors takes a column, a row and a span to fill; the span's length, here the full
        // width, sets how many pixels are read.
        const auto pixels = image->GetPixelSource();
        std::string hues;
        std::vector<Argb> row(pixels->GetSize().width);
        pixels->ReadColors(0, 0, row);
        for (const Argb color : row)
            hues += Hue(color);
        return hues;
    }

    // Members are initialised in the order of their declaration, so `file` must come before
    // `document`, which is opened from it, and `document` before `image`, which is looked up in
    // it.
    std::string file;
    std::unique_ptr<CPDFDocument> document;
    // Borrowed from the document, so it must not be used after this object is gone.
    CPDFImage* image;
};

struct SaveCase {
    const char* what;
    // The low digits choose the codec and 0x10000 asks for CMYK: 5 gives a JPEG in DeviceRGB,
    // 0x10005 one in DeviceCMYK.
    uint32_t compression;
    int quality;
    uint32_t version;
    const char* filter;
    const char* colorSpace;
};

TEST(ImageWriter, ReencodesAndConvertsToWhatTheDocumentAsks) {
    // The last two cases ask for codecs newer than the file's version. JPEG 2000 needs PDF 1.5 and
    // falls back to JPEG; JBIG2 needs 1.4 and falls back to Flate.
    const SaveCase cases[] = {
        {"JPEG", 5, 80, PDFQUORVEL::kVersion1_7, "DCTDecode", "DeviceRGB"},
        {"JPEG in CMYK", 0x10005, 80, PDFQUORVEL::kVersion1_7, "DCTDecode", "DeviceCMYK"},
        {"Flate in CMYK", 0x10003, 100, PDFQUORVEL::kVersion1_7, "FlateDecode", "DeviceCMYK"},
        {"run lengths", 2, 100, PDFQUORVEL::kVersion1_7, "RunLengthDecode", "DeviceRGB"},
        {"JPEG 2000 before 1.5", 6, 100, PDFQUORVEL::kVersion1_4, "DCTDecode", "DeviceRGB"},
        {"JBIG2 before 1.4", 8, 100, PDFQUORVEL::kVersion1_3, "FlateDecode", "DeviceRGB"},
    };
    for (const SaveCase& test : cases) {
        SCOPED_TRACE(test.what);
        const auto document = OpenDocument(PageWithImage(kFlateRgb, RedThenBlue()));
        // Settings and version take effect during the save, so they must be set before SaveToText.
        document->GetSettings().imageOutput.compression = test.compression;
        document->GetSettings().imageOutput.quality = test.quality;
        document->GetFormat().SetVersion(test.version);
        const Saved saved(SaveToText(*document));
        ASSERT_TRUE(saved.image);
        EXPECT_EQ(saved.Filter(), test.filter);
        EXPECT_EQ(saved.ColorSpace(), test.colorSpace);
        EXPECT_EQ(saved.Hues(), "rrbb");
        // This key must not end up in the saved file.
        EXPECT_THAT(saved.file, Not(HasSubstr("mvColorSpace")));
    }
}

TEST(ImageWriter, DownsamplesToTheLargestSideOrTheFactor) {
    // Each row holds the largest side, the factor and the expected width and height for the 4 by 2
    // image. A side of 2 halves it, and so does a factor of 0.5 when the side is 0. A side of 8
    // doesn't enlarge it, and a factor of 0.1 would give 0.4 by 0.2 but stops at one pixel each
    // way.
    for (const auto& [largestSide, scale, width, height] :
         {std::array{2.0, 1.0, 2.0, 1.0}, {0, 0.5, 2, 1}, {8, 1, 4, 2}, {0, 0.1, 1, 1}}) {
        const auto document = OpenDocument(PageWithImage(kFlateRgb, RedThenBlue()));
        ImageOutputSettings& output = document->GetSettings().imageOutput;
        output.resample = true;
        output.largestSide = static_cast<uint32_t>(largestSide);
        output.scale = scale;
        const Saved saved(SaveToText(*document));
        EXPECT_EQ(saved.image->GetWidth(), width) << largestSide << " " << scale;
        EXPECT_EQ(saved.image->GetHeight(), height) << largestSide << " " << scale;
    }
}

TEST(ImageWriter, DecodesAJpegAgainForALowerQualityAndKeepsItOtherwise) {
    // Stored at quality 100. Asking for 100 again must copy these bytes verbatim, so they can be
    // found in the saved file; asking for 20 must encode the pixels anew.
    const std::string stored = JpegOf(RedThenBlue(), 100);
    const std::string jpeg = "/Width 4 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode";
    for (const int quality : {100, 20}) {
        const auto document = OpenDocument(PageWithImage(jpeg, stored));
        document->GetSettings().imageOutput.compression = 5;
        document->GetSettings().imageOutput.quality = quality;
        const Saved saved(SaveToText(*document));
        EXPECT_EQ(saved.Filter(), "DCTDecode");
        EXPECT_EQ(saved.file.find(stored) != std::string::npos, quality == 100) << quality;
        EXPECT_EQ(saved.Hues(), "rrbb");
    }
}

struct BitmapCase {
    const char* what;
    /// The colour of pixel `i`, counted row by row.
    Argb (*color)(uint32_t i);
    /// The colour space that pdfimages lists for the saved image.
    const char* space;
};

TEST(ImageWriter, BitmapsComeOutOfPdfimagesPixelForPixel) {
    // Few colours become a palette, grey ones DeviceGray and many colours DeviceRGB; pdfimages writes all three as
    // colour maps.
    const BitmapCase cases[] = {
        {"three colours",
         [](uint32_t i) {
             return std::array<Argb, 3>{0xFF0000, 0x00FF00, 0x123456}[i % 3];
         },
         "index"},
        {"grey levels", [](uint32_t i) { return (i % 256) * 0x010101; }, "gray"},
        {"many colours", [](uint32_t i) { return (i * 2654435761u) & kColorMask; }, "rgb"},
    };
    // Declared before the bitmaps so that it is destroyed after them; GDI+ objects must not
    // outlive the session.
    const Win::GdiPlusSession gdiPlus;
    // A row takes 37 * 3 = 111 bytes, which GDI+ pads to 112, so a writer that copied the padding
    // would shift the later rows. The 37 * 19 = 703 pixels also leave room for more colours than
    // the 256 entries of an 8-bit palette.
    constexpr uint32_t kWidth = 37;
    constexpr uint32_t kHeight = 19;
    for (const BitmapCase& test : cases) {
        SCOPED_TRACE(test.what);
        Gdiplus::Bitmap bitmap(kWidth, kHeight, PixelFormat24bppRGB);
        std::string expected;
        for (uint32_t i = 0; i < kWidth * kHeight; ++i) {
            // The cases give only red, green and blue. Full alpha is added for the bitmap, so no
            // soft mask comes into play.
            const Argb color = test.color(i);
            bitmap.SetPixel(static_cast<INT>(i % kWidth), static_cast<INT>(i / kWidth),
                            Gdiplus::Color(0xFF000000 | color));
            // Appends a list of characters and not a C string, so zero samples are kept.
            expected +=
                {static_cast<char>(RedOf(color)), static_cast<char>(GreenOf(color)), static_cast<char>(BlueOf(color))};
        }
        const auto document = OpenDocument(PageWithImage(kFlateRgb, RedThenBlue()));
        auto* image = As<CPDFImage>(document->GetPageAt(0)->GetResource(ResourceCategory::XObject, "Im"));
        ASSERT_TRUE(image);
        // Replaces the 4 by 2 image, pixels and dimensions alike, with the 37 by 19 bitmap.
        ASSERT_TRUE(image->SetBitmap(bitmap));

        const ScratchFolder folder;
        folder.Write("a.pdf", SaveToText(*document));
        // The spaces on both sides make the name match a whole column of the listing and not part
        // of another word.
        EXPECT_THAT(folder.Output("pdfimages -list a.pdf"), HasSubstr(std::string(" ") + test.space + " "));
        folder.Output("pdfimages a.pdf image");
        // Compared inside EXPECT_TRUE, so a mismatch doesn't print 2109 raw bytes.
        EXPECT_TRUE(PnmSamples(folder.Read("image-000.ppm")) == expected);
    }
}

TEST(ImageWriter, PdfAWritesSoftMasksAsImageMasksAndReencodesTheImagesThatHadThem) {
    const ScratchFolder folder;
    const std::string stored = JpegOf(RedThenBlue(), 60);
    // The soft mask shows the two red columns and hides the two blue ones. It holds only the
    // values 0xFF and 0, which a one-bit mask can express.
    const auto document = OpenDocument(
        PageWithImage("/Width 4 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /SMask 6 0 R",
                      stored)
            .Stream(6, "/Subtype /Image /Width 4 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8",
                    std::string("\xFF\xFF\0\0\xFF\xFF\0\0", 8)));
    // PDF/A-1 forbids soft masks, so this mode makes the save turn /SMask into /Mask.
    document->GetFormat().SetComplianceMode(PDFQUORVEL::ComplianceMode::PdfA1b);
    const Saved saved(SaveToText(*document));
    const CPDFDictionary& entries = saved.image->GetDictionary();
    EXPECT_FALSE(entries.HasKey("SMask"));
    const auto* mask = As<CPDFImage>(entries.Get("Mask"));
    ASSERT_TRUE(mask);
    EXPECT_TRUE(mask->IsImageMask());
    // An image mask is a one-bit stencil, for which PDF allows no colour space.
    EXPECT_FALSE(mask->GetDictionary().HasKey("ColorSpace"));
    // The image is written anew, not copied.
    EXPECT_EQ(saved.file.find(stored), std::string::npos);
    // Red and blue both survive: the mask governs what is painted, not the samples that are
    // stored.
    EXPECT_EQ(saved.Hues(), "rrbb");

    folder.Write("a.pdf", saved.file);
    // 2>&1 joins the error output to the text, so the message is found whichever of the two qpdf
    // writes it to.
    EXPECT_THAT(folder.Output("qpdf --check a.pdf 2>&1"), HasSubstr("No syntax or stream encoding errors"));
}

TEST(ImageWriter, BitmapsWithAlphaGetASoftMaskOfTheDepthTheirAlphaNeeds) {
    const Win::GdiPlusSession gdiPlus;
    const struct {
        const char* what;
        // The colour of the bottom right pixel, the only one whose alpha can differ from 0xFF.
        Argb last;
        // The expected depth of the mask; 0 means that no mask is written.
        int maskBits;
    } cases[] = {
        {"opaque", 0xFF00FF00, 0},
        {"one clear pixel", 0x0000FF00, 1},
        {"one half-clear pixel", 0x8000FF00, 8},
    };
    constexpr uint32_t kWidth = 300;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // More colours than a palette holds, so that the alpha stays in the pixels.
        Gdiplus::Bitmap bitmap(kWidth, 2, PixelFormat32bppARGB);
        for (uint32_t x = 0; x < kWidth; ++x) {
            // The products are 300 different colours. From x = 255 on they run past 24 bits, but
            // the carry falls on alpha bits that are already set, so each pixel stays opaque.
            bitmap.SetPixel(static_cast<INT>(x), 0, Gdiplus::Color(0xFF000000 | x * 0x010203));
            bitmap.SetPixel(static_cast<INT>(x), 1, Gdiplus::Color(x + 1 == kWidth ? test.last : 0xFF00FF00));
        }
        // The extra entries describe the old samples. Had the colour-key /Mask of black survived,
        // it would hide the new bitmap's black pixel at x = 0.
        const auto document = OpenDocument(PageWithImage(
            kFlateRgb + " /Type /XObject /DecodeParms << /Predictor 1 >> /Mask [0 0 0 0 0 0]", RedThenBlue()));
        auto* image = As<CPDFImage>(document->GetPageAt(0)->GetResource(ResourceCategory::XObject, "Im"));
        ASSERT_TRUE(image);
        ASSERT_TRUE(image->SetBitmap(bitmap));

        const Saved saved(SaveToText(*document));
        const CPDFDictionary& entries = saved.image->GetDictionary();
        for (const char* gone : {"Type", "DecodeParms", "Mask"})
            EXPECT_FALSE(entries.HasKey(gone)) << gone;
        auto* mask = As<CPDFImage>(entries.Get("SMask"));
        ASSERT_EQ(mask != nullptr, test.maskBits != 0);
        // The opaque case ends here, as it has no mask to look into.
        if (!mask) continue;
        EXPECT_EQ(mask->GetBitsPerComponent(), test.maskBits);
        EXPECT_EQ(mask->GetDictionary().GetNameOr("ColorSpace"), "DeviceGray");
        const auto alpha = mask->GetPixelSource();
        std::vector<Argb> row(kWidth);
        // Row 1 holds the pixel under test at its end; its first pixel is opaque in each case and
        // must read 255.
        alpha->ReadColors(0, 1, row);
        EXPECT_EQ(BlueOf(row[0]), 255);
        // One bit can only say clear, hence 0, while eight bits keep the half-clear alpha of 0x80
        // exactly.
        EXPECT_EQ(BlueOf(row[kWidth - 1]), test.maskBits == 1 ? 0 : 0x80);
    }
}

}  // namespace
}  // namespace Testing

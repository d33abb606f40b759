/*
 * Hands CImagesConverter a DIB from memory and checks the size of the page it makes, then checks
 * that its setters refuse bad records. The layout is set before the conversion, which takes its
 * resolution from it. Refusals come from the setters themselves, before any conversion, and the
 * exception tells the kind of mistake: a bad format, a value out of range or a null pointer.
 */
#include <gtest/gtest.h>

#include <mvpdf/Exceptions.h>

#include <cstring>
#include <vector>

#include "converters/images/ImagesConverter.h"
#include "document/Document.h"
#include "pages/Page.h"
#include "support/Documents.h"

namespace PDF::Converters {
namespace {

/// A bottom-up 24-bit DIB of `width` by `height` pixels at `dpi`, the top row red and the others white.
struct Dib {
    Dib(int width, int height, int dpi) {
        // DIB rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and so 16, while
        // the 400 used below take exactly 1200.
        const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
        bytes.assign(sizeof(BITMAPINFOHEADER) + stride * height, 0xFF);
        // A positive height means that rows are stored from the bottom up, so the top row is the
        // last in memory.
        BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB};
        // The header holds whole pixels per metre: 200 / 0.0254 is 7874.02 and becomes 7874. That
        // small loss is why the page size is compared with a tolerance.
        header.biXPelsPerMeter = header.biYPelsPerMeter = static_cast<LONG>(dpi / 0.0254 + 0.5);
        std::memcpy(bytes.data(), &header, sizeof(header));
        uint8_t* top = bytes.data() + sizeof(header) + stride * (height - 1);
        // Bytes run blue, green, red. Clearing the first two leaves the 0xFF of the fill in red.
        for (int x = 0; x < width; ++x) {
            top[x * 3] = 0;
            top[x * 3 + 1] = 0;
        }
    }
    // Points into `bytes`, as Pixels does, so both are valid only while the Dib lives and its
    // vector is not resized.
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(bytes.data()); }
    // A 24-bit DIB has no colour table, so the pixels follow the header directly.
    const uint8_t* Pixels() const { return bytes.data() + sizeof(BITMAPINFOHEADER); }
    size_t PixelBytes() const { return bytes.size() - sizeof(BITMAPINFOHEADER); }

    std::vector<uint8_t> bytes;
};

// What a scanner hands over: a DIB whose resolution turns into the page size.
TEST(ImagesConverter, ADibOf200DpiCoversItsWidthAt72Over200) {
    const auto document = Testing::OpenDocument(Testing::PdfBuilder::OnePage("0 0 m S"));
    const Dib dib(400, 100, 200);
    CImagesConverter converter;
    ImageLayoutSettings layout;
    // Zero leaves the resolution to the DIB; otherwise its 200 dpi would not decide the page size.
    layout.resolutionX = 0;
    layout.resolutionY = 0;
    converter.SetLayoutSettings(layout);
    converter.SetDIB(dib.Info(), dib.Pixels(), dib.PixelBytes());
    ASSERT_EQ(converter.ConvertToPages(document.get(), 0, nullptr), 1u);
    const Rect box = document->GetPageAt(0)->GetVisibleBox();
    // 400 pixels at 200 dpi are 2 inches or 144 points, and 100 pixels are 36.
    EXPECT_NEAR(box.Width(), 400 * 72.0 / 200, 0.01);
    EXPECT_NEAR(box.Height(), 100 * 72.0 / 200, 0.01);
}

TEST(ImagesConverter, RecordsThatBreakTheirRulesAreRefused) {
    CImagesConverter converter;
    ImageLayoutSettings layout;
    // Only the record's size field is wrong here, and that alone is a bad format.
    layout.size = 120;
    EXPECT_THROW(converter.SetLayoutSettings(layout), MV_PDF_LIB::IExceptionBadFormat);
    // Restores the size field as well, so that the next refusal is due to the margins.
    layout = {};
    layout.pageSizeMode = 1;
    layout.pageWidth = 100;
    layout.pageHeight = 100;
    // 60 + 40 uses up the whole width of 100. Margins that leave exactly nothing are refused too,
    // not only those that overlap.
    layout.leftMargin = 60;
    layout.rightMargin = 40;
    EXPECT_THROW(converter.SetLayoutSettings(layout), MV_PDF_LIB::IExceptionOutOfRange);
    ImageExportSettings exports;
    exports.resolutionX = 0;
    EXPECT_THROW(converter.SetExportSettings(exports), MV_PDF_LIB::IExceptionOutOfRange);
    struct Case {
        ImageFormat format;
        Depth depth;
        bool taken;
    };
    // Pairs of file format and pixel depth, with whether the setter takes them. A depth is judged
    // together with its format: Palette8 passes for Gif and not for Tga, which takes Palette4.
    for (const Case& c : {Case{ImageFormat::Gif, Depth::Argb32, false}, Case{ImageFormat::Gif, Depth::Palette8, true},
                          Case{ImageFormat::Jpeg, Depth::Palette1, false}, Case{ImageFormat::Png, Depth::Rgb565, false},
                          Case{ImageFormat::Tga, Depth::Palette8, false}, Case{ImageFormat::Tga, Depth::Palette4, true},
                          Case{ImageFormat::Jpeg2000, Depth::Argb32, false},
                          Case{ImageFormat::Pcx, Depth::Rgb24, false}, Case{ImageFormat::Bmp, Depth::Rgb555, true}}) {
        // Starts from the defaults each time, which also removes the zero resolution set above;
        // otherwise that could cause the refusal instead of the pair.
        exports = {};
        exports.imageFormat = static_cast<uint32_t>(c.format);
        exports.pixelFormat = static_cast<uint32_t>(c.depth);
        if (c.taken) {
            EXPECT_NO_THROW(converter.SetExportSettings(exports));
        } else {
            EXPECT_THROW(converter.SetExportSettings(exports), MV_PDF_LIB::IExceptionBadFormat);
        }
    }
    EXPECT_THROW(converter.SetDIB(nullptr, nullptr, 0), MV_PDF_LIB::IExceptionBadPtr);
}

}  // namespace
}  // namespace PDF::Converters

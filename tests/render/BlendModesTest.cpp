#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/colour/ColorTypes.h"
#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "platform/GdiPlus.h"
#include "platform/Handles.h"
#include "support/Documents.h"

namespace {

using namespace Testing;
using PDF::DOM::Tools::Argb;

constexpr uint32_t kEveryAnnotation = 0xFFFFFFFF;
constexpr int kSize = 200;

/// The page drawn at one pixel per point onto a white bitmap of the format, as a host draws it: a bitmap of 24 bits
/// shows its pixels through its device context, one of 32 bits may not. With `inTwoSteps` the content is drawn
/// first and the annotations then over it, as the viewer draws them again over the page it keeps.
class DrawnPage {
public:
    DrawnPage(const PdfBuilder& file, Gdiplus::PixelFormat format, bool inTwoSteps = false,
              Gdiplus::CompositingMode compositing = Gdiplus::CompositingModeSourceOver)
        : m_document(OpenDocument(file)), m_bitmap(std::make_unique<Gdiplus::Bitmap>(kSize, kSize, format)) {
        Gdiplus::Graphics graphics(m_bitmap.get());
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        graphics.SetCompositingMode(compositing);
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        const Gdiplus::Matrix flip(1, 0, 0, -1, 0, static_cast<Gdiplus::REAL>(kSize));
        graphics.SetTransform(&flip);
        const auto flags = static_cast<uint32_t>(PDF::PageDrawFlag::ClipToCropBox);
        PDF::CPDFPage& page = *m_document->GetPageAt(0);
        if (!inTwoSteps) {
            PDF::DrawPage(page, &graphics, kEveryAnnotation, flags, 0, 1, nullptr);
            return;
        }
        PDF::DrawPage(page, &graphics, 0, flags, 0, 1, nullptr);
        const auto withoutContent = flags | static_cast<uint32_t>(PDF::PageDrawFlag::WithoutContent);
        PDF::DrawPage(page, &graphics, kEveryAnnotation, withoutContent, 0, 1, nullptr);
    }

    Argb At(int x, int y) const {
        Gdiplus::Color color;
        m_bitmap->GetPixel(x, kSize - 1 - y, &color);
        return color.GetValue() & PDF::DOM::Tools::kColorMask;
    }

private:
    Win::GdiPlusSession m_gdiPlus;
    std::unique_ptr<PDF::CPDFDocument> m_document;
    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
};

constexpr Gdiplus::PixelFormat kFormats[] = {PixelFormat24bppRGB, PixelFormat32bppARGB, PixelFormat32bppPARGB};

TEST(BlendModes, MixThePaintWithTheBackdropOnEveryBitmap) {
    // Yellow painted by the mode over cyan on the left and the page's white on the right; the results are the mode's
    // formula worked by hand for each channel.
    struct Case {
        const char* mode;
        Argb overCyan;
        Argb overWhite;
    };
    const Case cases[] = {
        {"Multiply", 0x00FF00, 0xFFFF00}, {"Screen", 0xFFFFFF, 0xFFFFFF},     {"Darken", 0x00FF00, 0xFFFF00},
        {"Lighten", 0xFFFFFF, 0xFFFFFF},  {"Difference", 0xFF00FF, 0x0000FF}, {"Normal", 0xFFFF00, 0xFFFF00},
    };
    for (const Case& test : cases) {
        PdfBuilder file =
            PdfBuilder::OnePage("1 g 0 0 200 200 re f 0 1 1 rg 0 0 100 200 re f /M gs 1 1 0 rg 0 0 200 100 re f",
                                "/ExtGState << /M 5 0 R >>");
        file.Object(5, std::string("<< /BM /") + test.mode + " >>");
        for (const Gdiplus::PixelFormat format : kFormats) {
            SCOPED_TRACE(std::string(test.mode) + " on format " + std::to_string(format));
            const DrawnPage page(file, format);
            EXPECT_EQ(page.At(50, 50), test.overCyan);
            EXPECT_EQ(page.At(150, 50), test.overWhite);
            EXPECT_EQ(page.At(50, 150), 0x00FFFFu);
        }
    }
}

TEST(BlendModes, MixUnderASoftMaskAsWithoutMixingOnThePageFirst) {
    // Magenta by the mode under a soft mask, over the page's white, alone and after yellow by the mode on the page:
    // what the mask applies to is painted aside, and blends there with what that holds, whatever the page could do.
    const std::string masked = "q /S gs 1 0 1 rg 100 100 100 100 re f Q";
    const auto file = [](const std::string& content) {
        PdfBuilder file = PdfBuilder::OnePage(content, "/ExtGState << /M 5 0 R /S 6 0 R >>");
        file.Object(5, "<< /BM /Multiply >>");
        file.Object(6, "<< /BM /Multiply /SMask << /S /Alpha /G 7 0 R >> >>");
        file.Stream(7, "/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Group << /S /Transparency >>",
                    "0 g 0 0 200 200 re f");
        return file;
    };
    for (const Gdiplus::PixelFormat format : kFormats) {
        SCOPED_TRACE(format);
        const DrawnPage alone(file(masked), format);
        const DrawnPage after(file("1 1 0 rg /M gs 0 0 200 100 re f " + masked), format);
        EXPECT_EQ(alone.At(150, 150) & 0xFF00FF, 0xFF00FFu);
        EXPECT_EQ(after.At(150, 150), alone.At(150, 150));
        EXPECT_EQ(after.At(150, 50), 0xFFFF00u);
    }
}

TEST(BlendModes, MixThePaintOfFormsInsideFormsWithTheBackdrop) {
    // The mode is set two forms down, and the outer form names itself among its resources.
    PdfBuilder file = PdfBuilder::OnePage("0 1 1 rg 0 0 100 200 re f /Outer Do", "/XObject << /Outer 5 0 R >>");
    file.Stream(5, "/Subtype /Form /BBox [0 0 200 200] /Resources << /XObject << /Inner 6 0 R /Again 5 0 R >> >>",
                "/Inner Do");
    file.Stream(6, "/Subtype /Form /BBox [0 0 200 200] /Resources << /ExtGState << /M << /BM /Multiply >> >> >>",
                "/M gs 1 1 0 rg 0 0 200 100 re f");
    const struct {
        int x, y;
        Argb color;
    } probes[] = {{50, 50, 0x00FF00}, {150, 50, 0xFFFF00}, {50, 150, 0x00FFFF}};
    for (const Gdiplus::PixelFormat format : kFormats) {
        const DrawnPage page(file, format);
        for (const auto& probe : probes)
            EXPECT_EQ(page.At(probe.x, probe.y), probe.color) << format << " at " << probe.x << ", " << probe.y;
    }
}

TEST(BlendModes, AHighlightWithoutAnAppearanceMultipliesTheTextItMarks) {
    PdfBuilder file = PdfBuilder::OnePage("0 g 20 20 60 20 re f", "", "/Annots [5 0 R]");
    file.Object(5,
                "<< /Type /Annot /Subtype /Highlight /Rect [10 10 90 50] /C [1 1 0] "
                "/QuadPoints [10 50 90 50 10 10 90 10] >>");
    for (const Gdiplus::PixelFormat format : kFormats) {
        SCOPED_TRACE(format);
        const DrawnPage page(file, format);
        EXPECT_EQ(page.At(50, 30), 0x000000u);
        EXPECT_EQ(page.At(50, 45), 0xFFFF00u);
        EXPECT_EQ(page.At(50, 100), 0xFFFFFFu);
        // Drawn again over the page that a viewer kept, the mark never hides the text under it.
        const DrawnPage again(file, format, true);
        EXPECT_LT(again.At(50, 30) >> 16 & 0xFF, 0x90u);
        EXPECT_EQ(again.At(50, 100), 0xFFFFFFu);
    }
}

/// Counts in the int at `data` the records of a metafile that draw a picture.
BOOL CALLBACK CountPictures(Gdiplus::EmfPlusRecordType type, UINT, UINT, const BYTE*, void* data) {
    if (type == Gdiplus::EmfPlusRecordTypeDrawImage || type == Gdiplus::EmfPlusRecordTypeDrawImagePoints)
        ++*static_cast<int*>(data);
    return TRUE;
}

TEST(BlendModes, KeepTheHostsDrawingWhereThePageLeavesItUnpainted) {
    // The host copies what it draws rather than laying it over: the page still paints only where it paints.
    PdfBuilder file = PdfBuilder::OnePage("/M gs 1 1 0 rg 0 0 100 100 re f", "/ExtGState << /M 5 0 R >>");
    file.Object(5, "<< /BM /Multiply >>");
    for (const Gdiplus::PixelFormat format : kFormats) {
        SCOPED_TRACE(format);
        const DrawnPage page(file, format, false, Gdiplus::CompositingModeSourceCopy);
        EXPECT_EQ(page.At(50, 50), 0xFFFF00u);
        EXPECT_EQ(page.At(150, 150), 0xFFFFFFu);
    }
}

TEST(BlendModes, AMetafileRecordsTheBlendingPageAsItsOwnPaths) {
    // Recorded for playing elsewhere, the page keeps its vectors: no picture of its pixels stands in for them.
    PdfBuilder file =
        PdfBuilder::OnePage("0 1 1 rg 0 0 100 200 re f /M gs 1 1 0 rg 0 0 200 100 re f", "/ExtGState << /M 5 0 R >>");
    file.Object(5, "<< /BM /Multiply >>");
    const Win::GdiPlusSession gdiPlus;
    const std::unique_ptr<PDF::CPDFDocument> document = OpenDocument(file);
    const Win::WindowDC screen;
    Gdiplus::Metafile metafile(screen.Get(), Gdiplus::RectF(0, 0, kSize, kSize), Gdiplus::MetafileFrameUnitPixel,
                               Gdiplus::EmfTypeEmfPlusOnly);
    {
        Gdiplus::Graphics graphics(&metafile);
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        const auto flags = static_cast<uint32_t>(PDF::PageDrawFlag::ClipToCropBox);
        PDF::DrawPage(*document->GetPageAt(0), &graphics, kEveryAnnotation, flags, 0, 1, nullptr);
    }
    // The records are played onto a bitmap, counting those that draw a picture.
    Gdiplus::Bitmap played(kSize, kSize, PixelFormat32bppARGB);
    Gdiplus::Graphics player(&played);
    int pictures = 0;
    ASSERT_EQ(player.EnumerateMetafile(&metafile, Gdiplus::PointF(0, 0), CountPictures, &pictures), Gdiplus::Ok);
    EXPECT_EQ(pictures, 0);
}

}  // namespace

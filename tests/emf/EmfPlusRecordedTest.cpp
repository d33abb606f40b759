#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "emf/ConverterFixtures.h"
#include "platform/GdiPlus.h"

namespace {

using namespace Testing;

/// What `draw` records through GDI+ into a metafile of the page's size, with both EMF+ and GDI records.
Win::UniqueMetafile RecordWithGdiPlus(const std::function<void(Gdiplus::Graphics&)>& draw) {
    HDC screen = GetDC(nullptr);
    const Gdiplus::RectF frame(0, 0, kWidth, kHeight);
    HENHMETAFILE handle = nullptr;
    {
        Gdiplus::Metafile metafile(screen, frame, Gdiplus::MetafileFrameUnitPixel, Gdiplus::EmfTypeEmfPlusDual);
        {
            Gdiplus::Graphics graphics(&metafile);
            draw(graphics);
        }
        handle = metafile.GetHENHMETAFILE();
    }
    ReleaseDC(nullptr, screen);
    return Win::UniqueMetafile(handle);
}

/// What `draw` paints through GDI+ straight onto a bitmap of the page's size on white, as red, green and blue rows
/// from the top.
std::vector<uint8_t> GdiPlusPixels(const std::function<void(Gdiplus::Graphics&)>& draw) {
    return DrawnPixels([&](HDC dc) {
        Gdiplus::Graphics graphics(dc);
        draw(graphics);
    });
}

TEST(EmfPlusRecorded, LooksAsGdiPlusPlaysIt) {
    const Win::GdiPlusSession session;
    const auto scene = [](Gdiplus::Graphics& g) {
        Gdiplus::SolidBrush red(Gdiplus::Color(255, 220, 0, 0));
        g.FillRectangle(&red, 20, 20, 120, 80);
        Gdiplus::SolidBrush blue(Gdiplus::Color(128, 0, 0, 255));
        g.FillEllipse(&blue, 80, 60, 150, 100);
        Gdiplus::Pen green(Gdiplus::Color(255, 0, 160, 0), 6);
        g.DrawLine(&green, 20, 250, 380, 200);
        g.TranslateTransform(300, 80);
        g.RotateTransform(30);
        g.FillRectangle(&red, -40, -20, 80, 40);
        g.ResetTransform();
        g.SetClip(Gdiplus::Rect(200, 180, 60, 60));
        Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
        g.FillEllipse(&black, 180, 160, 120, 120);
        g.ResetClip();
        // GDI draws in the middle, and GDI+ takes over again after it.
        HDC dc = g.GetHDC();
        HBRUSH brush = CreateSolidBrush(RGB(255, 160, 0));
        const RECT box{300, 220, 380, 290};
        FillRect(dc, &box, brush);
        DeleteObject(brush);
        g.ReleaseHDC(dc);
        g.ScaleTransform(2, 2);
        Gdiplus::SolidBrush teal(Gdiplus::Color(255, 0, 128, 128));
        g.FillRectangle(&teal, 10, 120, 30, 20);
        Gdiplus::Pen dashed(Gdiplus::Color(255, 0, 0, 0), 2);
        dashed.SetDashStyle(Gdiplus::DashStyleDash);
        g.DrawRectangle(&dashed, 100, 10, 80, 30);
    };
    const auto metafile = RecordWithGdiPlus(scene);
    ASSERT_TRUE(metafile);
    const std::vector<uint8_t> drawn = GdiPlusPixels(scene);
    // When the header claims another resolution, the page changes size, and the EMF+ and GDI drawing change with it.
    const auto fine = AtResolution(metafile.Get(), 3 * ScreenDpi());
    for (HENHMETAFILE tried : {metafile.Get(), fine.Get()}) {
        ScratchFolder folder;
        PDF::CPDFDocument document;
        document.SetUseEmfPlus(true);
        document.InsertPageFromEMF(0, nullptr, {}, 0, 0, tried);
        ASSERT_TRUE(document.SaveToFile(folder.Path("rendered.pdf").c_str(), nullptr));
        folder.Output("pdftoppm -r 1 -scale-to-x " + std::to_string(kWidth) + " -scale-to-y " +
                      std::to_string(kHeight) + " -singlefile rendered.pdf rendered");
        const std::vector<uint8_t> ours = ReadPpm(folder.Read("rendered.ppm"), kWidth, kHeight);
        ASSERT_EQ(ours.size(), drawn.size()) << (tried == fine.Get());
        EXPECT_LT(DifferingShare(ours, drawn), 0.02) << (tried == fine.Get());
    }
}

}  // namespace

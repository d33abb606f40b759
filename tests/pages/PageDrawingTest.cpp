#include <gtest/gtest.h>
#include <mvpdf/engine/Annotation.h>
#include <mvpdf/engine/DrawableDocument.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dom/annotations/Annotation.h"
#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "platform/GdiPlus.h"
#include "support/Documents.h"

namespace PDF {
namespace {

using Testing::PdfBuilder;

constexpr uint32_t kWidgets = 0x8;

/// Takes over the widgets it is told to, and records what it is asked.
class WidgetCallback final : public PDFQUORVEL::IDrawAnnotationCallback {
public:
    explicit WidgetCallback(std::vector<bool> claims) : m_claims(std::move(claims)) {}

    bool SkipAnnotation(PDFQUORVEL::IAnnotation* annotation) override {
        asked.push_back(annotation);
        return m_claims[asked.size() - 1];
    }
    void AfterDrawAnnotation(Gdiplus::Graphics* graphics, PDFQUORVEL::IAnnotation* annotation) override {
        drawnWith.push_back(graphics);
        drawn.push_back(annotation);
    }

    std::vector<PDFQUORVEL::IAnnotation*> asked;
    std::vector<PDFQUORVEL::IAnnotation*> drawn;
    std::vector<Gdiplus::Graphics*> drawnWith;

private:
    std::vector<bool> m_claims;
};

/// Two widgets that paint their rectangles blue, the second one hidden.
PdfBuilder TwoWidgets() {
    PdfBuilder file = PdfBuilder::OnePage("", "", "/Annots [5 0 R 6 0 R]");
    file.Object(5, "<< /Type /Annot /Subtype /Widget /Rect [0 0 100 100] /F 4 /AP << /N 7 0 R >> >>");
    file.Object(6, "<< /Type /Annot /Subtype /Widget /Rect [100 0 200 100] /F 6 /AP << /N 7 0 R >> >>");
    file.Stream(7, "/Subtype /Form /BBox [0 0 100 100]", "0 0 1 rg 0 0 100 100 re f");
    return file;
}

/// The colours at the middles of the two widgets after drawing them with `callback`.
std::pair<uint32_t, uint32_t> Draw(CPDFPage& page, PDFQUORVEL::IDrawAnnotationCallback* callback) {
    Gdiplus::Bitmap bitmap(200, 100, PixelFormat24bppRGB);
    {
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        const Gdiplus::Matrix flip(1, 0, 0, -1, 0, 100);
        graphics.SetTransform(&flip);
        DrawPage(page, &graphics, kWidgets, 0, 0, 1, callback);
    }
    Gdiplus::Color left;
    Gdiplus::Color right;
    bitmap.GetPixel(50, 50, &left);
    bitmap.GetPixel(150, 50, &right);
    return {left.GetValue() & 0xFFFFFF, right.GetValue() & 0xFFFFFF};
}

TEST(PageDrawing, AskTheCallerAboutEachWidgetInsteadOfItsFlags) {
    const Win::GdiPlusSession gdiPlus;
    const auto document = Testing::OpenDocument(TwoWidgets());
    CPDFPage& page = *document->GetPageAt(0);
    auto& first = Testing::LoadAs<DOM::Annotations::CPDFAnnotation>(*document, 5)->GetInterface();
    auto& second = Testing::LoadAs<DOM::Annotations::CPDFAnnotation>(*document, 6)->GetInterface();

    // Without a callback the hidden one stays hidden.
    EXPECT_EQ(Draw(page, nullptr), std::pair(0x0000FFu, 0xFFFFFFu));

    // The caller takes the first over, so that it is neither drawn nor reported, and lets the hidden one be drawn.
    WidgetCallback callback({true, false});
    EXPECT_EQ(Draw(page, &callback), std::pair(0xFFFFFFu, 0x0000FFu));
    EXPECT_EQ(callback.asked, (std::vector<PDFQUORVEL::IAnnotation*>{&first, &second}));
    EXPECT_EQ(callback.drawn, (std::vector<PDFQUORVEL::IAnnotation*>{&second}));
    EXPECT_NE(callback.drawnWith.front(), nullptr);
}

/// The pixels of `area` (x, y, width, height, y downwards) that are not white.
size_t InkIn(Gdiplus::Bitmap& bitmap, const Gdiplus::Rect& area) {
    size_t ink = 0;
    for (INT y = area.Y; y < area.Y + area.Height; ++y) {
        for (INT x = area.X; x < area.X + area.Width; ++x) {
            Gdiplus::Color color;
            bitmap.GetPixel(x, y, &color);
            if ((color.GetValue() & 0xFFFFFF) != 0xFFFFFF) ++ink;
        }
    }
    return ink;
}

TEST(PageDrawing, ControlsDrawOverTheirWidgetsAndSignaturesOnlyWhenAsked) {
    const Win::GdiPlusSession gdiPlus;
    // A combo box 20 high across the top, and an unsigned signature field below; neither has an appearance that
    // would draw anything.
    PdfBuilder file = PdfBuilder::OnePage("", "", "/Annots [5 0 R 6 0 R]", "/AcroForm << /Fields [5 0 R 6 0 R] >>");
    file.Object(5,
                "<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 131072 /T (pick) /Rect [0 80 200 100] /F 4 "
                "/AP << /N 7 0 R >> >>");
    file.Object(6, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (sign) /Rect [0 0 100 60] /F 4 /AP << /N 7 0 R >> >>");
    file.Stream(7, "/Subtype /Form /BBox [0 0 1 1]", "");
    const auto document = Testing::OpenDocument(file);
    CPDFPage& page = *document->GetPageAt(0);
    const auto draw = [&](uint32_t flags) {
        auto bitmap = std::make_unique<Gdiplus::Bitmap>(200, 100, PixelFormat24bppRGB);
        Gdiplus::Graphics graphics(bitmap.get());
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        const Gdiplus::Matrix flip(1, 0, 0, -1, 0, 100);
        graphics.SetTransform(&flip);
        DrawPage(page, &graphics, kWidgets, flags, 0, 1, nullptr);
        return bitmap;
    };
    auto plain = draw(0);
    // The drop-down button fills the inner height at the right end of the box, and nothing else is drawn.
    EXPECT_GT(InkIn(*plain, {181, 1, 18, 18}), 200u);
    EXPECT_EQ(InkIn(*plain, {0, 0, 170, 20}), 0u);
    EXPECT_EQ(InkIn(*plain, {0, 40, 100, 60}), 0u);
    // With the flag, the signature shows the picture of a field that holds no signature at its top left corner.
    auto signatures = draw(static_cast<uint32_t>(PageDrawFlag::SignatureControls));
    EXPECT_GT(InkIn(*signatures, {0, 40, 16, 16}), 50u);
}

TEST(PageDrawing, ATurnedComboBoxDrawsItsButtonAtTheEndOfItsTurnedBox) {
    const Win::GdiPlusSession gdiPlus;
    // Turned a quarter, the field reads upwards, so its right end is at the top.
    PdfBuilder file = PdfBuilder::OnePage("", "", "/Annots [5 0 R]", "/AcroForm << /Fields [5 0 R] >>");
    file.Object(5,
                "<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 131072 /T (pick) /Rect [0 0 20 100] /F 4 /MK << /R 90 >> "
                "/AP << /N 6 0 R >> >>");
    file.Stream(6, "/Subtype /Form /BBox [0 0 1 1]", "");
    const auto document = Testing::OpenDocument(file);
    Gdiplus::Bitmap bitmap(200, 100, PixelFormat24bppRGB);
    {
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        const Gdiplus::Matrix flip(1, 0, 0, -1, 0, 100);
        graphics.SetTransform(&flip);
        DrawPage(*document->GetPageAt(0), &graphics, kWidgets, 0, 0, 1, nullptr);
    }
    EXPECT_GT(InkIn(bitmap, {1, 1, 18, 18}), 200u);
    EXPECT_EQ(InkIn(bitmap, {0, 30, 20, 70}), 0u);
}

/// Covers one rectangle of every widget, as the viewer's editor covers the field that it edits.
class CoveringCallback final : public PDFQUORVEL::IDrawAnnotationCallback, public IWidgetCover {
public:
    explicit CoveringCallback(const Rect& cover) : m_cover(cover) {}

    bool SkipAnnotation(PDFQUORVEL::IAnnotation*) override { return false; }
    void AfterDrawAnnotation(Gdiplus::Graphics*, PDFQUORVEL::IAnnotation*) override {}
    bool GetWidgetCover(PDFQUORVEL::IAnnotation*, Rect& cover) override {
        cover = m_cover;
        return true;
    }

private:
    Rect m_cover;
};

/// A page 100 points square with one widget over it whose appearance fills a grey box, strokes a thick frame and
/// shows nine lines of text across the whole box.
PdfBuilder WidgetWithText() {
    PdfBuilder file = PdfBuilder::OnePage("", "", "/Annots [5 0 R]");
    file.Object(5, "<< /Type /Annot /Subtype /Widget /Rect [0 0 100 100] /F 4 /AP << /N 6 0 R >> >>");
    std::string content = "0.8 g 4 4 92 92 re f 0 G 3 w 2 2 96 96 re S BT /F1 11 Tf 0 g -3 92 Td 11 TL ";
    for (int line = 0; line < 9; ++line)
        content += "(Wm lorem ipsum dolor) ' ";
    content += "ET";
    file.Stream(6,
                "/Subtype /Form /BBox [0 0 100 100] /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
                "/BaseFont /Helvetica >> >> >>",
                content);
    return file;
}

TEST(PageDrawing, ACoveredWidgetLeavesItsCoverUndrawnAndEveryPixelAroundItAsDrawnWhole) {
    const Win::GdiPlusSession gdiPlus;
    const auto document = Testing::OpenDocument(WidgetWithText());
    CPDFPage& page = *document->GetPageAt(0);
    const Rect cover{10.3, 12.6, 87.7, 85.2};
    struct Case {
        const char* name;
        Gdiplus::Matrix* toDevice;
    };
    Gdiplus::Matrix upright(1.5, 0, 0, -1.5, 0, 150);
    Gdiplus::Matrix turned(0, 1.5, 1.5, 0, 0, 0);
    for (const Case& test : {Case{"upright", &upright}, Case{"turned", &turned}}) {
        SCOPED_TRACE(test.name);
        // Drawn whole, and drawn around the cover; then the cover is filled over both, as the viewer fills it.
        Gdiplus::Bitmap whole(150, 150, PixelFormat24bppRGB);
        Gdiplus::Bitmap around(150, 150, PixelFormat24bppRGB);
        CoveringCallback covering(cover);
        for (auto [bitmap, callback] :
             {std::pair<Gdiplus::Bitmap*, PDFQUORVEL::IDrawAnnotationCallback*>{&whole, nullptr},
              {&around, &covering}}) {
            Gdiplus::Graphics graphics(bitmap);
            graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
            graphics.SetPageUnit(Gdiplus::UnitPixel);
            graphics.SetTransform(test.toDevice);
            std::optional<ScopedWidgetCover> told;
            if (callback) told.emplace(callback, covering);
            DrawPage(page, &graphics, kWidgets, 0, 0, 1.5, callback);
        }
        // Inside the cover nothing of the widget was drawn, where it was drawn whole.
        Gdiplus::PointF middle(50, 50);
        test.toDevice->TransformPoints(&middle);
        const Gdiplus::Rect inside(static_cast<INT>(middle.X) - 20, static_cast<INT>(middle.Y) - 20, 40, 40);
        EXPECT_EQ(InkIn(around, inside), 0u);
        EXPECT_EQ(InkIn(whole, inside), 1600u);
        for (Gdiplus::Bitmap* bitmap : {&whole, &around}) {
            Gdiplus::Graphics graphics(bitmap);
            graphics.SetPageUnit(Gdiplus::UnitPixel);
            graphics.SetTransform(test.toDevice);
            const Gdiplus::SolidBrush red(Gdiplus::Color(0xFFFF0000));
            graphics.FillRectangle(&red, Win::ToGdiPlus(cover));
        }
        int differing = 0;
        for (INT y = 0; y < 150; ++y) {
            for (INT x = 0; x < 150; ++x) {
                Gdiplus::Color a, b;
                whole.GetPixel(x, y, &a);
                around.GetPixel(x, y, &b);
                if (a.GetValue() != b.GetValue()) ++differing;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
}  // namespace PDF

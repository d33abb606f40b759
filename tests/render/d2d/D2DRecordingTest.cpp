// What the Direct2D renderer asks of its target where pixels cannot show it: layers, stroke styles and opacities.
// The recording passes the calls on to a render target over a device context, which the 32-bit Wine that runs these
// tests cannot make (DXGI_ERROR_UNSUPPORTED); they run in the 64-bit builds.

#include <gtest/gtest.h>

#include <functional>

#include "document/Settings.h"
#include "fonts/DocumentFonts.h"
#include "fonts/system/D2DProvider.h"
#include "pages/Page.h"
#include "platform/Direct2D.h"
#include "render/d2d/D2DRender.h"
#include "support/Documents.h"
#include "support/RecordingRenderTarget.h"

#ifdef _WIN64

namespace {

using namespace Testing;
using Kind = RecordingRenderTarget::Kind;

constexpr int kSide = 200;

/// The first page of the file replayed onto a recording target over a bitmap of its own, in the page's space.
class RecordedPage {
public:
    /// `prepare` may change the document's settings before the page is drawn.
    explicit RecordedPage(const PdfBuilder& file, const std::function<void(PDF::DocumentSettings&)>& prepare = {})
        : m_document(OpenDocument(file)) {
        if (prepare) prepare(m_document->GetSettings());
        ID2D1Factory* const factory = PDF::DocumentFonts::Of(*m_document).GetD2DProvider().GetD2DFactory();
        if (!factory) {
            ADD_FAILURE() << "no Direct2D factory";
            return;
        }
        m_dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kSide, -kSide, 1, 32, BI_RGB};
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        SelectObject(m_dc, m_bitmap);
        const D2D1_RENDER_TARGET_PROPERTIES properties{D2D1_RENDER_TARGET_TYPE_DEFAULT,
                                                       {DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED},
                                                       96,
                                                       96,
                                                       D2D1_RENDER_TARGET_USAGE_NONE,
                                                       D2D1_FEATURE_LEVEL_DEFAULT};
        const RECT bounds{0, 0, kSide, kSide};
        const HRESULT created = factory->CreateDCRenderTarget(&properties, m_target.Put());
        const HRESULT bound = SUCCEEDED(created) ? m_target->BindDC(m_dc, &bounds) : created;
        if (FAILED(bound)) {
            ADD_FAILURE() << "no render target over the device context: " << std::hex << bound;
            return;
        }
        m_recorder = std::make_unique<RecordingRenderTarget>(*m_target.Get());
        PDF::CPDFPage& page = *m_document->GetPageAt(0);
        page.LoadContent();
        m_recorder->BeginDraw();
        const D2D1_MATRIX_3X2_F flip{1, 0, 0, -1, 0, kSide};
        m_recorder->SetTransform(&flip);
        PDF::Content::RenderContentD2D(*m_recorder, *page.GetContent(), page.GetResources(false),
                                       PDF::Content::RenderOption::None, nullptr, nullptr);
        m_recorder->EndDraw(nullptr, nullptr);
    }
    ~RecordedPage() {
        m_recorder.reset();
        m_target.Reset();
        if (m_dc) DeleteDC(m_dc);
        if (m_bitmap) DeleteObject(m_bitmap);
    }

    const RecordingRenderTarget& Get() const { return *m_recorder; }

    explicit operator bool() const { return m_recorder != nullptr; }

private:
    std::unique_ptr<PDF::CPDFDocument> m_document;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    Win::ComPtr<ID2D1DCRenderTarget> m_target;
    std::unique_ptr<RecordingRenderTarget> m_recorder;
};

bool Contains(const RecordingRenderTarget::Call& call, float x, float y) {
    BOOL inside = FALSE;
    call.geometry->FillContainsPoint({x, y}, nullptr, D2D1_DEFAULT_FLATTENING_TOLERANCE, &inside);
    return inside != FALSE;
}

/// Whether layers clip here; where they do not, a clip to an upright rectangle is pushed as an axis-aligned clip.
bool LayersClip() {
    const std::unique_ptr<PDF::CPDFDocument> document = OpenDocument(PdfBuilder::OnePage(""));
    ID2D1Factory* const factory = PDF::DocumentFonts::Of(*document).GetD2DProvider().GetD2DFactory();
    return factory && Win::LayersClip(*factory);
}

TEST(Direct2DLayers, ClipInsideQIsPoppedByItsQ) {
    const RecordedPage page(PdfBuilder::OnePage("q 10 10 50 50 re W n 0 0 100 100 re f Q 0 0 100 100 re f"));
    ASSERT_TRUE(page);
    const auto& calls = page.Get().GetCalls();
    const Kind push = LayersClip() ? Kind::PushLayer : Kind::PushClip;
    const Kind pop = LayersClip() ? Kind::PopLayer : Kind::PopClip;
    ASSERT_EQ(page.Get().Count(push), 1u);
    const RecordingRenderTarget::Call& layer = *page.Get().Find(push);
    EXPECT_FLOAT_EQ(layer.bounds.left, 10);
    EXPECT_FLOAT_EQ(layer.bounds.right, 60);
    // The fill inside comes between push and pop, the one after Q after the pop.
    std::vector<Kind> order;
    for (const auto& call : calls)
        order.push_back(call.kind);
    EXPECT_EQ(order, (std::vector{push, Kind::FillGeometry, pop, Kind::FillGeometry}));
}

TEST(Direct2DLayers, AreAllPoppedWhenContentLeavesThemOpen) {
    for (const char* content : {"q q 10 10 50 50 re W n q 20 20 5 5 re W n", "10 10 50 50 re W n",
                                "Q Q 10 10 50 50 re W n Q", "BT 7 Tr ET 10 10 50 50 re W n"}) {
        const RecordedPage page(PdfBuilder::OnePage(content));
        ASSERT_TRUE(page);
        EXPECT_GE(page.Get().Count(Kind::PushLayer) + page.Get().Count(Kind::PushClip), 1u) << content;
        EXPECT_EQ(page.Get().GetOpenLayers(), 0) << content;
    }
}

TEST(Direct2DLayers, ClipTakesTheRuleOfWNotOfN) {
    // Two squares that run the same way: nonzero keeps the inner one, even-odd leaves it out.
    const char* const squares = "10 10 100 100 re 40 40 20 20 re ";
    const RecordedPage nonZero(PdfBuilder::OnePage(std::string(squares) + "W n"));
    const RecordedPage evenOdd(PdfBuilder::OnePage(std::string(squares) + "W* n"));
    ASSERT_TRUE(nonZero && evenOdd);
    EXPECT_TRUE(Contains(*nonZero.Get().Find(Kind::PushLayer), 50, 50));
    EXPECT_FALSE(Contains(*evenOdd.Get().Find(Kind::PushLayer), 50, 50));
    EXPECT_TRUE(Contains(*evenOdd.Get().Find(Kind::PushLayer), 20, 20));
}

TEST(Direct2DLayers, FormsPopTheirBoxClip) {
    PdfBuilder file = PdfBuilder::OnePage("/Fm Do 0 0 10 10 re f", "/XObject << /Fm 5 0 R >>");
    file.Stream(5, "/Subtype /Form /BBox [0 0 50 50] /Matrix [1 0 0 1 100 100]", "0 0 200 200 re W n 0 0 9 9 re f");
    const RecordedPage page(file);
    ASSERT_TRUE(page);
    // The box, and the form's own rectangle where it is not a layer.
    EXPECT_EQ(page.Get().Count(Kind::PushClip), LayersClip() ? 1u : 2u);
    EXPECT_EQ(page.Get().GetOpenLayers(), 0);
    // The form's fill is in its own space, placed by its matrix; the page's is back in the page's.
    EXPECT_FLOAT_EQ(page.Get().Find(Kind::FillGeometry, 0)->transform._31, 100);
    EXPECT_FLOAT_EQ(page.Get().Find(Kind::FillGeometry, 1)->transform._31, 0);
}

struct StrokeCase {
    const char* content;
    std::vector<float> dashes;
    float width;
};

class Direct2DStrokes : public testing::TestWithParam<StrokeCase> {};

/// Whether strokes reach Direct2D as strokes with their style; elsewhere they are filled outlines.
bool StrokesWithStyles() {
    const std::unique_ptr<PDF::CPDFDocument> document = OpenDocument(PdfBuilder::OnePage(""));
    ID2D1Factory* const factory = PDF::DocumentFonts::Of(*document).GetD2DProvider().GetD2DFactory();
    return factory && Win::StrokeStylesApply(*factory);
}

TEST_P(Direct2DStrokes, GiveDashesInWidthsOfTheLine) {
    const StrokeCase& sample = GetParam();
    const RecordedPage page(PdfBuilder::OnePage(std::string(sample.content) + " 10 10 m 190 10 l S"));
    ASSERT_TRUE(page);
    if (!StrokesWithStyles()) {
        // The stroke is filled as its outline, as wide as the line and within its ends.
        EXPECT_EQ(page.Get().Find(Kind::DrawGeometry), nullptr) << sample.content;
        const RecordingRenderTarget::Call* const outline = page.Get().Find(Kind::FillGeometry);
        ASSERT_NE(outline, nullptr) << sample.content;
        EXPECT_NEAR(outline->bounds.bottom - outline->bounds.top, sample.width, 0.01) << sample.content;
        EXPECT_NEAR(outline->bounds.left, 10, 0.01) << sample.content;
        EXPECT_LE(outline->bounds.right, 190.01) << sample.content;
        return;
    }
    const RecordingRenderTarget::Call* const stroke = page.Get().Find(Kind::DrawGeometry);
    ASSERT_NE(stroke, nullptr) << sample.content;
    EXPECT_EQ(stroke->dashes, sample.dashes) << sample.content;
    EXPECT_FLOAT_EQ(stroke->strokeWidth, sample.width) << sample.content;
}

INSTANTIATE_TEST_SUITE_P(Direct2D, Direct2DStrokes,
                         testing::Values(StrokeCase{"[3] 0 d", {3, 3}, 1},
                                         StrokeCase{"[1 2 3] 0 d", {1, 2, 3, 1, 2, 3}, 1},
                                         // The dashes keep their length in user space when the width changes.
                                         StrokeCase{"[4 2] 0 d 2 w", {2, 1}, 2},
                                         // A width of 0 is one device pixel, here one unit.
                                         StrokeCase{"0 w", {}, 1}, StrokeCase{"2 0 0 2 0 0 cm 0 w", {}, 0.5f},
                                         // Also on a page turned a quarter, as a page with /Rotate 90 is shown.
                                         StrokeCase{"0 2 -2 0 200 0 cm 0 w", {}, 0.5f}));

TEST(Direct2DPaint, TakesTheAlphaOfExtGStateAtEachUse) {
    PdfBuilder file =
        PdfBuilder::OnePage("1 0 0 rg 0 0 10 10 re f /Half gs 0 0 10 10 re f", "/ExtGState << /Half 5 0 R >>");
    file.Object(5, "<< /ca 0.5 >>");
    const RecordedPage page(file);
    ASSERT_TRUE(page);
    ASSERT_EQ(page.Get().Count(Kind::FillGeometry), 2u);
    EXPECT_FLOAT_EQ(page.Get().Find(Kind::FillGeometry, 0)->opacity, 1);
    EXPECT_FLOAT_EQ(page.Get().Find(Kind::FillGeometry, 1)->opacity, 0.5f);
    EXPECT_FLOAT_EQ(page.Get().Find(Kind::FillGeometry, 1)->color.r, 1);
}

TEST(Direct2DPaint, StencilsCarryTheirAlphaOnce) {
    PdfBuilder file = PdfBuilder::OnePage("/Half gs 1 0 0 rg 100 0 0 100 0 0 cm /Mask Do",
                                          "/ExtGState << /Half 5 0 R >> /XObject << /Mask 6 0 R >>");
    file.Object(5, "<< /ca 0.5 >>");
    file.Stream(6, "/Subtype /Image /Width 1 /Height 1 /ImageMask true /BitsPerComponent 1", std::string("\x00", 1));
    const RecordedPage page(file);
    ASSERT_TRUE(page);
    ASSERT_EQ(page.Get().Count(Kind::DrawBitmap), 1u);
    // The colour of the stencil's pixels has the alpha already.
    EXPECT_FLOAT_EQ(page.Get().Find(Kind::DrawBitmap)->opacity, 1);
}

TEST(Direct2DNesting, StopsAtContentThatDrawsItself) {
    PdfBuilder file = PdfBuilder::OnePage("/Fm Do /P0 cs /P0 scn 0 0 50 50 re f",
                                          "/XObject << /Fm 5 0 R >> /Pattern << /P0 6 0 R >>");
    file.Stream(5, "/Subtype /Form /BBox [0 0 200 200] /Resources << /XObject << /Fm 5 0 R >> >>",
                "0 0 10 10 re f /Fm Do");
    file.Stream(6,
                "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
                "/Resources << /Pattern << /P0 6 0 R >> >>",
                "/Pattern cs /P0 scn 0 0 5 5 re f");
    const RecordedPage page(file);
    ASSERT_TRUE(page);
    // The page's form draws itself to the depth allowed, not forever; the pattern's cell does not use itself.
    EXPECT_LE(page.Get().Count(Kind::FillGeometry), PDF::Content::RenderContext::kNestingDepth + 2);
    EXPECT_EQ(page.Get().GetOpenLayers(), 0);
}

}  // namespace

namespace {

/// The calls that mask paint: layers with an opacity brush or, where layers do not apply, fills through one of what
/// was painted aside.
std::vector<const RecordingRenderTarget::Call*> Maskings(const RecordingRenderTarget& target) {
    const Kind kind = LayersClip() ? Kind::PushLayer : Kind::FillGeometry;
    std::vector<const RecordingRenderTarget::Call*> found;
    for (const RecordingRenderTarget::Call& call : target.GetCalls()) {
        if (call.kind == kind && call.hasOpacityBrush) found.push_back(&call);
    }
    return found;
}

TEST(Direct2DSoftMasks, MaskImagesAndFormsUntilTheStateEnds) {
    PdfBuilder file =
        PdfBuilder::OnePage("q /Mask gs q /Off gs /Im Do Q /Im Do /Fm Do 0 0 10 10 re f Q /Im Do",
                            "/ExtGState << /Mask 5 0 R /Off << /SMask /None >> >> /XObject << /Im 7 0 R /Fm 8 0 R >>");
    file.Object(5, "<< /SMask << /S /Luminosity /G 6 0 R >> >>");
    file.Stream(6, "/Subtype /Form /BBox [0 0 100 200] /Group << /S /Transparency >>", "1 g 0 0 50 200 re f");
    file.Stream(7, "/Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
                std::string("\x00", 1));
    file.Stream(8, "/Subtype /Form /BBox [0 0 10 10]", "0 0 5 5 re f");
    const RecordedPage page(file);
    ASSERT_TRUE(page);
    // The image under /None and the one after Q are drawn without a mask; the image, the form and the fill under
    // the mask are each masked on their own, and the form's content is not masked a second time. Paint set aside
    // for its mask does not reach the target itself.
    EXPECT_EQ(page.Get().Count(Kind::DrawBitmap), LayersClip() ? 3u : 2u);
    const auto maskings = Maskings(page.Get());
    ASSERT_EQ(maskings.size(), 3u);
    const RecordingRenderTarget::Call& layer = *maskings[0];
    EXPECT_FLOAT_EQ(layer.bounds.right, 100);
    EXPECT_FLOAT_EQ(layer.bounds.bottom, 200);
    EXPECT_EQ(page.Get().GetOpenLayers(), 0);
}

TEST(Direct2DSoftMasks, TakeTheirBitmapFromWhatTheTargetShowsOfTheGroup) {
    struct Case {
        const char* box;
        D2D1_RECT_F bounds;
    };
    // A group as large as a file may make it is cut to the page; a group beside the page still masks all of it out.
    for (const Case& sample :
         {Case{"[-32768 -32768 32767 32767]", {0, 0, kSide, kSide}}, Case{"[300 300 400 400]", {300, 300, 400, 400}}}) {
        PdfBuilder file = PdfBuilder::OnePage("/Mask gs 0 0 10 10 re f", "/ExtGState << /Mask 5 0 R >>");
        file.Object(5, "<< /SMask << /S /Luminosity /G 6 0 R >> >>");
        file.Stream(6, std::string("/Subtype /Form /BBox ") + sample.box + " /Group << /S /Transparency >>",
                    "1 g 0 0 50 200 re f");
        const RecordedPage page(file);
        ASSERT_TRUE(page);
        const auto maskings = Maskings(page.Get());
        ASSERT_FALSE(maskings.empty()) << sample.box;
        const RecordingRenderTarget::Call* const layer = maskings[0];
        EXPECT_FLOAT_EQ(layer->bounds.left, sample.bounds.left) << sample.box;
        EXPECT_FLOAT_EQ(layer->bounds.top, sample.bounds.top) << sample.box;
        EXPECT_FLOAT_EQ(layer->bounds.right, sample.bounds.right) << sample.box;
        EXPECT_FLOAT_EQ(layer->bounds.bottom, sample.bounds.bottom) << sample.box;
    }
}

TEST(Direct2DSoftMasks, MaskEverythingThatIsPainted) {
    for (const char* content : {"0 0 10 10 re f", "10 10 m 20 20 l S", "/S sh", "BT /F 20 Tf (H) Tj ET"}) {
        PdfBuilder file = PdfBuilder::OnePage(std::string("/Mask gs ") + content,
                                              "/ExtGState << /Mask 5 0 R >> /Shading << /S 7 0 R >> "
                                              "/Font << /F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>");
        file.Object(5, "<< /SMask << /S /Luminosity /G 6 0 R >> >>");
        file.Stream(6, "/Subtype /Form /BBox [0 0 100 200] /Group << /S /Transparency >>", "1 g 0 0 50 200 re f");
        file.Object(7,
                    "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] "
                    "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>");
        const RecordedPage page(file);
        ASSERT_TRUE(page);
        EXPECT_EQ(Maskings(page.Get()).size(), 1u) << content;
        EXPECT_EQ(page.Get().GetOpenLayers(), 0) << content;
    }
}

TEST(Direct2DShadings, FillTheClipRatherThanTheWholeTarget) {
    PdfBuilder file = PdfBuilder::OnePage("q 2 0 0 2 0 0 cm 10 10 20 20 re W n 0.5 0 0 0.5 0 0 cm /S sh Q /S sh",
                                          "/Shading << /S 5 0 R >>");
    file.Object(5,
                "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] "
                "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>");
    const RecordedPage page(file);
    ASSERT_TRUE(page);
    ASSERT_EQ(page.Get().Count(Kind::FillGeometry), 2u);
    const RecordingRenderTarget::Call& clipped = *page.Get().Find(Kind::FillGeometry, 0);
    EXPECT_FLOAT_EQ(clipped.bounds.left, 10);
    EXPECT_FLOAT_EQ(clipped.bounds.right, 30);
    EXPECT_FLOAT_EQ(clipped.transform._11, 2);
    // Outside the clip the shading covers the target.
    const RecordingRenderTarget::Call& whole = *page.Get().Find(Kind::FillGeometry, 1);
    EXPECT_FLOAT_EQ(whole.bounds.left, 0);
    EXPECT_FLOAT_EQ(whole.bounds.right, kSide);
}

struct ResamplingCase {
    PDF::ImageResampling allowed;
    uint32_t width;
    const char* placement;
    /// Pixels across all the bitmaps drawn.
    uint32_t across;
};

class Direct2DResampling : public testing::TestWithParam<ResamplingCase> {};

TEST_P(Direct2DResampling, BringsImagesToTheDeviceWhereTheDocumentAllows) {
    const ResamplingCase& sample = GetParam();
    PdfBuilder file = PdfBuilder::OnePage(std::string(sample.placement) + " cm /Im Do", "/XObject << /Im 5 0 R >>");
    file.Stream(5,
                "/Subtype /Image /Width " + std::to_string(sample.width) +
                    " /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
                std::string(sample.width, '\x80'));
    const RecordedPage page(file, [&](PDF::DocumentSettings& settings) { settings.imageResampling = sample.allowed; });
    ASSERT_TRUE(page);
    uint32_t across = 0;
    for (const auto& call : page.Get().GetCalls()) {
        if (call.kind == Kind::DrawBitmap) across += call.pixels.width;
    }
    EXPECT_EQ(across, sample.across) << sample.placement;
}

using Resampling = PDF::ImageResampling;
INSTANTIATE_TEST_SUITE_P(Direct2D, Direct2DResampling,
                         testing::Values(
                             // 10000 samples shown 100 device pixels wide: reduced only where reducing is allowed.
                             ResamplingCase{Resampling::Reduce, 10000, "100 0 0 10 0 0", 100},
                             ResamplingCase{Resampling::Reduce | Resampling::Enlarge, 10000, "100 0 0 10 0 0", 100},
                             ResamplingCase{Resampling::Enlarge, 4, "100 0 0 10 0 0", 100},
                             ResamplingCase{Resampling::Reduce | Resampling::Enlarge, 4, "0 100 -10 0 50 0", 100},
                             // Without leave, the samples are drawn as they are, in tiles that the target takes.
                             ResamplingCase{Resampling::Enlarge, 10000, "100 0 0 10 0 0", 10000},
                             ResamplingCase{Resampling::Reduce, 4, "100 0 0 10 0 0", 4},
                             ResamplingCase{Resampling::None, 10000, "100 0 0 10 0 0", 10000}));

TEST(Direct2DShadings, SampleTheDocumentsGradientSteps) {
    PdfBuilder file = PdfBuilder::OnePage("/S sh", "/Shading << /S 5 0 R >>");
    file.Object(5,
                "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] /Extend [true true] "
                "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>");
    for (const uint32_t steps : {16u, 32u}) {
        const RecordedPage page(file, [&](PDF::DocumentSettings& settings) { settings.gradientSteps = steps; });
        ASSERT_TRUE(page);
        const RecordingRenderTarget::Call* const fill = page.Get().Find(Kind::FillGeometry);
        ASSERT_NE(fill, nullptr);
        ASSERT_EQ(fill->stops.size(), steps + 1);
        // Halfway along, red and blue are mixed equally.
        EXPECT_FLOAT_EQ(fill->stops[steps / 2].position, 0.5f);
        EXPECT_NEAR(fill->stops[steps / 2].color.r, 0.5, 0.01);
        EXPECT_NEAR(fill->stops[steps / 2].color.b, 0.5, 0.01);
    }
}

TEST(Direct2DShadings, PaintNothingBeyondTheEndsTheyDoNotExtend) {
    struct Case {
        const char* extend;
        bool clearBefore;
        bool clearAfter;
    };
    for (const Case& sample : {Case{"", true, true}, Case{"/Extend [true false]", false, true},
                               Case{"/Extend [false true]", true, false}, Case{"/Extend [true true]", false, false}}) {
        for (const char* type : {"2 /Coords [50 0 150 0]", "3 /Coords [100 100 0 100 100 50]"}) {
            PdfBuilder file = PdfBuilder::OnePage("/S sh", "/Shading << /S 5 0 R >>");
            file.Object(5, std::string("<< /ShadingType ") + type + " " + sample.extend +
                               " /ColorSpace /DeviceRGB /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] "
                               "/C1 [0 0 1] /N 1 >> >>");
            const RecordedPage page(file);
            ASSERT_TRUE(page);
            const RecordingRenderTarget::Call* const fill = page.Get().Find(Kind::FillGeometry);
            ASSERT_NE(fill, nullptr);
            ASSERT_GE(fill->stops.size(), 17u);
            // Direct2D carries the end stops on past the ends.
            const D2D1_GRADIENT_STOP& first = fill->stops.front();
            const D2D1_GRADIENT_STOP& last = fill->stops.back();
            EXPECT_FLOAT_EQ(first.position, 0) << type << sample.extend;
            EXPECT_FLOAT_EQ(last.position, 1) << type << sample.extend;
            EXPECT_EQ(first.color.a == 0, sample.clearBefore) << type << sample.extend;
            EXPECT_EQ(last.color.a == 0, sample.clearAfter) << type << sample.extend;
            EXPECT_FLOAT_EQ(first.color.r, 1) << type << sample.extend;
            EXPECT_FLOAT_EQ(last.color.b, 1) << type << sample.extend;
        }
    }
}

}  // namespace

#endif

#ifdef _WIN64

namespace {

TEST(Direct2DText, PaintsOrClipsByTheRenderMode) {
    struct Case {
        const char* mode;
        size_t fills;
        size_t strokes;
        size_t layers;
    };
    for (const Case& sample :
         {Case{"0", 2, 0, 0}, Case{"1", 0, 2, 0}, Case{"2", 2, 2, 0}, Case{"3", 0, 0, 0}, Case{"7", 0, 0, 1}}) {
        PdfBuilder file = PdfBuilder::OnePage(std::string("BT /F1 40 Tf ") + sample.mode + " Tr 10 10 Td (HH) Tj ET",
                                              "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>");
        const RecordedPage page(file);
        ASSERT_TRUE(page);
        // Where Direct2D draws no stroke styles, each stroke is the fill of its outline.
        const bool styled = StrokesWithStyles();
        EXPECT_EQ(page.Get().Count(Kind::FillGeometry), sample.fills + (styled ? 0 : sample.strokes)) << sample.mode;
        EXPECT_EQ(page.Get().Count(Kind::DrawGeometry), styled ? sample.strokes : 0) << sample.mode;
        EXPECT_EQ(page.Get().Count(Kind::PushLayer), sample.layers) << sample.mode;
        EXPECT_EQ(page.Get().GetOpenLayers(), 0) << sample.mode;
    }
}

TEST(Direct2DText, AdvancesByWidthsSpacingAndAdjustments) {
    // Helvetica's H is 722 thousandths wide; the TJ number moves the second glyph back by 500 thousandths.
    PdfBuilder file = PdfBuilder::OnePage("BT /F1 10 Tf 2 Tc 10 10 Td [(H) 500 (H)] TJ ET",
                                          "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>");
    const RecordedPage page(file);
    ASSERT_TRUE(page);
    ASSERT_EQ(page.Get().Count(Kind::FillGeometry), 2u);
    const float first = page.Get().Find(Kind::FillGeometry, 0)->bounds.left;
    const float second = page.Get().Find(Kind::FillGeometry, 1)->bounds.left;
    EXPECT_NEAR(second - first, 7.22 + 2 - 5, 0.01);
}

}  // namespace

#endif

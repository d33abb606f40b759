// Optional content and content that uses itself, as the Direct2D renderer meets them, recorded over a bitmap target.
// The 32-bit Wine that runs these tests makes no Direct2D render targets (DXGI_ERROR_UNSUPPORTED); they run in the
// 64-bit builds.

#include <gtest/gtest.h>

#include <d2d1.h>
#include <wincodec.h>

#include "fonts/DocumentFonts.h"
#include "fonts/system/D2DProvider.h"
#include "pages/Page.h"
#include "platform/Com.h"
#include "render/d2d/D2DRender.h"
#include "support/Documents.h"
#include "support/RecordingRenderTarget.h"

#ifdef _WIN64

namespace {

using namespace Testing;
using Kind = RecordingRenderTarget::Kind;

/// What the first page of the file asks of a render target over a bitmap of 100 by 100 pixels.
class BitmapRecording {
public:
    // Does all the work: opens the document, makes a target over a WIC bitmap, and draws the first
    // page through the recorder. A step that fails adds a test failure and returns early, which
    // leaves m_recorder null.
    explicit BitmapRecording(const PdfBuilder& file) : m_document(OpenDocument(file)) {
        // Direct2D resources work only with others from the same factory, so the target is made by
        // the document's own.
        ID2D1Factory* const factory = PDF::DocumentFonts::Of(*m_document).GetD2DProvider().GetD2DFactory();
        const auto imaging = Win::CreateInstance<IWICImagingFactory>(CLSID_WICImagingFactory);
        if (!factory || !imaging ||
            FAILED(
                imaging->CreateBitmap(100, 100, GUID_WICPixelFormat32bppPBGRA, WICBitmapCacheOnLoad, m_bitmap.Put()))) {
            ADD_FAILURE() << "no bitmap to draw on";
            return;
        }
        // The format matches the premultiplied BGRA of the bitmap, and at 96 DPI one Direct2D unit
        // is one pixel.
        const D2D1_RENDER_TARGET_PROPERTIES properties{D2D1_RENDER_TARGET_TYPE_DEFAULT,
                                                       {DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED},
                                                       96,
                                                       96,
                                                       D2D1_RENDER_TARGET_USAGE_NONE,
                                                       D2D1_FEATURE_LEVEL_DEFAULT};
        if (const HRESULT made = factory->CreateWicBitmapRenderTarget(m_bitmap.Get(), &properties, m_target.Put());
            FAILED(made)) {
            ADD_FAILURE() << "no render target over the bitmap: " << std::hex << made;
            return;
        }
        m_recorder = std::make_unique<RecordingRenderTarget>(*m_target.Get());
        PDF::CPDFPage& page = *m_document->GetPageAt(0);
        // Has to come before GetContent, whose result is dereferenced below.
        page.LoadContent();
        // Direct2D accepts drawing calls only between BeginDraw and EndDraw.
        m_recorder->BeginDraw();
        PDF::Content::RenderContentD2D(*m_recorder, *page.GetContent(), page.GetResources(false),
                                       PDF::Content::RenderOption::None, nullptr, nullptr);
        m_recorder->EndDraw(nullptr, nullptr);
    }

    // Valid only when the object tests true; otherwise this dereferences null.
    const RecordingRenderTarget& Get() const { return *m_recorder; }

    // False when the constructor gave up early. Tests assert this before they call Get.
    explicit operator bool() const { return m_recorder != nullptr; }

private:
    // Members are destroyed in reverse order, so the COM session, declared first, outlives the
    // interface pointers below, and the recorder goes before the target it was built on.
    const Win::ComSession m_com;
    std::unique_ptr<PDF::CPDFDocument> m_document;
    Win::ComPtr<IWICBitmap> m_bitmap;
    Win::ComPtr<ID2D1RenderTarget> m_target;
    std::unique_ptr<RecordingRenderTarget> m_recorder;
};

TEST(Direct2DOptionalContent, HiddenGroupsPaintNothingUntilTheirEnd) {
    struct Case {
        const char* content;
        size_t fills;
    };
    for (const Case& sample : {
             // Only the 20 by 20 rectangle after EMC is filled.
             Case{"/OC /Off BDC 0 0 10 10 re f EMC 0 0 20 20 re f", 1},
             Case{"/OC /On BDC 0 0 10 10 re f EMC 0 0 20 20 re f", 2},
             // Marked content nested in hidden content keeps it hidden up to the matching end.
             Case{"/OC /Off BDC /Tag BMC EMC 0 0 10 10 re f /OC /On BDC EMC 0 0 5 5 re f EMC 0 0 20 20 re f", 1},
         }) {
        // Both groups are listed in /OCGs, but only object 5 is in the /OFF array, so object 6
        // keeps the default state, on.
        PdfBuilder file = PdfBuilder::OnePage(sample.content, "/Properties << /Off 5 0 R /On 6 0 R >>", "",
                                              "/OCProperties << /OCGs [5 0 R 6 0 R] /D << /OFF [5 0 R] >> >>");
        file.Object(5, "<< /Type /OCG /Name (off) >>").Object(6, "<< /Type /OCG /Name (on) >>");
        const BitmapRecording page(file);
        ASSERT_TRUE(page);
        // In the third case the 10 by 10 and 5 by 5 rectangles both lie before the EMC that closes
        // /Off, so one fill is left. Ending the hiding at the first EMC would give three.
        EXPECT_EQ(page.Get().Count(Kind::FillGeometry), sample.fills) << sample.content;
    }
    PdfBuilder moved =
        PdfBuilder::OnePage("/OC /Off BDC 1 0 0 1 50 50 cm EMC 0 0 20 20 re f", "/Properties << /Off 5 0 R >>", "",
                            "/OCProperties << /OCGs [5 0 R] /D << /OFF [5 0 R] >> >>");
    moved.Object(5, "<< /Type /OCG /Name (off) >>");
    const BitmapRecording page(moved);
    ASSERT_TRUE(page);
    // The content has a single visible fill, so Find can only return that one. The check stops the
    // test before the null pointer would be read; _31 is the horizontal offset, 50 from the cm
    // operator.
    ASSERT_NE(page.Get().Find(Kind::FillGeometry), nullptr);
    // A transform inside hidden content still moves what follows it.
    EXPECT_FLOAT_EQ(page.Get().Find(Kind::FillGeometry)->transform._31, 50);
}

TEST(Direct2DNesting, StopsAtMasksAndGlyphsThatUseThemselves) {
    // A soft mask whose group sets the same mask, and a Type 3 glyph that shows itself.
    PdfBuilder file = PdfBuilder::OnePage("/M gs 0 0 10 10 re f BT /T 1 Tf (a) Tj ET",
                                          "/ExtGState << /M 5 0 R >> /Font << /T 7 0 R >>");
    // Two loops: graphics state 5 takes its mask from form 6, which sets state 5 again, and glyph
    // procedure 8 shows its own character in font 7. Without a limit neither would end.
    file.Object(5, "<< /SMask << /S /Alpha /G 6 0 R >> >>")
        .Stream(6, "/Subtype /Form /BBox [0 0 100 100] /Resources << /ExtGState << /M 5 0 R >> >>",
                "/M gs 0 0 50 50 re f")
        .Object(7,
                "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 10 10] /FontMatrix [1 0 0 1 0 0] /FirstChar 97 "
                "/LastChar 97 /Widths [10] /Encoding << /Differences [97 /a] >> /CharProcs << /a 8 0 R >> "
                "/Resources << /Font << /T 7 0 R >> >> >>")
        .Stream(8, "", "10 0 d0 0 0 5 5 re f BT /T 1 Tf (a) Tj ET");
    const BitmapRecording page(file);
    ASSERT_TRUE(page);
    // The count may grow only in proportion to the nesting depth; a renderer that branched at each
    // level would go far past it.
    EXPECT_LE(page.Get().Count(Kind::FillGeometry), 4 * PDF::Content::RenderContext::kNestingDepth);
    // Cutting the loops short must not drop the page's other paint.
    EXPECT_GT(page.Get().Count(Kind::FillGeometry), 1u);
    // Layers have to be balanced even where the nesting was cut off.
    EXPECT_EQ(page.Get().GetOpenLayers(), 0);
}

}  // namespace

#endif

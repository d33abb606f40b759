#include <gtest/gtest.h>

#include <d2d1.h>

#include "fonts/DocumentFonts.h"
#include "fonts/system/D2DProvider.h"
#include "viewer/ViewerFixture.h"

namespace {

using Testing::ViewerHost;

ULONG CountReferences(ID2D1Factory& factory) {
    factory.AddRef();
    return factory.Release();
}

TEST(Direct2DViewer, DrawsPagesThroughDirect2DWhenThePreferencesAsk) {
    const auto document = Testing::OpenDocument(Testing::PdfBuilder::OnePage("1 0 0 rg 0 0 1000 1000 re f"));
    ID2D1Factory* const factory = PDF::DocumentFonts::Of(*document).GetD2DProvider().GetD2DFactory();
    ASSERT_NE(factory, nullptr);
    const ULONG unused = CountReferences(*factory);
    ViewerHost host;
    host.layout->SetDocument(document->GetPages());
    host.layout->GetPreferences()->SetUseDirect2D(true);
    const RECT page = host.PageRect(0);
    EXPECT_EQ(host.PixelAt((page.left + page.right) / 2, (page.top + page.bottom) / 2), 0xFF0000u);
    // The render target over device contexts that the page was drawn through now holds the factory. Where
    // Direct2D cannot draw onto device contexts, GDI+ has drawn the page in its place.
    const D2D1_RENDER_TARGET_PROPERTIES properties{D2D1_RENDER_TARGET_TYPE_DEFAULT,
                                                   {DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED},
                                                   96,
                                                   96,
                                                   D2D1_RENDER_TARGET_USAGE_NONE,
                                                   D2D1_FEATURE_LEVEL_DEFAULT};
    Win::ComPtr<ID2D1DCRenderTarget> probe;
    if (SUCCEEDED(factory->CreateDCRenderTarget(&properties, probe.Put()))) {
        probe.Reset();
        EXPECT_GT(CountReferences(*factory), unused);
    }
}

}  // namespace

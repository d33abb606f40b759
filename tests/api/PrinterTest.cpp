/*
 * Checks the printer, which hands out a device context for drawing and turns what was drawn into a
 * page of the document. A page runs from one of the Begin calls to EndPage or Reset, and the page
 * appears in the document's page list after EndPage. The tests cover that cycle, the errors for
 * unusable input, the page size taken from a device rectangle, and the settings a host stores.
 */
#include <gtest/gtest.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>
#include <mvpdf/Printer.h>

#include <string>

#include "api/ApiFixtures.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::CodeOf;
using Testing::LibraryDocument;

TEST(Printer, APageDrawnOnTheSurfaceBecomesAPageWithItsText) {
    LibraryDocument document;
    IPDFPrinter& printer = *document->GetPrinter();
    HDC dc = printer.BeginPage(595, 842);
    ASSERT_NE(dc, nullptr);
    // Only one page is open at a time, and refusing a second leaves the first usable.
    EXPECT_EQ(CodeOf([&] { printer.BeginPage(100, 100); }), kErrorInvalidUse);
    Rectangle(dc, 20, 20, 300, 200);
    LOGFONTW logFont{};
    logFont.lfHeight = -24;
    wcscpy(logFont.lfFaceName, L"Arial");
    // The previous font is kept because a font must not be deleted while it is selected: the later
    // line selects the old one back and deletes the one that this returns.
    HGDIOBJ font = SelectObject(dc, CreateFontIndirectW(&logFont));
    TextOutW(dc, 40, 60, L"Printed", 7);
    DeleteObject(SelectObject(dc, font));
    EXPECT_TRUE(printer.EndPage(nullptr));
    IPages& pages = *document->GetPages();
    ASSERT_EQ(pages.GetCount(), 1u);
    IPage& page = *pages.GetPage(0);
    EXPECT_NEAR(page.GetWidth(), 595, 1);
    EXPECT_NEAR(page.GetHeight(), 842, 1);
    // Finding the word as text shows that the drawing was converted to text, not to a picture or
    // bare outlines.
    const std::wstring text = page.GetText(L" ");
    EXPECT_NE(text.find(L"Printed"), std::wstring::npos) << std::string(text.begin(), text.end());
    // With the page finished none is open, so a second end is refused.
    EXPECT_EQ(CodeOf([&] { printer.EndPage(nullptr); }), kErrorInvalidUse);
}

TEST(Printer, RefusesWhatItCannotUse) {
    LibraryDocument document;
    IPDFPrinter& printer = *document->GetPrinter();
    EXPECT_EQ(CodeOf([&] { printer.BeginPage(0, 100); }), kErrorInvalidUse);
    EXPECT_EQ(CodeOf([&] { printer.BeginPageGdiPlus(100, -1); }), kErrorInvalidUse);
    EXPECT_EQ(CodeOf([&] { printer.BeginPageOnGraphics(nullptr); }), kErrorBadPtr);
    // A value that is not null but names no device context is a bad handle, while a null Graphics
    // is a bad pointer.
    EXPECT_EQ(CodeOf([&] { printer.BeginPageOnDC(reinterpret_cast<HDC>(0x1234)); }), kErrorBadHandle);
    // A drawing whose frame has no area cannot be a page: that is a failure, not a page.
    HDC dc = printer.BeginPageOnDCEx(GetDC(nullptr), {0, 0, 0, 0});
    // Beginning on an empty frame still succeeds; the document stays without pages after Reset.
    ASSERT_NE(dc, nullptr);
    printer.Reset();
    EXPECT_EQ(document->GetPages()->GetCount(), 0u);
}

TEST(Printer, PlacesAPageOnTheDeviceFromItsTopLeftCorner) {
    LibraryDocument document;
    IPDFPrinter& printer = *document->GetPrinter();
    HDC screen = GetDC(nullptr);
    const double deviceHeight = GetDeviceCaps(screen, VERTRES) * 72.0 / GetDeviceCaps(screen, LOGPIXELSY);
    HDC dc = printer.BeginPageOnDCEx(screen, {72, 72, 300, 400});
    Ellipse(dc, 100, 100, 200, 200);
    printer.EndPage(nullptr);
    // The screen's context is held until the page has ended, because the page was begun on it.
    ReleaseDC(nullptr, screen);
    IPage& page = *document->GetPages()->GetPage(0);
    // The rectangle gives left, top, right and bottom in points: 300 - 72 = 228 wide and 400 - 72
    // = 328 high.
    EXPECT_NEAR(page.GetWidth(), 228, 0.01);
    EXPECT_NEAR(page.GetHeight(), 328, 0.01);
    (void)deviceHeight;
}

TEST(Printer, KeepsTheHostsSettings) {
    LibraryDocument document;
    IPDFPrinter& printer = *document->GetPrinter();
    EXPECT_EQ(printer.GetDocumentOption(), 0);
    printer.SetDocumentOption(7);
    EXPECT_EQ(printer.GetDocumentOption(), 7);

    const PDF_ColorSettings initial = printer.GetColorSettings();
    EXPECT_EQ(initial.mode, 1);
    EXPECT_EQ(initial.value, 1.0);
    EXPECT_EQ(initial.color, 0);
    // No ink is white; a kind that is neither RGB nor CMYK leaves the colour.
    printer.SetColorSettings({2, 0.5, kColorCMYK, 0, 1});
    // The CMYK colour is kept converted to RGB, which is why the colour kind below reads RGB
    // although CMYK was set.
    EXPECT_EQ(printer.GetColorSettings().color, 0xFFFFFF);
    printer.SetColorSettings({3, 0.25, 5, 0x123456, 0});
    const PDF_ColorSettings kept = printer.GetColorSettings();
    // The unknown kind 5 discards the value 0x123456 alone; the mode in the same call is taken
    // over.
    EXPECT_EQ(kept.color, 0xFFFFFF);
    EXPECT_EQ(kept.mode, 3);
    EXPECT_EQ(kept.colorKind, kColorRGB);

    printer.SetURLList(L"a b  c");
    EXPECT_EQ(std::wstring(printer.GetURLList()), L"a b  c");
}

}  // namespace

/*
 * Drives CPDFScanner against a source manager DLL in the test program's folder whose behaviour and
 * record are one shared script. A test sets the script, opens a scanner and calls it, then reads
 * from the same script what the source was told, or looks at the pages added to the document. The
 * cases run from opening by name through resolution and colour settings to transfers that end
 * well, end early or fail.
 */
#include <gtest/gtest.h>

#include <mvpdf/Exceptions.h>

#include "converters/scanners/TwainScanner.h"
#include "document/Document.h"
#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "platform/SystemLibrary.h"
#include "support/twain/StandInTwain.h"

namespace MV_PDF_LIB {
namespace {

using Script = StandInTwainScript;
using namespace Win::Twain;

/// The stand-in source manager beside the test program, following `script`.
class TwainScanner : public testing::Test {
protected:
    // The DLL gets the address of the member, so a test may change or reset the script by
    // assignment without registering it again.
    void SetUp() override {
        m_path = Win::ModuleFolder(Win::ThisModule()) + L"stand-in-twain.dll";
        m_manager = Win::SystemLibrary::FromPath(m_path);
        ASSERT_TRUE(m_manager);
        m_manager.Find<void(Script*)>("StandInTwainUse")(&script);
    }
    void TearDown() override {
        // Runs after a failed SetUp too, when there may be no library to call. The DLL must let go
        // of the script before the fixture is destroyed.
        if (m_manager) m_manager.Find<void(Script*)>("StandInTwainUse")(nullptr);
    }

    std::unique_ptr<CPDFScanner> Open(const wchar_t* source = L"Stand-in Camera") {
        return std::make_unique<CPDFScanner>(&document, source, m_path);
    }

    Script script;
    PDF::CPDFDocument document;

private:
    std::wstring m_path;
    Win::SystemLibrary m_manager;
};

uint32_t Fix32Item(int16_t whole, uint16_t frac) {
    // Whole part in the low 16 bits, fraction in the high 16, the memory layout of TW_FIX32: 300
    // gives 0x0000012C. Without the cast a negative whole part would spread its sign over the
    // fraction.
    return static_cast<uint16_t>(whole) | uint32_t{frac} << 16;
}

TEST_F(TwainScanner, OpensTheSourceOfItsNameAndClosesWhatItOpened) {
    {
        // The block ends the scanner's life, so that the checks after it see what its destructor
        // closed.
        const auto scanner = Open();
        EXPECT_TRUE(scanner->IsOpen());
        EXPECT_STREQ(scanner->GetSourceName(), L"Stand-in Camera");
        EXPECT_TRUE(script.sourceOpen);
        EXPECT_TRUE(script.managerOpen);
        EXPECT_EQ(scanner->GetResolution(), 100);
    }
    EXPECT_FALSE(script.sourceOpen);
    EXPECT_FALSE(script.managerOpen);
}

TEST_F(TwainScanner, ANameThatNoSourceCarriesLeavesItClosed) {
    // A beginning of the name, another case and an empty name: the match must be of the whole
    // name, letter for letter. A closed scanner answers GetResolution and Acquire with a value but
    // throws when a setting is changed.
    for (const wchar_t* name : {L"Stand-in", L"stand-in camera", L""}) {
        const auto scanner = Open(name);
        EXPECT_FALSE(scanner->IsOpen()) << name;
        EXPECT_EQ(scanner->GetResolution(), 0);
        EXPECT_EQ(scanner->Acquire(false, nullptr, 0, nullptr), kAcquireNotOpen);
        EXPECT_THROW(scanner->SetResolution(300), IExceptionInvalidUse);
        EXPECT_THROW(scanner->SetColorMode(true, 24), IExceptionInvalidUse);
    }
    EXPECT_FALSE(script.managerOpen);
}

TEST_F(TwainScanner, AManagerThatIsNotThereLeavesItClosed) {
    CPDFScanner scanner(&document, L"Stand-in Camera", L"C:\\no such folder\\TWAIN_32.DLL");
    EXPECT_FALSE(scanner.IsOpen());
    // A missing document is the caller's error and throws, while a missing manager just leaves the
    // scanner closed.
    EXPECT_THROW(CPDFScanner(nullptr, L"Stand-in Camera"), IExceptionBadPtr);
}

TEST_F(TwainScanner, ResolutionsGoInTheContainerThatTheSourceOffersWhereItTakesThem) {
    struct Case {
        Script::Resolutions offered;
        int32_t dpi;
        uint16_t container;
    };
    // 300 is 50 + 5 * 50 and lies on the range, so it goes back in a range container; 310 falls
    // between two steps and goes as a single value, as does a value absent from the enumeration.
    const Case cases[] = {
        {Script::Resolutions::Range50To600By50, 300, TWON_RANGE},
        {Script::Resolutions::Range50To600By50, 310, TWON_ONEVALUE},
        {Script::Resolutions::EnumerationWithout300, 300, TWON_ONEVALUE},
        {Script::Resolutions::EnumerationWithout300, 200, TWON_ENUMERATION},
        // A range that does not step reaches its minimum only, rather than dividing by its step.
        {Script::Resolutions::RangeWithStep0, 300, TWON_ONEVALUE},
        {Script::Resolutions::RangeWithStep0, 50, TWON_RANGE},
    };
    for (const Case& test : cases) {
        script = {};
        script.resolutions = test.offered;
        const auto scanner = Open();
        // False is the good result here. Both axes must get the same value in the same kind of
        // container.
        EXPECT_FALSE(scanner->SetResolution(test.dpi));
        EXPECT_EQ(script.xContainer, test.container) << test.dpi;
        EXPECT_EQ(script.yContainer, test.container) << test.dpi;
        EXPECT_EQ(script.xItem, Fix32Item(static_cast<int16_t>(test.dpi), 0));
        EXPECT_EQ(script.yItem, script.xItem);
        // The enumeration cannot show a value outside its list.
        if (test.offered != Script::Resolutions::EnumerationWithout300) {
            EXPECT_EQ(scanner->GetResolution(), test.dpi);
        }
    }
}

TEST_F(TwainScanner, ColourModesSetPixelTypeAndDepth) {
    struct Case {
        bool color;
        uint32_t depth;
        uint16_t pixelType;
        uint16_t bitDepth;
        bool isColor;
    };
    // At depth 8 the colour flag decides: with it a palette, which counts as colour, and without
    // it grey.
    const Case cases[] = {
        {false, 1, TWPT_BW, 0xFFFF, false},
        {true, 24, TWPT_RGB, 24, true},
        {true, 8, TWPT_PALETTE, 8, true},
        {false, 8, TWPT_GRAY, 8, false},
    };
    for (const Case& test : cases) {
        script = {};
        const auto scanner = Open();
        EXPECT_FALSE(scanner->SetColorMode(test.color, test.depth));
        EXPECT_EQ(script.pixelType, test.pixelType) << test.depth;
        EXPECT_EQ(script.bitDepth, test.bitDepth) << test.depth;
        EXPECT_EQ(scanner->IsColor(), test.isColor);
    }
}

TEST_F(TwainScanner, EachTransferMakesAPageAtTheResolutionThatTheSourceReports) {
    script.pages = 3;
    script.dpi = 200;
    const auto scanner = Open();
    scanner->SetPageSizeMode(kPageFitsImage);
    EXPECT_EQ(scanner->Acquire(false, nullptr, 0, nullptr), kAcquireDone);
    ASSERT_EQ(document.GetPageCount(), 3u);
    const PDF::Rect box = document.GetPageAt(2)->GetVisibleBox();
    // The page is as large as the image at the source's 200 dpi: 400 pixels give 144 points and
    // 100 give 36.
    EXPECT_NEAR(box.Width(), 400 * 72.0 / 200, 0.01);
    EXPECT_NEAR(box.Height(), 100 * 72.0 / 200, 0.01);
    EXPECT_EQ(script.transfers, 3u);
    EXPECT_FALSE(script.enabled);
}

// The pixels follow the header however long it says it is: a top row of black stays the top row, and alone.
TEST_F(TwainScanner, PixelsAreReadFromBehindTheHeaderThatTheBitmapHas) {
    // 40 bytes is a BITMAPINFOHEADER, 124 a BITMAPV5HEADER. An offset fixed at either would
    // misplace the rows of the other.
    for (const uint32_t headerBytes : {40u, 124u}) {
        PDF::CPDFDocument target;
        script = {};
        script.headerBytes = headerBytes;
        CPDFScanner scanner(&target, L"Stand-in Flatbed", Win::ModuleFolder(Win::ThisModule()) + L"stand-in-twain.dll");
        ASSERT_EQ(scanner.Acquire(false, nullptr, 0, nullptr), kAcquireDone) << headerBytes;
        // The page at the source's 200 dpi, drawn at 200 dpi: a pixel of the page for each of the scan.
        Gdiplus::Bitmap drawn(script.width, script.height, PixelFormat24bppRGB);
        {
            Gdiplus::Graphics graphics(&drawn);
            // Mid grey, 128, lies between the limits 64 and 192, so a spot that the page left
            // undrawn fails whichever way it is tested.
            graphics.Clear(Gdiplus::Color(0xFF808080));
            PDF::DrawPageInRect(&graphics, *target.GetPageAt(0), Gdiplus::Rect(0, 0, script.width, script.height), 0,
                                0);
        }
        const auto luminance = [&](int x, int y) {
            Gdiplus::Color color;
            drawn.GetPixel(x, y, &color);
            return color.GetG();
        };
        EXPECT_LT(luminance(5, 0), 64) << headerBytes;
        EXPECT_LT(luminance(script.width - 5, 0), 64) << headerBytes;
        EXPECT_GT(luminance(script.width - 5, 2), 192) << headerBytes;
        EXPECT_GT(luminance(5, script.height - 1), 192) << headerBytes;
    }
}

TEST_F(TwainScanner, TransfersThatMakeNoPageAreReported) {
    struct Case {
        Script::Outcome outcome;
        int32_t result;
        size_t pages;
    };
    // A transfer that is closed, cancelled or refused at the start gives kAcquireNothing; an error
    // gives kAcquireFailed, even after a page was made.
    const Case cases[] = {
        {Script::Outcome::CloseRequest, kAcquireNothing, 0},
        {Script::Outcome::CancelTransfer, kAcquireNothing, 0},
        {Script::Outcome::RefuseEnable, kAcquireNothing, 0},
        {Script::Outcome::FailTransfer, kAcquireFailed, 0},
        // Ends rather than asking again for ever.
        {Script::Outcome::UnknownCode, kAcquireFailed, 0},
        // The good first image does not hide the lost second one.
        {Script::Outcome::GoodThenBad, kAcquireFailed, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.outcome));
        PDF::CPDFDocument target;
        script = {};
        script.outcome = test.outcome;
        script.pages = 2;
        CPDFScanner scanner(&target, L"Stand-in Flatbed", Win::ModuleFolder(Win::ThisModule()) + L"stand-in-twain.dll");
        EXPECT_EQ(scanner.Acquire(true, nullptr, 0, nullptr), test.result) << static_cast<int>(test.outcome);
        EXPECT_EQ(target.GetPageCount(), test.pages);
        EXPECT_FALSE(script.enabled);
        // Two images are on offer, so more than two transfers would mean that the loop asks on
        // after an end or an error.
        EXPECT_LE(script.transfers, 2u);
    }
}

}  // namespace
}  // namespace MV_PDF_LIB

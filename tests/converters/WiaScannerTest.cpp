/*
 * Checks CPDFScannerWIA2 against a scripted set of WIA devices: opening by identifier or name,
 * reading and writing item properties, and turning the images of a download into pages. The
 * fixture holds the script that the devices follow; a test changes it where needed, makes a
 * scanner, and reads the outcome from the scanner, the document or the script's counters.
 */
#include <gtest/gtest.h>

#include <limits>

#include <mvpdf/Exceptions.h>

#include "converters/scanners/WiaScanner.h"
#include "document/Document.h"
#include "pages/Page.h"
#include "platform/Com.h"
#include "support/WiaDevices.h"

namespace MV_PDF_LIB {
namespace {

using Testing::WiaDevices;
using Testing::WiaScript;

class WiaScanner : public testing::Test {
protected:
    // COM must be started before the devices are made and ended after they are gone, and the
    // devices refer to the script, so the order of these members matters.
    Win::ComSession com;
    WiaScript script;
    WiaDevices devices{script};
    PDF::CPDFDocument document;
};

TEST_F(WiaScanner, OpensADeviceByIdentifierOrByNameOnly) {
    for (const wchar_t* name : {WiaDevices::kDeviceId, WiaDevices::kDeviceName}) {
        CPDFScannerWIA2 scanner(&document, name);
        EXPECT_TRUE(scanner.IsOpen());
        EXPECT_STREQ(scanner.GetSourceName(), name);
    }
    for (const wchar_t* name : {L"Stand-in", L"stand-in flatbed", L""}) {
        CPDFScannerWIA2 scanner(&document, name);
        EXPECT_FALSE(scanner.IsOpen()) << name;
        EXPECT_EQ(scanner.Acquire(false, nullptr, 0, nullptr), kAcquireNotOpen);
        // A closed WIA scanner throws when its resolution is read, where the TWAIN scanner answers
        // 0.
        EXPECT_THROW(scanner.GetResolution(), IExceptionInvalidUse);
        EXPECT_THROW(scanner.SetColorMode(true, 24), IExceptionInvalidUse);
    }
    EXPECT_THROW(CPDFScannerWIA2(nullptr, WiaDevices::kDeviceId), IExceptionBadPtr);
}

// The root has none of these properties: they are read from the flatbed below it.
TEST_F(WiaScanner, PropertiesAreReadAndWrittenWhereTheTreeHasThem) {
    CPDFScannerWIA2 scanner(&document, WiaDevices::kDeviceId);
    EXPECT_EQ(scanner.GetResolution(), 150);
    EXPECT_EQ(scanner.GetBitDepth(), 24u);
    EXPECT_TRUE(scanner.IsColor());
    // False means that nothing is left to report; the test of the missing vertical resolution
    // expects true.
    EXPECT_FALSE(scanner.SetResolution(300));
    EXPECT_EQ(scanner.GetResolution(), 300);

    struct Case {
        bool color;
        uint32_t depth;
        bool isColor;
    };
    for (const Case test : {Case{false, 1, false}, Case{false, 8, false}, Case{true, 24, true}}) {
        EXPECT_FALSE(scanner.SetColorMode(test.color, test.depth));
        EXPECT_EQ(scanner.IsColor(), test.isColor) << test.depth;
        EXPECT_EQ(scanner.GetBitDepth(), test.depth);
    }
}

// A real number is taken whole; one that no integer holds is read as no resolution, never converted.
TEST_F(WiaScanner, ResolutionsGivenAsRealNumbersAreTakenWholeWhereAnIntegerHoldsThem) {
    struct Case {
        double given;
        int32_t read;
    };
    // 299.9 is cut to 299, not rounded. C++ leaves the conversion of a real number undefined when
    // int32_t cannot hold it, and that includes NaN and the infinities.
    for (const Case test : {Case{300.0, 300}, Case{299.9, 299}, Case{std::numeric_limits<double>::quiet_NaN(), 0},
                            Case{std::numeric_limits<double>::infinity(), 0}, Case{1e300, 0}, Case{-1e300, 0}}) {
        script.realDpi = test.given;
        CPDFScannerWIA2 scanner(&document, WiaDevices::kDeviceId);
        EXPECT_EQ(scanner.GetResolution(), test.read) << test.given;
    }
}

TEST_F(WiaScanner, AVerticalResolutionThatNoItemTakesIsReported) {
    script.hasVerticalResolution = false;
    CPDFScannerWIA2 scanner(&document, WiaDevices::kDeviceId);
    EXPECT_TRUE(scanner.SetResolution(300));
}

TEST_F(WiaScanner, EachImageOfADownloadBecomesAPageAtTheItemsResolution) {
    script.pages = 2;
    CPDFScannerWIA2 scanner(&document, WiaDevices::kDeviceName);
    EXPECT_EQ(scanner.Acquire(false, nullptr, 0, nullptr), kAcquireDone);
    // One download brings both images, so the page count must follow the images and not the
    // downloads.
    EXPECT_EQ(script.downloads, 1u);
    ASSERT_EQ(document.GetPageCount(), 2u);
    const PDF::Rect box = document.GetPageAt(1)->GetVisibleBox();
    // 300 pixels at 150 dpi are 144 points wide, 150 are 72 high.
    EXPECT_NEAR(box.Width(), 300 * 72.0 / 150, 0.01);
    EXPECT_NEAR(box.Height(), 150 * 72.0 / 150, 0.01);
}

TEST_F(WiaScanner, FailuresAreNotHiddenByPagesMadeBefore) {
    struct Case {
        bool failingStatus;
        bool secondImageBroken;
    };
    // One round fails by the status of the transfer, the other by a second image that cannot be
    // read. Pages made before the failure stay in the document.
    for (const Case test : {Case{true, false}, Case{false, true}}) {
        PDF::CPDFDocument target;
        script.pages = 2;
        script.failingStatus = test.failingStatus;
        script.secondImageBroken = test.secondImageBroken;
        CPDFScannerWIA2 scanner(&target, WiaDevices::kDeviceId);
        EXPECT_EQ(scanner.Acquire(false, nullptr, 0, nullptr), kAcquireFailed);
        EXPECT_GE(target.GetPageCount(), 1u);
    }
}

TEST_F(WiaScanner, TheTransferCallbackChecksItsArguments) {
    CPDFScannerWIA2 scanner(&document, WiaDevices::kDeviceId);
    // The scanner is itself the callback object that WIA calls; null arguments must come back as
    // error codes, since an exception must not cross a COM call.
    IWiaTransferCallback& callback = scanner;
    void* object = nullptr;
    EXPECT_EQ(callback.QueryInterface(__uuidof(IWiaTransferCallback), nullptr), E_INVALIDARG);
    EXPECT_EQ(callback.QueryInterface(__uuidof(IWiaTransfer), &object), E_NOINTERFACE);
    EXPECT_EQ(callback.GetNextStream(0, nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(callback.TransferCallback(0, nullptr), E_INVALIDARG);
}

}  // namespace
}  // namespace MV_PDF_LIB

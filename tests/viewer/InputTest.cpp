#include <gmock/gmock.h>
#include <mvpdf/Event.h>
#include <mvpdf/Exceptions.h>

#include "support/ScratchFolder.h"
#include "viewer/DocumentManager.h"
#include "viewer/LinkPolicy.h"
#include "viewer/ViewerFixture.h"

namespace {

using namespace MV_PDF_LIB::QuickViewer;
using testing::ElementsAre;
using Testing::LinkedPages;
using Testing::PdfBuilder;
using Testing::ScratchFolder;
using Testing::ViewerHost;

void Click(ViewerHost& host, POINT point) {
    const HWND window = host.window->Handle();
    const LPARAM at = MAKELPARAM(point.x, point.y);
    SendMessageW(window, WM_MOUSEMOVE, 0, at);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(window, WM_LBUTTONUP, 0, at);
}

void Drag(ViewerHost& host, POINT from, POINT to) {
    const HWND window = host.window->Handle();
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(from.x, from.y));
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
}

TEST(Input, ALinkToAPageShowsItAndHistoryReturns) {
    const auto document = Testing::OpenDocument(LinkedPages());
    ViewerHost host(400, 300);
    host.layout->SetDocument(document->GetPages());
    ASSERT_EQ(host.layout->GetCurrentPage(), 0u);
    // The program link is refused; the page stays.
    Click(host, host.DevicePoint(0, 125, 75));
    EXPECT_EQ(host.layout->GetCurrentPage(), 0u);
    Click(host, host.DevicePoint(0, 35, 165));
    EXPECT_EQ(host.layout->GetCurrentPage(), 1u);
    ASSERT_TRUE(host.layout->Navigate(kGoBack));
    EXPECT_EQ(host.layout->GetCurrentPage(), 0u);
    // Showing the same document again keeps its links working.
    host.layout->SetDocument(document->GetPages());
    Click(host, host.DevicePoint(0, 35, 165));
    EXPECT_EQ(host.layout->GetCurrentPage(), 1u);
    ASSERT_TRUE(host.layout->Navigate(kGoBack));
    // With links off the same click does nothing.
    host.layout->GetPreferences()->SetLinksEnabled(false);
    Click(host, host.DevicePoint(0, 35, 165));
    EXPECT_EQ(host.layout->GetCurrentPage(), 0u);
}

// A null left or top keeps what the view shows on that axis, here the space above the page, rather than reading
// as 0, the bottom of the page.
TEST(Input, ALinkWithANullCoordinateKeepsTheViewsPlaceOnThatAxis) {
    struct Case {
        const char* target;
        const char* catalogEntries;
        bool keepsLeft;
    };
    const Case cases[] = {
        {"/Dest [4 0 R /XYZ null null null]", "", true},
        {"/A << /S /GoTo /D /far >>", "/Dests << /far << /D [4 0 R /XYZ null null 0] >> >>", true},
        // Fitting the width puts the page's left edge at the view's.
        {"/Dest [4 0 R /FitH null]", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const auto document = Testing::OpenDocument(
            PdfBuilder::OnePage("", "", "", c.catalogEntries)
                .Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>")
                .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 800] /Annots [5 0 R] >>")
                .Object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 800] >>")
                .Object(5, "<< /Type /Annot /Subtype /Link /Rect [10 700 100 790] " + std::string(c.target) + " >>")
                .Build());
        ViewerHost host(400, 300);
        host.layout->SetDocument(document->GetPages());
        const RECT before = host.PageRect(0);
        const double zoom = host.layout->GetZoom();
        Click(host, host.DevicePoint(0, 50, 50));
        ASSERT_EQ(host.layout->GetCurrentPage(), 1u);
        const RECT after = host.PageRect(1);
        const double scale = host.layout->GetZoom() / zoom;
        EXPECT_NEAR(after.top, before.top * scale, 1);
        if (c.keepsLeft) {
            EXPECT_NEAR(after.left, before.left * scale, 1);
        }
    }
}

// A note that stays upright is turned about the top-left corner of its rectangle with the view, as other readers
// draw it, and is found where it is drawn.
TEST(Input, ANoteThatStaysUprightIsFoundWhereItIsDrawn) {
    const std::string file =
        PdfBuilder::OnePage("", "", "/Annots [5 0 R]")
            .Object(5, "<< /Type /Annot /Subtype /Text /Rect [20 110 60 130] /F 16 /AP << /N 6 0 R >> >>")
            .Stream(6, "/Type /XObject /Subtype /Form /BBox [0 0 40 20]", "1 0 0 rg 0 0 40 20 re f")
            .Build();
    const auto document = Testing::OpenDocument(file);
    ViewerHost host(400, 300);
    host.layout->SetDocument(document->GetPages());
    CDocumentManager& documents = *host.layout->GetDocumentManager();
    constexpr uint32_t kNote = MV_PDF_LIB::kAnnotationText;
    constexpr uint32_t kRed = 0xFF0000;
    const auto shown = [&](double x, double y) {
        const POINT point = host.DevicePoint(0, x, y);
        return host.PixelAt(point.x, point.y) == kRed;
    };
    // Upright, the note covers its rectangle: 20 to 60 points from the left, 70 to 90 from the top.
    EXPECT_TRUE(shown(50, 80));
    EXPECT_EQ(documents.HitTestPage(0, kNote, nullptr, 50, 120), kNote);

    // With the view turned a quarter, it still shows 40 points wide and 20 high from the same corner, which in the
    // page's own space is 20 wide and 40 high above that corner: 30 to 70 points from the top.
    host.layout->SetRotation(90);
    EXPECT_TRUE(shown(30, 35));
    EXPECT_TRUE(shown(30, 65));
    EXPECT_FALSE(shown(50, 80));
    EXPECT_EQ(documents.HitTestPage(0, kNote, nullptr, 30, 160), kNote);
    EXPECT_EQ(documents.HitTestPage(0, kNote, nullptr, 50, 120), 0u);
}

TEST(Input, DocumentsOpenOnlyWebAndMailAddresses) {
    for (const wchar_t* safe : {L"http://example.com/", L"HTTPS://example.com/a?b", L"mailto:someone@example.com"})
        EXPECT_TRUE(IsSafeDocumentLink(safe)) << safe;
    for (const wchar_t* unsafe :
         {L"file:///c:/windows/system32/cmd.exe", L"c:\\windows\\system32\\calc.exe", L"\\\\server\\share\\x.exe",
          L"javascript:alert(1)", L"ms-settings:", L"http:", L"http://a\" --flag", L"https://a\nb", L""})
        EXPECT_FALSE(IsSafeDocumentLink(unsafe)) << unsafe;
}

TEST(Input, DraggedTextIsWhatAnotherReaderReadsAndANoCopyDocumentRefusesIt) {
    ScratchFolder folder;
    const std::string plain = Testing::TextPage("Hello viewer");
    folder.Write("plain.pdf", plain);
    const std::string expected = folder.Output("pdftotext plain.pdf -");
    folder.Output("qpdf --allow-weak-crypto --encrypt '' owner 128 --extract=n -- plain.pdf nocopy.pdf");
    for (const bool copyable : {true, false}) {
        SCOPED_TRACE(copyable);
        const bool polygons = copyable;
        const auto document = Testing::OpenDocument(copyable ? plain : folder.Read("nocopy.pdf"));
        ViewerHost host(400, 300);
        host.layout->SetToolMode(kToolSelectText);
        // The selection shows as the characters' outlines while it is dragged, or as a frame.
        host.layout->GetPreferences()->SetSelectionAsPolygons(polygons);
        host.layout->SetDocument(document->GetPages());
        // From before the first letter to past the last, along the line of text at y = 100.
        Drag(host, host.DevicePoint(0, 18, 92), host.DevicePoint(0, 190, 96));
        if (!copyable) {
            EXPECT_EQ(host.input->GetFocusKind(), kFocusNone);
            EXPECT_THROW(host.input->GetSelectedText(), MV_PDF_LIB::IExceptionInvalidUse);
            continue;
        }
        ASSERT_EQ(host.input->GetFocusKind(), kFocusText);
        const std::wstring selected = host.input->GetSelectedText();
        EXPECT_EQ(std::string(selected.begin(), selected.end()), expected.substr(0, expected.find_first_of("\n\f")));
        EXPECT_EQ(host.input->GetSelectionStart(), 0);
        EXPECT_EQ(host.input->GetSelectionEnd(), 12);
        // A click beside every character clears the selection; one inside a character selects that one.
        Click(host, host.DevicePoint(0, 27, 150));
        EXPECT_EQ(host.input->GetFocusKind(), kFocusNone);
        host.layout->GetPreferences()->SetSelectionAsPolygons(false);
        Click(host, host.DevicePoint(0, 27, 94));
        ASSERT_EQ(host.input->GetFocusKind(), kFocusText);
        EXPECT_STREQ(host.input->GetSelectedText(), L"H");
    }
}

// The selection is hit, and a press on it starts nothing, only where the hit-test mask asks for it.
TEST(Input, AClickInsideTheSelectionSelectsItsCharacterUnlessTheMaskHitsSelections) {
    const auto document = Testing::OpenDocument(Testing::TextPage("Hello viewer"));
    for (const bool hitSelections : {false, true}) {
        SCOPED_TRACE(hitSelections);
        ViewerHost host(400, 300);
        host.layout->SetToolMode(kToolSelectText);
        if (hitSelections)
            host.layout->GetPreferences()->SetHitTestMask(unsigned{MV_PDF_LIB::kAnnotationLink} | kHitSelection);
        host.layout->SetDocument(document->GetPages());
        Drag(host, host.DevicePoint(0, 18, 92), host.DevicePoint(0, 190, 96));
        ASSERT_EQ(host.input->GetSelectionEnd(), 12);
        Click(host, host.DevicePoint(0, 27, 94));
        if (hitSelections) {
            EXPECT_EQ(host.input->GetFocusKind(), kFocusNone);
        } else {
            ASSERT_EQ(host.input->GetFocusKind(), kFocusText);
            EXPECT_STREQ(host.input->GetSelectedText(), L"H");
        }
    }
}

/// Three pages, each with a row of links that run the named actions of kNamedActions, from x = 10, 36 points apart.
constexpr const char* kNamedActions[] = {"NextPage", "PrevPage", "FirstPage", "LastPage", "Print"};

std::string NamedActionPages() {
    PdfBuilder file = PdfBuilder::OnePage().Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>");
    for (int page = 0; page < 3; ++page) {
        std::string annotations;
        for (int k = 0; k < 5; ++k) {
            const int number = 10 + page * 5 + k;
            annotations += std::to_string(number) + " 0 R ";
            file.Object(number, "<< /Type /Annot /Subtype /Link /Rect [" + std::to_string(10 + 36 * k) + " 10 " +
                                    std::to_string(40 + 36 * k) + " 40] /A << /S /Named /N /" + kNamedActions[k] +
                                    " >> >>");
        }
        file.Object(3 + page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [" + annotations + "] >>");
    }
    return file.Build();
}

TEST(Input, NamedActionsTurnPagesWithinTheDocumentAndOthersKeepThePage) {
    struct Case {
        unsigned from;
        int action;
        unsigned to;
    };
    const Case cases[] = {{0, 0, 1}, {2, 0, 2}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}, {0, 3, 2}, {1, 4, 1}};
    const auto document = Testing::OpenDocument(NamedActionPages());
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << kNamedActions[test.action] << " from " << test.from);
        ViewerHost host(400, 300);
        host.layout->SetLayoutMode(kLayoutSinglePage);
        host.layout->GetPreferences()->SetActionMask(0x221);
        host.layout->SetDocument(document->GetPages());
        host.layout->SetCurrentPage(test.from);
        Click(host, host.DevicePoint(test.from, 25 + 36 * test.action, 175));
        EXPECT_EQ(host.layout->GetCurrentPage(), test.to);
    }
}

TEST(Input, TheWheelScrollsAndTheHandDrags) {
    const auto document = Testing::OpenDocument(PdfBuilder::Pages(6));
    ViewerHost host(400, 300);
    host.layout->SetDocument(document->GetPages());
    const HWND window = host.window->Handle();
    POINT screen{100, 100};
    ClientToScreen(window, &screen);
    ValidateRect(window, nullptr);
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(host.layout->GetScrollY(), 60u);
    // The window is to be painted anew at the new position.
    EXPECT_TRUE(GetUpdateRect(window, nullptr, FALSE));
    host.layout->SetToolMode(kToolHand);
    // The content follows the pointer: dragging up by 40 scrolls down by 40.
    Drag(host, {200, 100}, {200, 60});
    EXPECT_EQ(host.layout->GetScrollY(), 100u);
    host.layout->SetToolMode(kToolZoomIn);
    Click(host, {200, 100});
    EXPECT_DOUBLE_EQ(host.layout->GetZoom(), 1.25);
    host.layout->SetZoom(5);
    Click(host, {200, 100});
    EXPECT_DOUBLE_EQ(host.layout->GetZoom(), 5);
    // A tilt of the wheel to the right scrolls right, and back to the left.
    const unsigned x = host.layout->GetScrollX();
    SendMessageW(window, WM_MOUSEHWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(host.layout->GetScrollX(), x + 60);
    SendMessageW(window, WM_MOUSEHWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
                 MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(host.layout->GetScrollX(), x);
}

TEST(Input, ADraggedRectangleIsReportedInThePagesCoordinates) {
    struct Recorder final : IInputCallback {
        bool OnMouse(int code, unsigned, MV_PDF_LIB::PDF_Point first, MV_PDF_LIB::PDF_Point second, unsigned page,
                     unsigned) override {
            if (code == kMouseSelectionMade) reports.push_back({first.x, first.y, second.x, second.y, page});
            return false;
        }
        bool OnKey(int, unsigned, unsigned, unsigned) override { return false; }
        struct Report {
            double left, top, right, bottom;
            unsigned page;
        };
        std::vector<Report> reports;
    } recorder;
    const auto document = Testing::OpenDocument(PdfBuilder::OnePage());
    ViewerHost host(400, 300);
    host.layout->SetToolMode(kToolDragRectangle);
    host.layout->SetDocument(document->GetPages());
    host.input->SetInputCallback(&recorder);
    Drag(host, host.DevicePoint(0, 20, 30), host.DevicePoint(0, 120, 90));
    ASSERT_EQ(recorder.reports.size(), 1u);
    const auto& report = recorder.reports[0];
    EXPECT_EQ(report.page, 0u);
    EXPECT_NEAR(report.left, 20, 1);
    EXPECT_NEAR(report.top, 30, 1);
    EXPECT_NEAR(report.right, 119, 1);
    EXPECT_NEAR(report.bottom, 89, 1);
    // A rectangle that leaves the page is cut to it.
    Drag(host, host.DevicePoint(0, 20, 30), {399, 299});
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_NEAR(recorder.reports[1].right, 199, 1);
    EXPECT_NEAR(recorder.reports[1].bottom, 199, 1);
}

/// Three pages whose opening and closing run a harmless action each, which the host's callback takes.
std::string PagesWithActions() {
    const std::string actions =
        "/AA << /O << /S /URI /URI (http://example.com/open) >> "
        "/C << /S /URI /URI (http://example.com/close) >> >>";
    return PdfBuilder::OnePage()
        .Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] " + actions + " >>")
        .Object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] " + actions + " >>")
        .Object(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] " + actions + " >>")
        .Build();
}

TEST(Input, PagesOpenAndCloseOnlyWhenShownOneAtATime) {
    struct Recorder final : IEventCallback {
        bool OnEvent(MV_PDF_LIB::IEvent* event) override {
            events.push_back({event->GetType(), event->GetPageIndex(), event->GetSource() != nullptr});
            return true;
        }
        struct Seen {
            uint32_t type;
            int32_t page;
            bool hasSource;
            bool operator==(const Seen&) const = default;
        };
        std::vector<Seen> events;
    } recorder;
    constexpr uint32_t kOpen = 0x400;
    constexpr uint32_t kClose = 0x800;
    const auto document = Testing::OpenDocument(PagesWithActions());
    for (const int mode : {kLayoutSinglePage, kLayoutOneColumn}) {
        SCOPED_TRACE(mode);
        recorder.events.clear();
        ViewerHost host(400, 300);
        host.layout->SetLayoutMode(mode);
        host.layout->GetPreferences()->SetEventMask(kOpen | kClose);
        host.input->SetEventCallback(&recorder);
        host.layout->SetDocument(document->GetPages());
        host.layout->SetCurrentPage(2);
        using Seen = Recorder::Seen;
        if (mode == kLayoutSinglePage)
            EXPECT_THAT(recorder.events,
                        ElementsAre(Seen{kOpen, 0, true}, Seen{kClose, 0, true}, Seen{kOpen, 2, true}));
        else
            EXPECT_TRUE(recorder.events.empty());
        host.layout->CloseDocument();
    }
}

/// A text field on the left and a push button on the right of a page 200 points square.
std::string FieldAndButton() {
    return PdfBuilder::OnePage("", "", "/Annots [5 0 R 6 0 R]", "/AcroForm << /Fields [5 0 R 6 0 R] >>")
        .Object(5, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [10 10 90 40] /V () >>")
        .Object(6, "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (go) /Rect [110 10 190 40] >>")
        .Build();
}

// A push button is pressed like a link, other fields are filled in, and neither shows as one while forms are off.
TEST(Input, FormFieldsShowTheCursorOfWhatTheyDo) {
    const auto document = Testing::OpenDocument(FieldAndButton());
    ViewerHost host(400, 300);
    MV_PDF_LIB::QuickViewer::ILayoutPreferences& preferences = *host.layout->GetPreferences();
    preferences.SetHitTestMask(MV_PDF_LIB::kAnnotationLink | MV_PDF_LIB::kAnnotationWidget);
    host.layout->SetDocument(document->GetPages());
    const HWND window = host.window->Handle();
    const auto cursorAt = [&](double x, double y) {
        const POINT point = host.DevicePoint(0, x, 200 - y);
        SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
        SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    EXPECT_EQ(cursorAt(150, 25), arrow);
    EXPECT_EQ(cursorAt(50, 25), arrow);
    preferences.SetFormFilling(true);
    EXPECT_EQ(cursorAt(150, 25), host.input->GetLinkCursor());
    EXPECT_NE(cursorAt(50, 25), host.input->GetLinkCursor());
}

// A link entered straight from beside the page is left on its own page when the window loses the focus.
TEST(Input, LosingTheFocusLeavesTheHoveredAnnotationOnItsPage) {
    struct Recorder final : IEventCallback {
        bool OnEvent(MV_PDF_LIB::IEvent* event) override {
            events.emplace_back(event->GetType(), event->GetPageIndex());
            return true;
        }
        std::vector<std::pair<uint32_t, int32_t>> events;
    } recorder;
    constexpr uint32_t kEnter = 4;
    constexpr uint32_t kExit = 8;
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage("", "", "/Annots [5 0 R]")
            .Object(5,
                    "<< /Type /Annot /Subtype /Link /Rect [10 10 190 190] "
                    "/AA << /E << /S /Named /N /NextPage >> /X << /S /Named /N /NextPage >> >> >>")
            .Build());
    ViewerHost host(400, 300);
    host.layout->GetPreferences()->SetEventMask(kEnter | kExit);
    host.input->SetEventCallback(&recorder);
    host.layout->SetDocument(document->GetPages());
    const HWND window = host.window->Handle();
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    const POINT onLink = host.DevicePoint(0, 100, 100);
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(onLink.x, onLink.y));
    SendMessageW(window, WM_KILLFOCUS, 0, 0);
    EXPECT_THAT(recorder.events,
                ElementsAre(std::pair<uint32_t, int32_t>{kEnter, 0}, std::pair<uint32_t, int32_t>{kExit, 0}));
}

// The widget that the mouse rested on belongs to the document shown then: another document, shown after the first
// is gone, is never asked about it.
TEST(Input, AnotherDocumentForgetsTheWidgetUnderTheMouse) {
    auto first = Testing::OpenDocument(FieldAndButton());
    const auto second = Testing::OpenDocument(FieldAndButton());
    ViewerHost host(400, 300);
    host.layout->GetPreferences()->SetHitTestMask(MV_PDF_LIB::kAnnotationLink | MV_PDF_LIB::kAnnotationWidget);
    host.layout->GetPreferences()->SetFormFilling(true);
    host.layout->SetDocument(first->GetPages());
    const HWND window = host.window->Handle();
    const POINT button = host.DevicePoint(0, 150, 175);
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(button.x, button.y));
    host.layout->SetDocument(second->GetPages());
    first.reset();
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(button.x, button.y));
    EXPECT_EQ(host.layout->GetCurrentPage(), 0u);
}

}  // namespace

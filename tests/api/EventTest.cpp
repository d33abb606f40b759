#include <gmock/gmock.h>
#include <mvpdf/Actions.h>
#include <mvpdf/Annotations.h>
#include <mvpdf/Event.h>
#include <mvpdf/FormFields.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>
#include <mvpdf/viewer/Input.h>
#include <mvpdf/viewer/Layout.h>
#include <mvpdf/viewer/Preferences.h>
#include <mvpdf/viewer/Window.h>

#include "api/ApiFixtures.h"
#include "support/PdfBuilder.h"

namespace {

using namespace MV_PDF_LIB;
using namespace MV_PDF_LIB::QuickViewer;
using Testing::LibraryDocument;
using Testing::PdfBuilder;

constexpr uint32_t kMouseUp = 0x1;
constexpr uint32_t kPageOpen = 0x400;
constexpr uint32_t kDocumentOpen = 0x1000;
constexpr uint32_t kKeystroke = 0x40000;

/// What the host saw of each event that offered it an action; it takes every action, so none runs.
struct Offers final : IEventCallback {
    bool OnEvent(IEvent* event) override {
        if (!event->GetEngineAction()) {
            EXPECT_EQ(event->GetAction(), nullptr);
            return false;
        }
        seen.push_back({event->GetType(), event->GetPageIndex(), event->GetAction(), event->GetAnnotation(),
                        event->GetField(), event->GetSource() != nullptr});
        EXPECT_EQ(event->GetBookmark(), nullptr);
        return true;
    }
    struct Offer {
        uint32_t type;
        int32_t page;
        IAction* action;
        IAnnotation* annotation;
        IFieldItem* field;
        bool hasSource;
        bool operator==(const Offer&) const = default;
    };
    std::vector<Offer> seen;
};

/// A document that opens on a link and a text field of its only page, each with an address to open.
std::string DocumentWithActions() {
    return PdfBuilder::OnePage()
        .Object(1,
                "<< /Type /Catalog /Pages 2 0 R /OpenAction << /S /URI /URI (http://example.com/doc) >> "
                "/AcroForm << /Fields [6 0 R] >> >>")
        .Object(3,
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [5 0 R 6 0 R] "
                "/AA << /O << /S /URI /URI (http://example.com/page) >> >> >>")
        .Object(6,
                "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [10 10 90 30] /P 3 0 R "
                "/AA << /K << /S /URI /URI (http://example.com/key) >> >> >>")
        .Object(5,
                "<< /Type /Annot /Subtype /Link /Rect [100 100 150 150] "
                "/A << /S /URI /URI (http://example.com/link) >> >>")
        .Build();
}

TEST(Events, AnEventLeadsTheHostToTheWrappersOfItsActionAndOfWhatItHappenedTo) {
    const HWND parent =
        CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr, nullptr, nullptr, nullptr);
    const RECT rect{0, 0, 400, 300};
    IWindowManager* viewer = CreateWindowManager(parent, &rect, 1, kScrollBarsAlways, nullptr);
    ASSERT_TRUE(viewer);
    LibraryDocument document;
    document.Open(DocumentWithActions());
    Offers offers;
    ILayoutManager& layout = *viewer->GetLayoutManager();
    layout.SetLayoutMode(kLayoutSinglePage);
    layout.GetPreferences()->SetEventMask(kMouseUp | kPageOpen | kDocumentOpen | kKeystroke);
    viewer->GetInputManager()->SetEventCallback(&offers);
    layout.SetPublicDocument(&*document);

    double point[2] = {125, 75};
    ASSERT_TRUE(layout.PageToDevice(0, point));
    const HWND window = GetWindow(parent, GW_CHILD);
    const LPARAM at = MAKELPARAM(static_cast<int>(point[0]), static_cast<int>(point[1]));
    SendMessageW(window, WM_MOUSEMOVE, 0, at);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(window, WM_LBUTTONUP, 0, at);
    IFieldItem* field = document->GetFormFields()->Find(L"name");
    ASSERT_NE(field, nullptr);
    auto* text = dynamic_cast<ITextInfo*>(field->GetControls()->Get(0));
    ASSERT_NE(text, nullptr);
    text->SetValue(L"typed");

    IPage* page = document->GetPages()->GetPage(0);
    IAnnotation* link = page->GetAnnotations()->GetAnnotation(0);
    using Offer = Offers::Offer;
    const std::vector<Offer> expected{
        {kDocumentOpen, -1, document->GetActions(kDocumentOpen)->Get(0), nullptr, nullptr, true},
        {kPageOpen, 0, page->GetActions(kPageOpen)->Get(0), nullptr, nullptr, true},
        {kMouseUp, 0, link->GetActions(kMouseUp)->Get(0), link, nullptr, true},
        {kKeystroke, -1, field->GetActions(kKeystroke)->Get(0), nullptr, field, true},
    };
    EXPECT_THAT(offers.seen, testing::IsSupersetOf(expected));
    layout.CloseDocument();
    viewer->Destroy();
    DestroyWindow(parent);
}

}  // namespace

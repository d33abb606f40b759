#include <gtest/gtest.h>

#include <string>

#include "dom/annotations/Annotation.h"
#include "dom/annotations/Popup.h"
#include "dom/controls/Controls.h"
#include "objects/streams/MemoryStream.h"
#include "pages/Page.h"
#include "platform/Window.h"
#include "support/Documents.h"
#include "viewer/CacheManager.h"
#include "viewer/DocumentManager.h"
#include "viewer/ViewerFixture.h"
#include "viewer/controls/FormControls.h"

namespace {

using namespace MV_PDF_LIB::QuickViewer;
using PDF::DOM::Annotations::AsAnnotation;
using PDF::DOM::Annotations::CPDFAnnotation;
using PDF::DOM::Controls::ControlOf;
using PDF::DOM::Controls::CPDFComboBox;
using PDF::DOM::Controls::CPDFEditBox;
using PDF::DOM::Controls::CPDFListBox;
using PDF::DOM::Controls::CPDFToggleButton;
using Testing::PdfBuilder;
using Testing::ViewerHost;

/// A page 200 points square: a text field (5), a check box (6), a list box of six options that shows three rows (7)
/// and a combo box (8), listed in that order; then a field limited to five characters (9), a password (10) and a
/// read-only text field (11).
std::string FormPage() {
    return PdfBuilder::OnePage("", "", "/Annots [5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R]",
                               "/AcroForm << /Fields [5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R] "
                               "/DR << /Font << /Helv 20 0 R /ZaDb 21 0 R >> >> /DA (/Helv 10 Tf 0 g) >>")
        .Object(5, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [10 170 110 190] /V () >>")
        .Object(6,
                "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /Rect [120 170 140 190] /AS /Off /V /Off "
                "/DA (/ZaDb 10 Tf 0 g) /MK << /CA (4) >> /AP << /N << /Yes 30 0 R /Off 30 0 R >> >> >>")
        .Object(7,
                "<< /Type /Annot /Subtype /Widget /FT /Ch /T (list) /Rect [10 100 90 148.6] "
                "/Opt [(a) (b) (c) (d) (e) (f)] >>")
        .Object(8,
                "<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 131072 /T (pick) /Rect [100 110 190 130] "
                "/Opt [(red) (green) (blue)] /V (red) >>")
        .Object(9, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (code) /MaxLen 5 /Rect [10 60 110 80] /V (abc) >>")
        .Object(10, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (secret) /Ff 8192 /Rect [10 30 110 50] /V (hidden) >>")
        .Object(11, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (fixed) /Ff 1 /Rect [120 30 190 50] /V (x) >>")
        .Object(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
        .Object(21, "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>")
        .Stream(30, "/Subtype /Form /BBox [0 0 20 20]", "0 0 20 20 re S")
        .Build();
}

CPDFAnnotation& Widget(PDF::CPDFDocument& document, uint32_t number) {
    return *AsAnnotation(Testing::LoadObject(document, number));
}

/// The widget listed `index`th on the first page, which survives a save that numbers the objects anew.
CPDFAnnotation& ListedWidget(PDF::CPDFDocument& document, size_t index) {
    return *document.GetPageAt(0)->GetAnnotation(index);
}

std::string Saved(PDF::CPDFDocument& document) {
    PDF::DOM::Tools::CMemoryStream output;
    document.SaveDocument(output, nullptr, PDF::FileKind::Pdf);
    const PDF::ByteSpan bytes = output.GetBytes();
    return std::string(bytes.begin(), bytes.end());
}

/// A viewer on the form page with form filling on, at a zoom of 1.
struct FormViewer {
    explicit FormViewer(const std::string& file = FormPage()) : document(Testing::OpenDocument(file)), host(400, 400) {
        host.layout->GetPreferences()->SetFormFilling(true);
        host.layout->GetPreferences()->SetHitTestMask(MV_PDF_LIB::kAnnotationLink | MV_PDF_LIB::kAnnotationWidget);
        host.layout->SetDocument(document->GetPages());
        host.layout->SetZoom(1);
        SetFocus(host.window->Handle());
    }
    /// The window point of a page point given in PDF coordinates (y upwards).
    POINT At(double x, double y) { return host.DevicePoint(0, x, 200 - y); }
    void Click(double x, double y, unsigned keyFlags = 0) {
        const POINT point = At(x, y);
        const LPARAM at = MAKELPARAM(point.x, point.y);
        SendMessageW(Window(), WM_MOUSEMOVE, keyFlags, at);
        SendMessageW(Window(), WM_LBUTTONDOWN, keyFlags | MK_LBUTTON, at);
        SendMessageW(Window(), WM_LBUTTONUP, keyFlags, at);
    }
    void Type(std::wstring_view text) {
        for (const wchar_t c : text)
            SendMessageW(Window(), WM_CHAR, c, 1);
    }
    void Key(WPARAM key) {
        SendMessageW(Window(), WM_KEYDOWN, key, 1);
        SendMessageW(Window(), WM_KEYUP, key, 0xC0000001);
    }
    HWND Window() const { return host.window->Handle(); }
    CDocumentManager& Documents() { return *host.layout->GetDocumentManager(); }
    PDF::Controls::IInteractiveControl* Control() { return host.input->GetFocusedControl(nullptr); }

    std::unique_ptr<PDF::CPDFDocument> document;
    ViewerHost host;
};

std::wstring ClipboardText(HWND window) {
    std::wstring text;
    if (!Win::OpenClipboardPatiently(window)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void SetClipboardText(HWND window, std::wstring_view text) {
    ASSERT_TRUE(Win::OpenClipboardPatiently(window));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto* chars = static_cast<wchar_t*>(GlobalLock(memory));
    std::copy(text.begin(), text.end(), chars);
    chars[text.size()] = 0;
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

TEST(Forms, AResetRebuildsTheContentOfTextFieldsAndKeepsTheLooksOfButtons) {
    // A link that resets the form (12), over a text field that holds a value (5) and a push button whose look the
    // file draws (6).
    FormViewer viewer(
        PdfBuilder::OnePage("", "", "/Annots [5 0 R 6 0 R 12 0 R]",
                            "/AcroForm << /Fields [5 0 R 6 0 R] /DR << /Font << /Helv 20 0 R >> >> "
                            "/DA (/Helv 10 Tf 0 g) >>")
            .Object(5, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [10 170 110 190] /V (typed) >>")
            .Object(6,
                    "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (go) /Rect [120 170 190 190] "
                    "/MK << /CA (Go) >> /AP << /N 30 0 R >> >>")
            .Object(12, "<< /Type /Annot /Subtype /Link /Rect [10 10 60 40] /A << /S /ResetForm >> >>")
            .Object(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
            .Stream(30, "/Subtype /Form /BBox [0 0 70 20]", "1 0 0 rg 0 0 70 20 re f")
            .Build());
    viewer.host.layout->GetPreferences()->SetActionMask(0xFFFFFFFF);
    PDF::CPDFStream* buttonLook = Widget(*viewer.document, 6).GetAppearanceStream();
    ASSERT_NE(buttonLook, nullptr);
    viewer.Click(30, 25);
    auto& text = static_cast<CPDFEditBox&>(*ControlOf(Widget(*viewer.document, 5)));
    EXPECT_EQ(text.GetValue(), L"");
    EXPECT_NE(Widget(*viewer.document, 5).GetAppearanceStream(), nullptr);
    EXPECT_EQ(Widget(*viewer.document, 6).GetAppearanceStream(), buttonLook);
}

TEST(Forms, TypingTabTogglingAndChoosingEndUpInTheSavedFile) {
    FormViewer viewer;
    viewer.Click(20, 180);
    ASSERT_NE(viewer.Control(), nullptr);
    EXPECT_EQ(viewer.host.input->GetFocusKind(), kFocusControl);
    // Focusing changes nothing; typing marks the engine document modified.
    EXPECT_FALSE(viewer.document->IsModified());
    viewer.Type(L"Ann");
    EXPECT_TRUE(viewer.document->IsModified());
    viewer.Key(VK_TAB);  // the check box
    viewer.Key(VK_SPACE);
    viewer.Key(VK_TAB);  // the list box
    viewer.Key(VK_DOWN);
    viewer.Key(VK_DOWN);
    viewer.Key(VK_TAB);  // the combo box, closed: the arrow chooses
    viewer.Key(VK_DOWN);
    viewer.Documents().ClearFocus();
    EXPECT_TRUE(viewer.Documents().HasChangedFields());

    const auto reopened = Testing::OpenDocument(Saved(*viewer.document));
    EXPECT_EQ(static_cast<CPDFEditBox*>(ControlOf(ListedWidget(*reopened, 0)))->GetValue(), L"Ann");
    EXPECT_TRUE(static_cast<CPDFToggleButton*>(ControlOf(ListedWidget(*reopened, 1)))->IsChecked());
    auto* list = static_cast<CPDFListBox*>(ControlOf(ListedWidget(*reopened, 2)));
    // The first Down starts from the top row.
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(list->IsSelected(i), i == 2) << i;
    EXPECT_EQ(static_cast<CPDFComboBox*>(ControlOf(ListedWidget(*reopened, 3)))->GetValue(), L"green");
}

// The cache holds the page without its fields, whose looks are drawn over it on each paint: filling a field, leaving
// it and checking a box draw the page itself no more.
TEST(Forms, FillingFieldsDrawsTheirLooksOverThePageDrawnOnce) {
    FormViewer viewer;
    const POINT field = viewer.At(60, 180);
    viewer.host.PixelAt(field.x, field.y);
    const CCacheManager& cache = *viewer.host.layout->GetCache();
    ASSERT_EQ(cache.GetBuildCount(), 1u);
    viewer.Click(20, 180);
    viewer.Type(L"Ann");
    viewer.Click(150, 90);
    viewer.Click(130, 180);
    viewer.Key(VK_SPACE);
    viewer.host.PixelAt(field.x, field.y);
    EXPECT_EQ(static_cast<CPDFEditBox*>(ControlOf(Widget(*viewer.document, 5)))->GetValue(), L"Ann");
    EXPECT_EQ(cache.GetBuildCount(), 1u);
}

TEST(Forms, TabWalksTheFieldsBothWaysAndAReadOnlyFieldGetsNoControl) {
    FormViewer viewer;
    viewer.Click(20, 180);
    unsigned page = 0;
    CPDFAnnotation* focused = nullptr;
    viewer.Key(VK_TAB);
    ASSERT_TRUE(viewer.Documents().GetFocus(page, focused));
    EXPECT_EQ(focused, &Widget(*viewer.document, 6));
    // A check box is focused without a control of its own: buttons work through the form controls.
    EXPECT_EQ(viewer.Control(), nullptr);
    viewer.Click(150, 40);
    ASSERT_TRUE(viewer.Documents().GetFocus(page, focused));
    EXPECT_EQ(focused, &Widget(*viewer.document, 11));
    EXPECT_EQ(viewer.Control(), nullptr);
    viewer.Type(L"y");
    EXPECT_EQ(static_cast<CPDFEditBox*>(ControlOf(Widget(*viewer.document, 11)))->GetValue(), L"x");
    // A press away from the fields takes the focus away.
    viewer.Click(195, 5);
    EXPECT_FALSE(viewer.Documents().GetFocus(page, focused));
}

TEST(Forms, PastingKeepsShownTextAndValueWithinTheMaximumLength) {
    FormViewer viewer;
    viewer.Click(100, 70);  // after "abc"
    ASSERT_NE(viewer.Control(), nullptr);
    SetClipboardText(viewer.Window(), L"12345");
    viewer.Control()->Paste();
    auto& box = static_cast<PDF::Controls::CEditBox&>(*viewer.Control());
    EXPECT_EQ(box.GetText(), L"abc12");
    EXPECT_EQ(static_cast<CPDFEditBox*>(ControlOf(Widget(*viewer.document, 9)))->GetValue(), L"abc12");
    // Full: a typed character is refused.
    viewer.Type(L"9");
    EXPECT_EQ(box.GetText(), L"abc12");
}

TEST(Forms, ARichTextFieldWithoutARichValueIsEditedAsItsPlainValue) {
    FormViewer viewer;
    CPDFAnnotation& field = Widget(*viewer.document, 5);
    field.SetNumber("Ff", 1 << 25);  // rich text
    auto& value = static_cast<CPDFEditBox&>(*ControlOf(field));
    value.SetValue(L"plain");
    ASSERT_EQ(value.GetRichValue(), L"");
    viewer.Click(100, 180);
    ASSERT_NE(viewer.Control(), nullptr);
    EXPECT_EQ(static_cast<PDF::Controls::CEditBox&>(*viewer.Control()).GetText(), L"plain");
    viewer.Type(L"!");
    viewer.Key(VK_TAB);
    EXPECT_EQ(value.GetValue(), L"plain!");
}

TEST(Forms, ALongLineKeepsTheCaretAtTheRightEdgeAndShowsItsStartOnceTheCaretIsBackInside) {
    FormViewer viewer;
    viewer.Click(20, 180);
    ASSERT_NE(viewer.Control(), nullptr);
    // Helvetica at 10 points: an m is 8.33 points wide, so 40 of them pass the field's 98 points by far.
    viewer.Type(std::wstring(40, L'm'));
    POINT caret{};
    ASSERT_TRUE(GetCaretPos(&caret));
    // Within the last few points of the field, which end at its border.
    EXPECT_GT(caret.x, viewer.At(100, 180).x);
    EXPECT_LT(caret.x, viewer.At(110, 180).x);
    // Ten letters in, the caret is inside the box: the line shows from its start again.
    for (int i = 0; i < 30; ++i)
        viewer.Key(VK_LEFT);
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_NEAR(caret.x, viewer.At(11 + 10 * 8.33, 180).x, 3);
}

TEST(Forms, APasswordIsNeverCopied) {
    const struct {
        double y;
        std::wstring copied;
    } cases[] = {{70, L"abc"}, {40, L"before"}};
    for (const auto& each : cases) {
        FormViewer viewer;
        SetClipboardText(viewer.Window(), L"before");
        const POINT from = viewer.At(12, each.y);
        const POINT to = viewer.At(108, each.y);
        SendMessageW(viewer.Window(), WM_MOUSEMOVE, 0, MAKELPARAM(from.x, from.y));
        SendMessageW(viewer.Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        SendMessageW(viewer.Window(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        SendMessageW(viewer.Window(), WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        ASSERT_NE(viewer.Control(), nullptr);
        viewer.Control()->Copy();
        EXPECT_EQ(ClipboardText(viewer.Window()), each.copied) << each.y;
        EXPECT_EQ(viewer.Control()->GetSelectionText().empty(), each.copied == L"before") << each.y;
    }
}

TEST(Forms, ArrowKeysInAListKeepTheCurrentRowShownAndCountAsAChange) {
    FormViewer viewer;
    auto& list = *static_cast<CPDFListBox*>(ControlOf(Widget(*viewer.document, 7)));
    viewer.Click(20, 145);  // row a
    ASSERT_NE(viewer.Control(), nullptr);
    for (int i = 0; i < 3; ++i)
        viewer.Key(VK_DOWN);
    // Row d is the fourth of three shown rows: the list scrolls by one, and d is the last row shown.
    EXPECT_EQ(list.GetTopIndex(), 1);
    EXPECT_TRUE(list.IsSelected(3));
    EXPECT_FALSE(list.IsSelected(0));
    EXPECT_TRUE(viewer.Control()->HasChanged());
    viewer.Key(VK_DOWN);
    viewer.Key(VK_DOWN);
    viewer.Key(VK_DOWN);  // at the last row: nothing more
    EXPECT_EQ(list.GetTopIndex(), 3);
    EXPECT_TRUE(list.IsSelected(5));
}

TEST(Forms, AnOpenComboBoxChoosesTheRowPressedAndReleased) {
    FormViewer viewer;
    viewer.Click(185, 120);  // the drop-down button
    auto* combo = dynamic_cast<PDF::Controls::CComboBox*>(viewer.Control());
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->IsOpen());
    viewer.host.Paint();
    auto& field = *static_cast<CPDFComboBox*>(ControlOf(Widget(*viewer.document, 8)));
    // Rows of 13.5 points hang below the field: the second, green, is centred near 120 - 10 - 1.5 * 13.5, the
    // third, blue, a row lower. A press on green marks it; released over blue, it chooses nothing.
    const POINT green = viewer.At(140, 110 - 1 - 1.5 * 13.5);
    const POINT blue = viewer.At(140, 110 - 1 - 2.5 * 13.5);
    SendMessageW(viewer.Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(green.x, green.y));
    SendMessageW(viewer.Window(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(blue.x, blue.y));
    SendMessageW(viewer.Window(), WM_LBUTTONUP, 0, MAKELPARAM(blue.x, blue.y));
    EXPECT_TRUE(combo->IsOpen());
    EXPECT_TRUE(combo->GetItems()[1].marked);
    viewer.Click(140, 110 - 1 - 2.5 * 13.5);
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(field.GetValue(), L"blue");
}

}  // namespace

namespace {

/// A text note (5) with an open note window (6).
std::string NotePage() {
    return PdfBuilder::OnePage("", "", "/Annots [5 0 R 6 0 R]")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Annots [5 0 R 6 0 R] >>")
        .Object(5,
                "<< /Type /Annot /Subtype /Text /Rect [10 170 30 190] /Contents (Hi) /T (Ann) /Popup 6 0 R "
                "/C [1 1 0] >>")
        .Object(6, "<< /Type /Annot /Subtype /Popup /Parent 5 0 R /Rect [40 20 190 160] /Open true >>")
        .Build();
}

TEST(Forms, AnEditableNoteWritesItsTextWhenClosedAndAReadOnlyOneDoesNot) {
    for (const int mode : {2, 1}) {
        const auto document = Testing::OpenDocument(NotePage());
        ViewerHost host(400, 400);
        host.layout->GetPreferences()->SetPopupNoteMode(mode);
        host.layout->SetDocument(document->GetPages());
        host.layout->SetZoom(1);
        auto& popup = static_cast<PDF::DOM::Annotations::CPDFPopupAnnotation&>(Widget(*document, 6));
        Gdiplus::Matrix matrix;
        ASSERT_TRUE(host.input->GetPageMatrix(0, &matrix));
        RECT client{};
        GetClientRect(host.window->Handle(), &client);
        const PDF::Matrix toDevice = Win::FromGdiPlus(matrix);
        const auto window = popup.GetDeviceRect(client, host.layout->GetScale(), 0, toDevice);
        const PDF::Point corner = toDevice.Apply(PDF::Point{window.left, window.top});
        const auto at = [&](double x, double y) { return MAKELPARAM(corner.x + x, corner.y + y); };
        const HWND handle = host.window->Handle();
        for (const UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP})
            SendMessageW(handle, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, at(60, 45));
        ASSERT_NE(host.input->GetFocusedControl(nullptr), nullptr) << mode;
        SendMessageW(handle, WM_KEYDOWN, VK_END, 1);
        SendMessageW(handle, WM_CHAR, L'!', 1);
        const double width = window.right - window.left;
        for (const UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP})
            SendMessageW(handle, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, at(width - 9, 9));
        EXPECT_EQ(host.input->GetFocusedControl(nullptr), nullptr) << mode;
        EXPECT_EQ(Widget(*document, 5).GetContents(), mode == 2 ? L"Hi!" : L"Hi") << mode;
        EXPECT_EQ(document->IsModified(), mode == 2) << mode;
        // Only the editable note writes that it was closed.
        EXPECT_EQ(popup.GetOpen(), mode != 2) << mode;
    }
}

TEST(Forms, ANoteMovesByItsFrameAndResizesByItsGripButNeverBelowItsSmallestSize) {
    const struct {
        const char* what;
        double x, y;  // where the press is, from the window's top-left corner, negative from its right or bottom
        double dx, dy;
        PDF::DOM::Annotations::AnnotRect rect;  // the popup's rectangle after closing: left, top, right, bottom
    } cases[] = {
        // The note, 150 points wide in the file, opens at the smallest width of 200.
        {"title bar", 60, 10, 30, 20, {70, 140, 270, 0}},
        // At least 200 wide and 100 high, whatever the drag.
        {"grip", -8, -8, -100, -100, {40, 160, 240, 60}},
        {"text", 60, 45, 30, 20, {40, 160, 240, 20}},
    };
    for (const auto& each : cases) {
        const auto document = Testing::OpenDocument(NotePage());
        ViewerHost host(400, 400);
        host.layout->GetPreferences()->SetPopupNoteMode(2);
        host.layout->SetDocument(document->GetPages());
        host.layout->SetZoom(1);
        auto& popup = static_cast<PDF::DOM::Annotations::CPDFPopupAnnotation&>(Widget(*document, 6));
        Gdiplus::Matrix matrix;
        ASSERT_TRUE(host.input->GetPageMatrix(0, &matrix));
        RECT client{};
        GetClientRect(host.window->Handle(), &client);
        const PDF::Matrix toDevice = Win::FromGdiPlus(matrix);
        const auto window = popup.GetDeviceRect(client, host.layout->GetScale(), 0, toDevice);
        const PDF::Point corner = toDevice.Apply(PDF::Point{window.left, window.top});
        const double width = window.right - window.left;
        const double height = window.top - window.bottom;
        const auto at = [&](double x, double y) {
            return MAKELPARAM(corner.x + (x < 0 ? width + x : x), corner.y + (y < 0 ? height + y : y));
        };
        const HWND handle = host.window->Handle();
        // A first click focuses the note; the drag is the second press.
        for (const UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP})
            SendMessageW(handle, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, at(60, 45));
        ASSERT_NE(host.input->GetFocusedControl(nullptr), nullptr) << each.what;
        SendMessageW(handle, WM_LBUTTONDOWN, MK_LBUTTON, at(each.x, each.y));
        SendMessageW(handle, WM_MOUSEMOVE, MK_LBUTTON, at(each.x + each.dx, each.y + each.dy));
        SendMessageW(handle, WM_LBUTTONUP, 0, at(each.x + each.dx, each.y + each.dy));
        // Released on the close box, even after a drag, the note closes.
        const LPARAM close = MAKELPARAM(corner.x + (each.rect.right - 40) - 9, corner.y + (160 - each.rect.top) + 9);
        SendMessageW(handle, WM_LBUTTONDOWN, MK_LBUTTON, close);
        SendMessageW(handle, WM_LBUTTONUP, 0, close);
        EXPECT_EQ(host.input->GetFocusedControl(nullptr), nullptr) << each.what;
        const auto rect = popup.GetAnnotRect();
        EXPECT_NEAR(rect.left, each.rect.left, 0.5) << each.what;
        EXPECT_NEAR(rect.top, each.rect.top, 0.5) << each.what;
        EXPECT_NEAR(rect.right, each.rect.right, 0.5) << each.what;
        EXPECT_NEAR(rect.bottom, each.rect.bottom, 0.5) << each.what;
        EXPECT_FALSE(popup.GetOpen()) << each.what;
        // The text did not change: the note keeps its contents and its date.
        EXPECT_EQ(Widget(*document, 5).GetContents(), L"Hi") << each.what;
        EXPECT_FALSE(Widget(*document, 5).HasKey("M")) << each.what;
    }
}

/// A text field, a push button, a read-only field, a signature whose value holds no signature, and a text field
/// 4 points square.
std::string FieldsToMark() {
    return PdfBuilder::OnePage("", "", "/Annots [5 0 R 6 0 R 7 0 R 8 0 R 10 0 R]",
                               "/AcroForm << /Fields [5 0 R 6 0 R 7 0 R 8 0 R 10 0 R] >>")
        .Object(5, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [10 150 90 170] >>")
        .Object(6, "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (go) /Rect [110 150 190 170] >>")
        .Object(7, "<< /Type /Annot /Subtype /Widget /FT /Tx /Ff 1 /T (fixed) /Rect [10 110 90 130] >>")
        .Object(8, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (sig) /Rect [110 110 190 130] /V 9 0 R >>")
        .Object(9, "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached >>")
        .Object(10, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (tiny) /Rect [10 60 14 64] >>")
        .Build();
}

TEST(Forms, HighlightsMarkTheFieldsThatCanBeFilledAndFramesNameThoseLargeEnough) {
    const auto document = Testing::OpenDocument(FieldsToMark());
    ViewerHost host(300, 300);
    host.layout->SetDocument(document->GetPages());
    host.layout->SetZoom(1);
    ILayoutPreferences& preferences = *host.layout->GetPreferences();
    preferences.SetHighlightFields(true);
    host.layout->Refresh();
    // Sampled near the lower left corner of each field, away from the name and any picture a control shows.
    const auto marked = [&](double x, double y) {
        const POINT point = host.DevicePoint(0, x, 200 - y);
        return host.PixelAt(point.x, point.y) != 0xFFFFFF;
    };
    EXPECT_TRUE(marked(14, 154));
    EXPECT_FALSE(marked(114, 154));
    EXPECT_FALSE(marked(14, 114));
    EXPECT_TRUE(marked(114, 114));

    preferences.SetHighlightFields(false);
    preferences.SetShowFieldFrames(true);
    host.layout->Refresh();
    constexpr uint32_t kFrame = 0x003366;
    // Pixels of the frame's colour inside a field's frame.
    const auto insideFrame = [&](double left, double bottom, double right, double top) {
        host.Paint();
        const POINT from = host.DevicePoint(0, left, 200 - top);
        const POINT to = host.DevicePoint(0, right, 200 - bottom);
        int count = 0;
        for (LONG y = from.y + 1; y < to.y - 1; ++y)
            for (LONG x = from.x + 1; x < to.x - 1; ++x)
                count += host.PaintedPixelAt(x, y) == kFrame ? 1 : 0;
        return count;
    };
    // The name sits on a box of the frame's colour at the centre of a field, clear of its edges; a field of 4
    // pixels shows its frame alone.
    EXPECT_GT(insideFrame(30, 150, 70, 170), 40);
    EXPECT_EQ(insideFrame(10, 150, 30, 170), 0);
    EXPECT_EQ(insideFrame(10, 60, 14, 64), 0);
    const POINT edge = host.DevicePoint(0, 10, 138);
    EXPECT_EQ(host.PaintedPixelAt(edge.x, edge.y), kFrame);
}

TEST(Forms, AFieldShowsItsWholeAppearanceAgainOnceItsEditorIsGone) {
    // The page under the editor leaves out what the editor covers of the field, and is drawn whole again after it.
    FormViewer viewer(PdfBuilder::OnePage("", "", "/Annots [5 0 R]",
                                          "/AcroForm << /Fields [5 0 R] /DR << /Font << /Helv 20 0 R >> >> >>")
                          .Object(5,
                                  "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [10 120 190 190] "
                                  "/DA (/Helv 30 Tf 0 g) /MK << /BC [0 0 0] >> /V (MMMMMM) >>")
                          .Object(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
                          .Build());
    const POINT topLeft = viewer.At(10, 190);
    const POINT bottomRight = viewer.At(190, 120);
    const auto ink = [&] {
        viewer.host.Paint();
        int count = 0;
        for (LONG y = topLeft.y; y < bottomRight.y; ++y) {
            for (LONG x = topLeft.x; x < bottomRight.x; ++x) {
                if (viewer.host.PaintedPixelAt(x, y) != 0xFFFFFF) ++count;
            }
        }
        return count;
    };
    const int before = ink();
    ASSERT_GT(before, 0);
    viewer.Click(100, 150);
    ASSERT_NE(viewer.Control(), nullptr);
    EXPECT_GT(ink(), 0);
    viewer.Documents().ClearFocus();
    EXPECT_EQ(ink(), before);
}

// A find result is a new focus: the control of the field being filled is closed first, and its field is drawn anew
// with what was typed.
TEST(Forms, AFindResultTakesTheFocusFromAFieldBeingFilled) {
    const std::string file =
        PdfBuilder::OnePage("BT /F1 20 Tf 20 100 Td (Hello) Tj ET", "/Font << /F1 5 0 R >>", "/Annots [6 0 R]",
                            "/AcroForm << /Fields [6 0 R] /DR << /Font << /Helv 5 0 R >> >> /DA (/Helv 10 Tf 0 g) >>")
            .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
            .Object(6, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [10 150 110 170] /V () >>")
            .Build();
    const auto document = Testing::OpenDocument(file);
    ViewerHost host(300, 300);
    host.layout->GetPreferences()->SetFormFilling(true);
    host.layout->GetPreferences()->SetHitTestMask(MV_PDF_LIB::kAnnotationWidget);
    host.layout->SetDocument(document->GetPages());
    const POINT field = host.DevicePoint(0, 20, 40);
    SendMessageW(host.window->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(field.x, field.y));
    SendMessageW(host.window->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(field.x, field.y));
    SendMessageW(host.window->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(field.x, field.y));
    ASSERT_NE(host.input->GetFocusedControl(nullptr), nullptr);
    for (const wchar_t c : std::wstring_view(L"Ann"))
        SendMessageW(host.window->Handle(), WM_CHAR, c, 1);

    IFindManager& find = *host.layout->GetFindManager();
    find.SetText(L"Hello");
    find.SetHighlight(true);
    ASSERT_TRUE(find.Find(false, nullptr));
    CDocumentManager& documents = *host.layout->GetDocumentManager();
    EXPECT_EQ(documents.GetFocusKind(), Focus::FindResult);
    EXPECT_EQ(host.input->GetFocusedControl(nullptr), nullptr);
    EXPECT_EQ(Widget(*document, 6).GetText("V"), L"Ann");
    EXPECT_TRUE(Widget(*document, 6).HasKey("AP"));
}

}  // namespace

/// A check box (5) and two radio buttons (7, 8) whose states are drawn as the files of form editors draw them: the
/// on state in red, the off state empty, and the pressed looks in grey.
std::string ToggleAppearancesPage() {
    return PdfBuilder::OnePage("", "", "/Annots [5 0 R 7 0 R 8 0 R]",
                               "/AcroForm << /Fields [5 0 R 6 0 R] /DR << /Font << /ZaDb 20 0 R >> >> >>")
        .Object(5,
                "<< /Type /Annot /Subtype /Widget /FT /Btn /T (box) /Rect [20 160 40 180] /AS /Off "
                "/DA (/ZaDb 0 Tf 0 g) /AP << /N << /Off 30 0 R /Yes 31 0 R >> /D << /Off 32 0 R /Yes 32 0 R >> >> >>")
        .Object(6, "<< /FT /Btn /Ff 49152 /T (pick) /Kids [7 0 R 8 0 R] /DA (/ZaDb 0 Tf 0 g) >>")
        .Object(7,
                "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /Rect [20 100 40 120] /AS /Off "
                "/AP << /N << /Off 30 0 R /A 31 0 R >> /D << /Off 32 0 R /A 32 0 R >> >> >>")
        .Object(8,
                "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /Rect [60 100 80 120] /AS /Off "
                "/AP << /N << /Off 30 0 R /B 31 0 R >> /D << /Off 32 0 R /B 32 0 R >> >> >>")
        .Object(20, "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>")
        .Stream(30, "/Subtype /Form /BBox [0 0 20 20]", "")
        .Stream(31, "/Subtype /Form /BBox [0 0 20 20]", "1 0 0 rg 0 0 20 20 re f")
        .Stream(32, "/Subtype /Form /BBox [0 0 20 20]", "0.5 g 0 0 20 20 re f")
        .Build();
}

TEST(Forms, AClickOrSpaceChecksAndUnchecksAToggleAndShowsItsNormalLookOnceReleased) {
    FormViewer viewer(ToggleAppearancesPage());
    PDF::CPDFDocument& document = *viewer.document;
    auto& box = static_cast<CPDFToggleButton&>(*ControlOf(Widget(document, 5)));
    const auto shown = [&](double x, double y) {
        const POINT point = viewer.At(x, y);
        return viewer.host.PixelAt(point.x, point.y);
    };
    constexpr uint32_t kOn = 0xFF0000;
    constexpr uint32_t kOff = 0xFFFFFF;
    viewer.Click(30, 170);
    EXPECT_TRUE(box.IsChecked());
    EXPECT_EQ(box.GetAppearanceMode(), 0);
    EXPECT_EQ(shown(30, 170), kOn);
    viewer.Click(30, 170);
    EXPECT_FALSE(box.IsChecked());
    EXPECT_EQ(shown(30, 170), kOff);
    viewer.Key(VK_SPACE);
    EXPECT_TRUE(box.IsChecked());
    EXPECT_EQ(shown(30, 170), kOn);

    // A radio button is turned on by its click, and its sibling off, each in its normal look.
    viewer.Click(30, 110);
    viewer.Click(70, 110);
    EXPECT_EQ(Widget(document, 7).GetAppearanceState(), "Off");
    EXPECT_EQ(Widget(document, 8).GetAppearanceState(), "B");
    EXPECT_EQ(shown(30, 110), kOff);
    EXPECT_EQ(shown(70, 110), kOn);
}

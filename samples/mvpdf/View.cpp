/*
 * Shows a PDF in a window: a frame with a menu and a find bar around the library's viewer. RunView
 * opens the document and hands it to Frame, whose Run builds the windows, sets up the viewer and
 * pumps messages until the window is gone. Menu entries and shortcut keys both arrive in Procedure
 * as WM_COMMAND and pass through OnCommand to the viewer. The state they share is m_viewer, which
 * is null until the viewer is made and again after WM_DESTROY, so code that can run at those times
 * checks it first.
 */
#include <windows.h>

#include <gdiplus.h>
#include <mvpdf/Document.h>
#include <mvpdf/viewer/Window.h>

#include <algorithm>
#include <string>

#include "Command.h"
#include "OpenDocument.h"

namespace mvpdf {
namespace {

using namespace MV_PDF_LIB::QuickViewer;

/// The system's default printer; empty when there is none. The spooler is loaded only here, when the viewer prints,
/// so that starting the program does not wait for it.
std::wstring DefaultPrinter() {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // A result of MAX_PATH or more is the size that would have been needed, and the buffer then
    // holds no path.
    if (length == 0 || length >= MAX_PATH) return {};
    // The full path names the system's own copy, so that the loader does not search other folders
    // for the file.
    const HMODULE spooler = LoadLibraryExW((std::wstring(folder, length) + L"\\winspool.drv").c_str(), nullptr,
                                           LOAD_WITH_ALTERED_SEARCH_PATH);
    // The decltype only borrows the signature from the header; the function itself is looked up at
    // run time, so nothing here links to the spooler.
    const auto find = spooler ? reinterpret_cast<decltype(GetDefaultPrinterW)*>(
                                    reinterpret_cast<void (*)()>(GetProcAddress(spooler, "GetDefaultPrinterW")))
                              : nullptr;
    std::wstring printer;
    DWORD size = 0;
    // Without a buffer the call just reports the size it needs, counting the closing null, and
    // leaves 0 when there is no default printer. A name of 6 characters gives 7: the string grows
    // to 7 for the second call and is then cut back to 6.
    if (find) find(nullptr, &size);
    printer.resize(size);
    if (size == 0 || !find(printer.data(), &size)) printer.clear();
    if (!printer.empty()) printer.resize(size - 1);
    if (spooler) FreeLibrary(spooler);
    return printer;
}

/// The menu's commands.
enum MenuCommand : UINT {
    // The values must not be 0, which BuildMenu takes for a separator, and must fit in 16 bits,
    // because WM_COMMAND carries them in the low word.
    kSinglePage = 100,
    kOneColumn,
    kTwoPages,
    kTwoColumns,
    kThreeColumns,
    kFourColumns,
    kFirstPageAlone,
    kRotateRight,
    kRotateLeft,
    kActualSize = 200,
    kFitPage,
    kFitWidth,
    kFitHeight,
    kZoomInStep,
    kZoomOutStep,
    kSelectTextTool = 300,
    kHandTool,
    kZoomInTool,
    kZoomOutTool,
    kCopyText,
    kFindNext = 400,
    kFindPrevious,
    kFullScreen = 500,
    kBack,
    kForward,
    kRulers,
    kPrint = 600,
    kPrintAsImage,
    kQuit = 700,
};

// The edit control is 4 pixels less, 22, and starts at 2, which leaves 2 pixels above and below
// it.
constexpr int kFindBarHeight = 26;
/// The child-window identifier of the viewer, by which the frame finds its window.
constexpr UINT kViewerId = 1;
// Zooming in multiplies by this and zooming out divides by it, so the two undo each other: 100%
// goes to 125% and back to 100%.
constexpr double kZoomFactor = 1.25;
constexpr wchar_t kFrameClass[] = L"MvPdfViewFrame";

/// Keeps GDI+ started for the verb.
class GdiPlus {
public:
    GdiPlus() {
        const Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
    }
    ~GdiPlus() { Gdiplus::GdiplusShutdown(m_token); }
    GdiPlus(const GdiPlus&) = delete;
    GdiPlus& operator=(const GdiPlus&) = delete;

private:
    // Ties the shutdown to its startup. A copy would shut down the same token twice, hence the
    // deleted copy operations.
    ULONG_PTR m_token = 0;
};

// The caller owns the bar until it is given to a window, which then destroys it along with its
// popups. The key names after the tabs are only text: the keys work through BuildAccelerators, so
// the two must be kept in step.
HMENU BuildMenu() {
    const HMENU bar = CreateMenu();
    struct Item {
        UINT id;
        const wchar_t* text;
    };
    auto add = [&](const wchar_t* title, std::initializer_list<Item> items) {
        const HMENU menu = CreatePopupMenu();
        for (const Item& item : items) {
            if (item.id == 0)
                AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            else
                AppendMenuW(menu, MF_STRING, item.id, item.text);
        }
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), title);
    };
    add(L"&File", {{kPrint, L"&Print\tCtrl+P"}, {kPrintAsImage, L"Print as &image"}, {0, nullptr}, {kQuit, L"E&xit"}});
    add(L"&Layout", {{kSinglePage, L"&Single page"},
                     {kOneColumn, L"&One column"},
                     {kTwoPages, L"&Two pages"},
                     {kTwoColumns, L"Two &columns"},
                     {kThreeColumns, L"T&hree columns"},
                     {kFourColumns, L"&Four columns"},
                     {kFirstPageAlone, L"First page &alone"},
                     {0, nullptr},
                     {kRotateRight, L"Rotate &right\tCtrl+R"},
                     {kRotateLeft, L"Rotate &left\tCtrl+L"}});
    add(L"&Zoom", {{kActualSize, L"&Actual size\tCtrl+0"},
                   {kFitPage, L"Fit &page"},
                   {kFitWidth, L"Fit &width"},
                   {kFitHeight, L"Fit &height"},
                   {0, nullptr},
                   {kZoomInStep, L"Zoom &in\tCtrl++"},
                   {kZoomOutStep, L"Zoom &out\tCtrl+-"}});
    add(L"&Tools", {{kSelectTextTool, L"Select &text"},
                    {kHandTool, L"&Hand"},
                    {kZoomInTool, L"Zoom &in tool"},
                    {kZoomOutTool, L"Zoom &out tool"},
                    {0, nullptr},
                    {kCopyText, L"&Copy text\tCtrl+C"}});
    add(L"F&ind", {{kFindNext, L"Find &next\tF3"}, {kFindPrevious, L"Find &previous\tShift+F3"}});
    add(L"&View", {{kFullScreen, L"&Full screen\tF11"},
                   {kBack, L"&Back\tAlt+Left"},
                   {kForward, L"&Forward\tAlt+Right"},
                   {kRulers, L"&Rulers in millimetres"}});
    return bar;
}

// With FVIRTKEY the letters are key codes, which are the capital letters, so 'P' matches whether
// or not Caps Lock is on. The caller destroys the table.
HACCEL BuildAccelerators() {
    ACCEL keys[] = {
        {FVIRTKEY | FCONTROL, 'P', kPrint},
        {FVIRTKEY | FCONTROL, 'R', kRotateRight},
        {FVIRTKEY | FCONTROL, 'L', kRotateLeft},
        {FVIRTKEY | FCONTROL, '0', kActualSize},
        {FVIRTKEY | FCONTROL, VK_OEM_PLUS, kZoomInStep},
        {FVIRTKEY | FCONTROL, VK_OEM_MINUS, kZoomOutStep},
        {FVIRTKEY | FCONTROL, 'C', kCopyText},
        {FVIRTKEY, VK_F3, kFindNext},
        {FVIRTKEY | FSHIFT, VK_F3, kFindPrevious},
        {FVIRTKEY, VK_F11, kFullScreen},
        {FVIRTKEY | FALT, VK_LEFT, kBack},
        {FVIRTKEY | FALT, VK_RIGHT, kForward},
    };
    return CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
}

/// The frame: a find bar above the viewer, the page and zoom in the title.
class Frame final : public ILayoutCallback {
public:
    // The document is kept by reference and must outlive the frame.
    Frame(MV_PDF_LIB::IDocument& document, std::wstring name, std::wstring printer)
        : m_document(document), m_name(std::move(name)), m_printer(std::move(printer)) {}

    // Builds the windows and returns when the frame has been closed. The page counts from 1; a
    // value of 0 or less leaves the viewer where it starts.
    void Run(int page) {
        WNDCLASSEXW frameClass{};
        frameClass.cbSize = sizeof frameClass;
        frameClass.lpfnWndProc = Procedure;
        frameClass.hInstance = GetModuleHandleW(nullptr);
        frameClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        frameClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        frameClass.lpszClassName = kFrameClass;
        RegisterClassExW(&frameClass);
        // The last argument reaches Procedure in WM_NCCREATE, which is how the window finds this
        // object.
        m_frame = CreateWindowExW(0, kFrameClass, m_name.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 900, 700, nullptr, BuildMenu(), GetModuleHandleW(nullptr), this);
        if (!m_frame) throw Refusal(L"the window cannot be made");
        // The 900 by 700 above includes the borders, title and menu, so the room left for the
        // viewer has to be asked for.
        RECT client{};
        GetClientRect(m_frame, &client);
        // The control has no identifier, so its notifications carry 0, which is no menu command.
        m_find = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 4, 2, 300,
                                 kFindBarHeight - 4, m_frame, nullptr, GetModuleHandleW(nullptr), nullptr);
        const RECT area{0, kFindBarHeight, client.right, client.bottom};
        m_viewer = CreateWindowManager(m_frame, &area, kViewerId, kScrollBarsWhenNeeded | kFlatBorder, nullptr);
        if (!m_viewer) throw Refusal(L"the viewer cannot be made");
        ILayoutManager& layout = *m_viewer->GetLayoutManager();
        // From here on the viewer can call OnLayoutChanged, which needs m_viewer to be set
        // already.
        m_viewer->GetInputManager()->SetLayoutCallback(this);
        ILayoutPreferences& preferences = *layout.GetPreferences();
        preferences.SetResolution(96);
        // Forms are filled in place: fields take the mouse, and the fields that can be filled are highlighted. Notes
        // open on a double click, and their windows can be edited.
        preferences.SetFormFilling(true);
        preferences.SetHighlightFields(true);
        preferences.SetHitTestMask(MV_PDF_LIB::kAllAnnotations);
        preferences.SetPopupNoteMode(kPopupNotesEditable);
        layout.PreferencesChanged();
        layout.SetToolMode(kToolSelectText);
        layout.SetPublicDocument(&m_document);
        layout.SetZoomMode(kZoomFitWidth);
        // The viewer counts pages from 0, so page 1 of the command line is its page 0.
        if (page > 0) layout.SetCurrentPage(static_cast<unsigned>(page - 1));
        ShowWindow(m_frame, SW_SHOW);
        UpdateTitle();
        const HACCEL accelerators = BuildAccelerators();
        MSG message;
        // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            // Enter is caught before it reaches the edit control, which has a single line and no
            // use for it. Shift reverses the search.
            if (message.hwnd == m_find && message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
                Find(GetKeyState(VK_SHIFT) < 0);
                continue;
            }
            // A translated key has already been sent to the frame as WM_COMMAND and must not be
            // dispatched a second time.
            if (TranslateAcceleratorW(m_frame, accelerators, &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        DestroyAcceleratorTable(accelerators);
    }

    void OnLayoutChanged(bool) override { UpdateTitle(); }

private:
    void UpdateTitle() {
        // The Exit command gets here after its window has been destroyed and the viewer let go.
        if (!m_viewer) return;
        ILayoutManager& layout = *m_viewer->GetLayoutManager();
        // Pages are shown from 1, and adding 0.5 rounds the zoom: 0.667 gives 67.2, shown as 67%.
        const std::wstring title = m_name + L" - page " + std::to_wstring(layout.GetCurrentPage() + 1) + L", " +
                                   std::to_wstring(static_cast<int>(layout.GetZoom() * 100 + 0.5)) + L"%";
        SetWindowTextW(m_frame, title.c_str());
    }

    // Serves Enter in the find bar as well as the Find menu and its keys. The text is read afresh
    // each time, up to 255 characters, so an edit counts from the next search. A beep says that
    // nothing was found.
    void Find(bool backward) {
        wchar_t text[256] = {};
        GetWindowTextW(m_find, text, static_cast<int>(std::size(text)));
        IFindManager& find = *m_viewer->GetLayoutManager()->GetFindManager();
        find.SetText(text);
        find.SetBackward(backward);
        if (!find.Find(true, nullptr)) MessageBeep(MB_ICONASTERISK);
        UpdateTitle();
    }

    void CopyText() {
        IInputManager& input = *m_viewer->GetInputManager();
        if (input.GetFocusKind() != kFocusText) {
            MessageBeep(MB_ICONASTERISK);
            return;
        }
        const std::wstring text = input.GetSelectedText();
        // This fails while another program has the clipboard open, and then nothing is copied.
        if (!OpenClipboard(m_frame)) return;
        // Besides clearing the old content this makes the frame the clipboard's owner, which has
        // to happen before data is set.
        EmptyClipboard();
        // The clipboard takes movable memory, and its text must end in a null: "abc" needs 4
        // characters, 8 bytes.
        const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        if (memory) {
            std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
            GlobalUnlock(memory);
            // On success the system owns the memory and it must not be freed here; on failure it
            // is still ours.
            if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
        }
        CloseClipboard();
    }

    void Print(bool asImage) {
        // The default is looked up at each print and not stored in m_printer, so a change of
        // default while the window is open is noticed.
        std::wstring printer = m_printer;
        if (printer.empty()) printer = DefaultPrinter();
        if (printer.empty()) {
            MessageBoxW(m_frame, L"There is no printer.", m_name.c_str(), MB_ICONWARNING);
            return;
        }
        IPrintManager& print = *m_viewer->GetLayoutManager()->GetPrintManager();
        print.SetupPrinter(printer.c_str(), nullptr);
        print.SetPrintAsImage(asImage);
        const int result = print.Print(m_name.c_str(), nullptr);
        if (result != kPrinted)
            MessageBoxW(m_frame, result == kPrintRefused ? L"The document may not be printed." : L"Printing failed.",
                        m_name.c_str(), MB_ICONWARNING);
    }

    // Carries out one menu command and refreshes the title. Exceptions of the library pass through
    // to Procedure, which reports them.
    void OnCommand(UINT id) {
        ILayoutManager& layout = *m_viewer->GetLayoutManager();
        switch (id) {
            case kSinglePage: layout.SetLayoutMode(kLayoutSinglePage); break;
            case kOneColumn: layout.SetLayoutMode(kLayoutOneColumn); break;
            case kTwoPages: layout.SetLayoutMode(kLayoutTwoPages); break;
            case kTwoColumns: layout.SetLayoutMode(kLayoutTwoColumns); break;
            case kThreeColumns: layout.SetLayoutMode(kLayoutThreeColumns); break;
            case kFourColumns: layout.SetLayoutMode(kLayoutFourColumns); break;
            case kFirstPageAlone: layout.SetFirstPageAlone(!layout.GetFirstPageAlone()); break;
            // Angles stay within 0 to 359: from 270 a right turn gives 360, which becomes 0. A
            // left turn adds 270 in place of taking 90 away, so that 0 becomes 270 and not a
            // negative angle.
            case kRotateRight: layout.SetRotation((layout.GetRotation() + 90) % 360); break;
            case kRotateLeft: layout.SetRotation((layout.GetRotation() + 270) % 360); break;
            case kActualSize: layout.SetZoomMode(kZoomActualSize); break;
            case kFitPage: layout.SetZoomMode(kZoomFitPage); break;
            case kFitWidth: layout.SetZoomMode(kZoomFitWidth); break;
            case kFitHeight: layout.SetZoomMode(kZoomFitHeight); break;
            case kZoomInStep: layout.SetZoom(layout.GetZoom() * kZoomFactor); break;
            case kZoomOutStep: layout.SetZoom(layout.GetZoom() / kZoomFactor); break;
            case kSelectTextTool: layout.SetToolMode(kToolSelectText); break;
            case kHandTool: layout.SetToolMode(kToolHand); break;
            case kZoomInTool: layout.SetToolMode(kToolZoomIn); break;
            case kZoomOutTool: layout.SetToolMode(kToolZoomOut); break;
            case kCopyText: CopyText(); break;
            case kFindNext: Find(false); break;
            case kFindPrevious: Find(true); break;
            case kFullScreen: layout.SetFullScreen(true); break;
            case kBack: layout.Navigate(kGoBack); break;
            case kForward: layout.Navigate(kGoForward); break;
            case kRulers: {
                ILayoutTools& tools = *layout.GetLayoutTools();
                // The horizontal ruler decides for both, so they are switched on and off together.
                const bool shown = !tools.IsHorizontalRulerShown();
                tools.SetUnits(kUnitsMillimetres);
                tools.SetRulers(shown, shown);
                break;
            }
            case kPrint: Print(false); break;
            case kPrintAsImage: Print(true); break;
            // WM_DESTROY is handled before this call returns, so the layout reference must not be
            // used after it.
            case kQuit: DestroyWindow(m_frame); break;
            // Numbers that are no command, such as the 0 of the find bar, leave the title alone.
            default: return;
        }
        UpdateTitle();
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // The pointer is stored at the start of the window's life. Messages that come before it
        // find a null frame, hence the checks below.
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* frame = reinterpret_cast<Frame*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        switch (message) {
            case WM_SIZE:
                if (frame && frame->m_viewer) {
                    // The find bar keeps its height and the viewer gets the rest: a client height
                    // of 600 leaves 574, and one of 10 leaves 0 and not -16.
                    frame->m_viewer->Resize(LOWORD(lParam), std::max(0, HIWORD(lParam) - kFindBarHeight));
                    frame->UpdateTitle();
                }
                return 0;
            case WM_SETFOCUS:
                // The frame takes the keyboard when it is shown or activated: the page keys go to the pages.
                if (const HWND viewer = GetDlgItem(window, kViewerId)) SetFocus(viewer);
                return 0;
            case WM_COMMAND:
                // Typing in the find bar sends EN_CHANGE, which is no command. Menu entries have 0
                // in the high word and shortcut keys 1, so both pass.
                if (frame && frame->m_viewer && HIWORD(wParam) != EN_CHANGE) {
                    // An exception must not leave a window procedure, since its caller is the
                    // system; the library's are shown as a message and the window stays open.
                    try {
                        frame->OnCommand(LOWORD(wParam));
                    } catch (const MV_PDF_LIB::IExceptionPDF& exception) {
                        MessageBoxW(window, Describe(exception, GetLastError()).c_str(), frame->m_name.c_str(),
                                    MB_ICONWARNING);
                    }
                }
                return 0;
            case WM_DESTROY:
                if (frame && frame->m_viewer) {
                    // The parent gets WM_DESTROY before its child windows do, so the document is
                    // closed while the viewer's window still exists.
                    frame->m_viewer->GetLayoutManager()->CloseDocument();
                    // Stops later messages and UpdateTitle from reaching the viewer.
                    frame->m_viewer = nullptr;
                }
                PostQuitMessage(0);
                return 0;
            default: return DefWindowProcW(window, message, wParam, lParam);
        }
    }

    MV_PDF_LIB::IDocument& m_document;
    std::wstring m_name;
    // The name given with --printer; empty means the system's default.
    std::wstring m_printer;
    HWND m_frame = nullptr;
    HWND m_find = nullptr;
    IWindowManager* m_viewer = nullptr;
};

void RunView(Command& command) {
    // Declared first so that it is destroyed last: the frame goes before the document it refers
    // to, and GDI+ is shut down after both.
    const GdiPlus gdiPlus;
    LibraryDocument document;
    document.Open(command, 0);
    const std::wstring path = command.Path(0);
    // Keeps what follows the last separator. Without one, find_last_of gives npos, adding 1 wraps
    // to 0, and the whole path is the name.
    const std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
    Frame frame(*document, name, command.OptionValue(L"--printer").value_or(L""));
    frame.Run(command.Number(L"--page", 1, 1, 1 << 30));
}

constexpr Option kOptions[] = {{L"--page"}, {L"--printer"}};

}  // namespace

// No tour function is set, so the tour passes over this verb, whose run would hold it up until
// someone closed the window.
extern const Verb kView{.name = L"view",
                        .synopsis = L"IN [--page N] [--printer NAME]",
                        .summary = L"shows the document in a window: layouts, zoom, find, full screen, print",
                        .reads = Reads::Pdf,
                        .fewestArguments = 1,
                        .mostArguments = 1,
                        .options = kOptions,
                        .run = RunView};

}  // namespace mvpdf

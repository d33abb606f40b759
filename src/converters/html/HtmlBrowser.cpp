/*
 * Hosts the WebBrowser control in a hidden window of no size and loads one address into it. Create
 * builds the window, the site and the control and connects the events; Navigate only starts a
 * load, and WaitForDocument pumps messages until the load ends or time runs out. The control talks
 * back through Site, which passes completion and errors on to the owner, where they become the two
 * flags that the wait watches. Create must have succeeded before Navigate, and all of it belongs
 * on one thread, because the events arrive while that thread dispatches messages.
 */
#include "converters/html/HtmlBrowser.h"

#include <exdispid.h>
#include <mshtmhst.h>

namespace PDF::Converters {

namespace {

// The ambient property the control reads from its site to learn what it may download; Site::Invoke
// answers it with kDownloadControl.
constexpr DISPID kAmbientDownloadControl = -5512;
/// DLCTL_DLIMAGES | DLCTL_NO_SCRIPTS: pictures load; scripts, videos and background sounds do not.
constexpr LONG kDownloadControl = 0x10 | 0x80;
/// DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO.
constexpr DWORD kHostFlags = 0x4 | 0x8;
/// navNoHistory | navNoReadFromCache | navNoWriteToCache.
constexpr LONG kNavigateFlags = 0x2 | 0x4 | 0x8;
constexpr UINT kControlId = 100;

// COM promises a stable address only for the IUnknown of an object. Two other interface pointers
// to the same object may differ, so both are asked for IUnknown before they are compared.
bool SameObject(IUnknown* a, IUnknown* b) {
    if (!a || !b) return false;
    Win::ComPtr<IUnknown> first;
    Win::ComPtr<IUnknown> second;
    a->QueryInterface(IID_IUnknown, first.PutVoid());
    b->QueryInterface(IID_IUnknown, second.PutVoid());
    // Without the test of `first`, two failed queries would compare as equal null pointers.
    return first && first.Get() == second.Get();
}

/// The dispatch pointer among the arguments of an event, counted from the first as the event declares them.
IDispatch* DispatchArgument(const DISPPARAMS* parameters, UINT position) {
    // The bound check also keeps the index below from wrapping. Arguments are stored last to
    // first: with two of them, position 0 is rgvarg[1]. The pointer returned is borrowed from the
    // event and holds no reference of its own.
    if (!parameters || position >= parameters->cArgs) return nullptr;
    const VARIANT& argument = parameters->rgvarg[parameters->cArgs - 1 - position];
    return V_VT(&argument) == VT_DISPATCH ? V_DISPATCH(&argument) : nullptr;
}

}  // namespace

/// The control's site: client and in-place site, frame, user-interface handler, ambient properties and the sink
/// of the browser's events.
class HtmlBrowser::Site final : public IOleClientSite,
                                public IOleInPlaceSite,
                                public IOleInPlaceFrame,
                                public IDocHostUIHandler,
                                public IDispatch {
public:
    // The owner is not counted, since the control may keep the site longer than the browser lives.
    // Methods that use m_owner therefore test it first.
    explicit Site(HtmlBrowser& owner) : m_owner(&owner) {}
    /// Events that come after the browser is gone reach nobody.
    void Detach() { m_owner = nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // Each interface base has its own vtable, so the cast must match the interface asked for.
        // IUnknown is answered through the same base each time, as COM identity requires. The
        // browser's event interface is a pure dispatch interface, so the IDispatch pointer serves
        // for it.
        if (id == IID_IUnknown || id == IID_IOleClientSite)
            *object = static_cast<IOleClientSite*>(this);
        else if (id == IID_IOleWindow || id == IID_IOleInPlaceSite)
            *object = static_cast<IOleInPlaceSite*>(this);
        else if (id == IID_IOleInPlaceUIWindow || id == IID_IOleInPlaceFrame)
            *object = static_cast<IOleInPlaceFrame*>(this);
        else if (id == IID_IDocHostUIHandler)
            *object = static_cast<IDocHostUIHandler*>(this);
        else if (id == IID_IDispatch || id == DIID_DWebBrowserEvents2)
            *object = static_cast<IDispatch*>(this);
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // The count is a plain integer without interlocked access, so references must be taken and
    // released on one thread.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_count; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG count = --m_count;
        if (count == 0) delete this;
        return count;
    }

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    // The output is cleared even though the call fails, so that the caller is not left with a
    // stray pointer.
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
        if (moniker) *moniker = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override {
        if (container) *container = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow, for the site and the frame alike
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        // Once the owner is detached there is no window to give, and the call fails instead of
        // handing out null with success.
        if (!window) return E_POINTER;
        *window = m_owner ? m_owner->m_window.Get() : nullptr;
        return *window ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                               LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
        if (!frame || !document || !position || !clip || !info) return E_POINTER;
        *frame = static_cast<IOleInPlaceFrame*>(this);
        // The frame pointer handed out is a reference that the caller will release. A null
        // document window tells the control that the frame window serves as both.
        AddRef();
        *document = nullptr;
        *position = {};
        *clip = {};
        info->fMDIApp = FALSE;
        info->hwndFrame = m_owner ? m_owner->m_window.Get() : nullptr;
        info->haccel = nullptr;
        info->cAccelEntries = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

    // IOleInPlaceUIWindow and IOleInPlaceFrame: the hidden window has no tools, menus or status line.
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // IDocHostUIHandler: nothing of the host's own user interface shows.
    HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override {
        if (!info) return E_POINTER;
        info->dwFlags = kHostFlags;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                     IOleInPlaceUIWindow*) override {
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE HideUI() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE UpdateUI() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR*, DWORD) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget*, IDropTarget**) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetExternal(IDispatch**) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR, LPWSTR*) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject*, IDataObject**) override { return S_FALSE; }

    // IDispatch: the ambient properties and the browser's events.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    // Ambient properties and events are called by fixed DISPIDs, so no type information or name
    // lookup is offered.
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Serves two kinds of caller: the control reading an ambient property, which needs `result`,
    // and the event source, which only passes arguments. Events succeed even without an owner. For
    // any other member the error tells the control that the site has no such property or handler.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT* result,
                                     EXCEPINFO*, UINT*) override {
        switch (member) {
            case kAmbientDownloadControl:
                if (!result) return E_POINTER;
                // The caller's variant may hold no valid contents yet, so it is initialised and
                // not cleared.
                VariantInit(result);
                V_VT(result) = VT_I4;
                V_I4(result) = kDownloadControl;
                return S_OK;
            case DISPID_DOCUMENTCOMPLETE:
                if (m_owner) m_owner->OnDocumentComplete(DispatchArgument(parameters, 0));
                return S_OK;
            case DISPID_NAVIGATEERROR:
                if (m_owner) m_owner->OnNavigateError(DispatchArgument(parameters, 0));
                return S_OK;
            default: return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    // Private, so that a site can end only through Release, and neither a local variable nor an
    // outside delete compiles.
    ~Site() = default;

    HtmlBrowser* m_owner;
    // Starts at one for the reference that `new` yields and Create adopts.
    ULONG m_count = 1;
};

HtmlBrowser::HtmlBrowser() = default;

// Takes things down in the reverse order of Create, and the tests let it clean up after a Create
// that stopped halfway. Events are disconnected first, so that closing the control raises none
// into a dying object. The control is closed while m_window still exists, as members are destroyed
// only after this body.
HtmlBrowser::~HtmlBrowser() {
    if (m_events && m_cookie) m_events->Unadvise(m_cookie);
    if (m_object) {
        m_object->Close(OLECLOSE_NOSAVE);
        m_object->SetClientSite(nullptr);
    }
    m_browser = nullptr;
    m_object = nullptr;
    // Something else may still hold a reference to the site, so its pointer back to this object is
    // cleared last.
    if (m_site) m_site->Detach();
}

// Returns false at the first step that fails and leaves what was already made to the destructor.
// CoCreateInstance needs COM to be initialised on this thread by then.
bool HtmlBrowser::Create() {
    m_window.Reset(
        CreateWindowExW(0, L"Static", L"", WS_CHILD, 0, 0, 0, 0, GetDesktopWindow(), nullptr, nullptr, nullptr));
    if (!m_window) return false;
    m_site = Win::ComPtr<Site>::Adopt(new Site(*this));
    if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, m_object.PutVoid())) ||
        !m_object)
        return false;
    // The site has to be set before activation, because the control asks it for the parent window
    // while it activates.
    if (FAILED(m_object->SetClientSite(static_cast<IOleClientSite*>(m_site.Get())))) return false;
    RECT empty{};
    if (FAILED(m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(m_site.Get()), 0,
                                m_window.Get(), &empty)))
        return false;
    m_browser = m_object.As<IWebBrowser2>();
    if (!m_browser) return false;
    if (const auto points = m_object.As<IConnectionPointContainer>()) {
        // Advise queries the site for the event interface, which is why Site::QueryInterface knows
        // that identifier. Its result is not tested here: the cookie tells whether the connection
        // was made, and the destructor relies on it too.
        if (SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, m_events.Put())) && m_events)
            m_events->Advise(static_cast<IDispatch*>(m_site.Get()), &m_cookie);
    }
    // Without its events the document's completion could never be told.
    return m_cookie != 0;
}

bool HtmlBrowser::Navigate(const std::wstring& url) {
    // Gives the control an empty position and clip rectangle before the load starts.
    if (const auto place = m_object.As<IOleInPlaceObject>()) {
        const RECT none{};
        place->SetObjectRects(&none, &none);
    }
    Win::Variant target(url);
    Win::Variant flags(kNavigateFlags);
    Win::Variant frame(std::wstring_view{});
    Win::Variant nothing;
    // Success means only that the load was started; WaitForDocument tells how it ended. The casts
    // are there because Navigate2 takes its inputs as pointers to non-const variants.
    return SUCCEEDED(m_browser->Navigate2(const_cast<VARIANT*>(&target.Get()), const_cast<VARIANT*>(&flags.Get()),
                                          const_cast<VARIANT*>(&frame.Get()), const_cast<VARIANT*>(&nothing.Get()),
                                          const_cast<VARIANT*>(&nothing.Get())));
}

// Waits at most about `milliseconds`, and returns true only if the top document completed without
// an error. It dispatches messages for every window of the thread, so other handlers may run, and
// call back into the program, before it returns.
bool HtmlBrowser::WaitForDocument(uint32_t milliseconds) {
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    // Messages that keep coming, one posted as another is handled, must not hold off the end either.
    const auto waiting = [&] { return !m_complete && !m_failed && GetTickCount64() < deadline; };
    while (waiting()) {
        MSG message;
        // The queue is emptied before the wait below, since that wait does not wake for messages
        // that were already there and had been looked at.
        while (waiting() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // The loop above ours must see it too.
                PostQuitMessage(static_cast<int>(message.wParam));
                return false;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const ULONGLONG now = GetTickCount64();
        // The clock is read once and tested before the subtraction, which is unsigned and would
        // wrap past the deadline. With a deadline of 8000 and a clock at 7400, the wait lasts at
        // most 600 ms.
        if (m_complete || m_failed || now >= deadline) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
    }
    // An error outweighs completion, because the browser can also complete the error page it shows
    // in place of the document.
    return m_complete && !m_failed;
}

// Frames inside a page raise the same events with their own browser object. Comparing with
// m_browser singles out the page as a whole.
bool HtmlBrowser::IsTopFrame(IDispatch* frame) const {
    return SameObject(frame, m_browser.Get());
}

// Runs inside the message dispatch of WaitForDocument, which sees the flag on its next check.
// Completion of an inner frame is ignored, as the rest of the page may still be loading.
void HtmlBrowser::OnDocumentComplete(IDispatch* frame) {
    if (IsTopFrame(frame)) m_complete = true;
}

// An inner frame that cannot be loaded does not fail the page.
void HtmlBrowser::OnNavigateError(IDispatch* frame) {
    if (IsTopFrame(frame)) m_failed = true;
}

}  // namespace PDF::Converters

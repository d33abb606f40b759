// The stand-in browser is written against the C form of the COM declarations, so that each interface fills only the
// entries of its table that a host and a conversion call.
#define CINTERFACE

#include "support/StandInBrowser.h"

#include <windows.h>

#include <exdisp.h>
#include <exdispid.h>
#include <mshtmhst.h>
#include <mshtml.h>
#include <ocidl.h>
#include <oleidl.h>

namespace Testing {
namespace {

// Posted by Navigate2 and handled by Loader; its lParam carries the Browser.
constexpr UINT kLoaded = WM_APP + 0x42;
// Not in the import library of interface identifiers.
constexpr IID kElementRender = {0x3050f669, 0x98b5, 0x11cf, {0xbb, 0x82, 0x00, 0xaa, 0x00, 0xbd, 0xce, 0x0b}};
constexpr DISPID kAmbientDownloadControl = -5512;

struct Browser;
struct Element;

/// An interface of the browser: its table, then the way back to the object.
template <class Interface>
struct Face {
    // Must stay the first member: the host holds a pointer to it, and FaceOf turns that pointer
    // back into the whole Face.
    Interface iface;
    Browser* owner;
    // Null for the faces of the control and the document; Query tells an element from the control
    // by it.
    Element* element;
};

// Valid only for an interface pointer that lies inside a Face set up by Bind. The cast relies on
// the interface being at offset zero.
template <class Interface>
Face<Interface>& FaceOf(Interface* iface) {
    return *reinterpret_cast<Face<Interface>*>(iface);
}

// One HTML element with its three interfaces. The sizes are what GetAttribute reports for it.
struct Element {
    Face<IHTMLElement> html;
    Face<IHTMLElement2> scrolling;
    Face<IHTMLElementRender> render;
    int32_t scrollWidth;
    int32_t scrollHeight;
};

// The control, its document and two elements in a single allocation. The interfaces are members,
// so handing one out allocates nothing.
struct Browser {
    Face<IOleObject> ole;
    Face<IOleInPlaceObject> inPlace;
    Face<IWebBrowser2> web;
    Face<IConnectionPointContainer> points;
    Face<IConnectionPoint> point;
    Face<IHTMLDocument2> document;
    Face<IHTMLDocument3> document3;
    Face<IViewObject> view;
    Element root;
    Element body;
    // One count for all the faces: a reference to the body alone keeps the whole browser alive,
    // and the last Release on any face destroys it.
    LONG count;
    // Belongs to the test and must outlive the browser. It holds both the behavior asked for and
    // the record of what the host did.
    BrowserScript* script;
    IOleClientSite* site;
    // The host's event receiver, with a reference held from Advise until Unadvise or Destroy. Null
    // means that events go nowhere.
    IDispatch* sink;
    HWND window;
    int32_t scrollTop;
    int32_t height;
};

// Hands out a face without counting it; the callers add the reference once, after all their
// comparisons.
HRESULT Give(void* face, void** object) {
    *object = face;
    return S_OK;
}

// Answers for an element when one is given, otherwise for the control. The document cannot be
// reached from here, only through get_Document, and the connection point only through its
// container. On failure the result is null and the count is unchanged.
HRESULT Query(Browser& browser, Element* element, REFIID id, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    HRESULT found = E_NOINTERFACE;
    if (element) {
        if (id == IID_IUnknown || id == IID_IDispatch || id == IID_IHTMLElement) found = Give(&element->html, object);
        if (id == IID_IHTMLElement2) found = Give(&element->scrolling, object);
        if (id == kElementRender) found = Give(&element->render, object);
    } else {
        // The control's faces all give the ole face for IUnknown, so a host that compares
        // identities sees one object.
        if (id == IID_IUnknown || id == IID_IOleObject) found = Give(&browser.ole, object);
        if (id == IID_IOleWindow || id == IID_IOleInPlaceObject) found = Give(&browser.inPlace, object);
        if (id == IID_IDispatch || id == IID_IWebBrowser2 || id == IID_IWebBrowser || id == IID_IWebBrowserApp)
            found = Give(&browser.web, object);
        if (id == IID_IConnectionPointContainer) found = Give(&browser.points, object);
    }
    if (SUCCEEDED(found)) ++browser.count;
    return found;
}

/// The document's interfaces answer for the document alone.
HRESULT QueryDocument(Browser& browser, REFIID id, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    HRESULT found = E_NOINTERFACE;
    // The document has an IUnknown of its own and so appears as an object separate from the
    // control, although both share the count.
    if (id == IID_IUnknown || id == IID_IDispatch || id == IID_IHTMLDocument || id == IID_IHTMLDocument2)
        found = Give(&browser.document, object);
    if (id == IID_IHTMLDocument3) found = Give(&browser.document3, object);
    if (id == IID_IViewObject) found = Give(&browser.view, object);
    if (SUCCEEDED(found)) ++browser.count;
    return found;
}

// Runs when the count reaches zero. The window goes before the memory does, because a kLoaded
// message still waiting for it carries a pointer to this browser.
void Destroy(Browser& browser) {
    if (browser.sink) browser.sink->lpVtbl->Release(browser.sink);
    if (browser.site) browser.site->lpVtbl->Release(browser.site);
    if (browser.window) DestroyWindow(browser.window);
    delete &browser;
}

template <class Interface>
ULONG STDMETHODCALLTYPE AddRef(Interface* self) {
    return ++FaceOf(self).owner->count;
}

// The count is copied to a local first, since the browser may be gone by the time of the return.
template <class Interface>
ULONG STDMETHODCALLTYPE Release(Interface* self) {
    Browser& browser = *FaceOf(self).owner;
    const ULONG count = --browser.count;
    if (count == 0) Destroy(browser);
    return count;
}

template <class Interface>
HRESULT STDMETHODCALLTYPE QueryObject(Interface* self, REFIID id, void** object) {
    return Query(*FaceOf(self).owner, FaceOf(self).element, id, object);
}

template <class Interface>
HRESULT STDMETHODCALLTYPE QueryDocumentFace(Interface* self, REFIID id, void** object) {
    return QueryDocument(*FaceOf(self).owner, id, object);
}

/// Fills the three entries that every interface shares.
template <class Table, class Interface>
void Unknown(Table& table, bool document) {
    // The Interface argument must be the one whose table is being filled, because FaceOf casts to
    // its Face. The flag decides whether QueryInterface speaks for the document or for the control
    // and its elements.
    table.QueryInterface = document ? QueryDocumentFace<Interface> : QueryObject<Interface>;
    table.AddRef = AddRef<Interface>;
    table.Release = Release<Interface>;
}

// The host is asked what the control asks every host: its download control and its user-interface flags.
void AskHost(Browser& browser) {
    IDispatch* ambient = nullptr;
    if (SUCCEEDED(
            browser.site->lpVtbl->QueryInterface(browser.site, IID_IDispatch, reinterpret_cast<void**>(&ambient)))) {
        DISPPARAMS none{};
        VARIANT value;
        VariantInit(&value);
        // The property is asked for by its number, with no arguments. An answer of another type
        // than VT_I4, or a failure, leaves the script's value as it was.
        if (SUCCEEDED(ambient->lpVtbl->Invoke(ambient, kAmbientDownloadControl, IID_NULL, 0, DISPATCH_PROPERTYGET,
                                              &none, &value, nullptr, nullptr)) &&
            V_VT(&value) == VT_I4)
            browser.script->downloadControl = V_I4(&value);
        ambient->lpVtbl->Release(ambient);
    }
    IDocHostUIHandler* handler = nullptr;
    // A site without this interface is accepted; the script's flags then keep their value.
    if (SUCCEEDED(browser.site->lpVtbl->QueryInterface(browser.site, IID_IDocHostUIHandler,
                                                       reinterpret_cast<void**>(&handler)))) {
        DOCHOSTUIINFO info{};
        info.cbSize = sizeof info;
        if (SUCCEEDED(handler->lpVtbl->GetHostInfo(handler, &info))) browser.script->hostFlags = info.dwFlags;
        handler->lpVtbl->Release(handler);
    }
}

// Null detaches the host and asks nothing. Otherwise the host is questioned before this returns,
// so it must be ready to answer when it sets the site. The site is stored first because AskHost
// reads it from the browser.
HRESULT STDMETHODCALLTYPE SetClientSite(IOleObject* self, IOleClientSite* site) {
    Browser& browser = *FaceOf(self).owner;
    if (browser.site) browser.site->lpVtbl->Release(browser.site);
    browser.site = site;
    if (!site) return S_OK;
    site->lpVtbl->AddRef(site);
    AskHost(browser);
    return S_OK;
}

// Only notes that the host closed the control. The sink, the site and the window are let go when
// the last reference is.
HRESULT STDMETHODCALLTYPE Close(IOleObject* self, DWORD) {
    FaceOf(self).owner->script->closed = true;
    return S_OK;
}

// Takes in-place activation alone, and demands a site and a live parent window. The site comes
// from the argument, not from SetClientSite.
HRESULT STDMETHODCALLTYPE DoVerb(IOleObject* self, LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT) {
    Browser& browser = *FaceOf(self).owner;
    if (verb != OLEIVERB_INPLACEACTIVATE || !site || !IsWindow(parent)) return E_INVALIDARG;
    IOleInPlaceSite* place = nullptr;
    if (FAILED(site->lpVtbl->QueryInterface(site, IID_IOleInPlaceSite, reinterpret_cast<void**>(&place))))
        return E_NOINTERFACE;
    HRESULT result = place->lpVtbl->CanInPlaceActivate(place);
    // Compared with S_OK and not with SUCCEEDED, because a host refuses with S_FALSE, which counts
    // as success. The refusal is then returned to the caller.
    if (result == S_OK) result = place->lpVtbl->OnInPlaceActivate(place);
    place->lpVtbl->Release(place);
    (void)browser;
    return result;
}

HRESULT STDMETHODCALLTYPE SetObjectRects(IOleInPlaceObject*, LPCRECT, LPCRECT) {
    return S_OK;
}

// Sends an event whose first argument is the frame; the other arguments are left empty. The number
// of arguments must be from 1 to 5, the size of the array.
void Fire(Browser& browser, DISPID event, IDispatch* frame, UINT arguments) {
    if (!browser.sink) return;
    VARIANT values[5];
    for (VARIANT& value : values)
        VariantInit(&value);
    // COM passes arguments in reverse, so the first one sits at the end: at index 1 of 2 for
    // DocumentComplete, at index 4 of 5 for NavigateError. The frame is lent without a reference,
    // and so the values are not cleared afterwards.
    V_VT(&values[arguments - 1]) = VT_DISPATCH;
    V_DISPATCH(&values[arguments - 1]) = frame;
    DISPPARAMS parameters{values, nullptr, arguments, 0};
    browser.sink->lpVtbl->Invoke(browser.sink, event, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr,
                                 nullptr);
}

// Plays the end of a page load, on the thread whose message loop the host is running.
LRESULT CALLBACK Loader(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kLoaded) return DefWindowProcW(window, message, wParam, lParam);
    Browser& browser = *reinterpret_cast<Browser*>(lParam);
    // Posting the message again keeps the host's loop supplied with messages while the page never
    // completes, so it is up to the host to give up.
    if (browser.script->outcome == BrowserScript::Outcome::KeepsLoading) {
        PostMessageW(window, kLoaded, 0, lParam);
        return 0;
    }
    auto* top = reinterpret_cast<IDispatch*>(&browser.web);
    // A different pointer from the control's own, so it stands for an inner frame. It completes
    // first, and a host that took any DocumentComplete for the end of the load would stop too
    // early.
    auto* subframe = reinterpret_cast<IDispatch*>(&browser.document);
    Fire(browser, DISPID_DOCUMENTCOMPLETE, subframe, 2);
    // Either way the event for the top frame comes last and carries the control's own pointer, by
    // which the host can recognize it. Fire looks at the sink again, so a host that disconnected
    // during the first event gets no second one.
    if (browser.script->outcome == BrowserScript::Outcome::NavigateError)
        Fire(browser, DISPID_NAVIGATEERROR, top, 5);
    else
        Fire(browser, DISPID_DOCUMENTCOMPLETE, top, 2);
    return 0;
}

// Needs the address as a BSTR and records it. Flags are noted only when they come as VT_I4.
// Success means that the load has begun; its outcome follows as an event.
HRESULT STDMETHODCALLTYPE Navigate2(IWebBrowser2* self, VARIANT* url, VARIANT* flags, VARIANT*, VARIANT*, VARIANT*) {
    Browser& browser = *FaceOf(self).owner;
    if (!url || V_VT(url) != VT_BSTR) return E_INVALIDARG;
    browser.script->url = V_BSTR(url);
    if (flags && V_VT(flags) == VT_I4) browser.script->navigateFlags = V_I4(flags);
    // The page completes later, while the host waits in its message loop.
    PostMessageW(browser.window, kLoaded, 0, reinterpret_cast<LPARAM>(&browser));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE GetDocument(IWebBrowser2* self, IDispatch** document) {
    if (!document) return E_POINTER;
    Browser& browser = *FaceOf(self).owner;
    // The caller receives a reference of its own, counted by hand because no QueryInterface is
    // involved. The other getters below do the same.
    ++browser.count;
    *document = reinterpret_cast<IDispatch*>(&browser.document);
    return S_OK;
}

// Each width is kept in order for the test to check; the last one also sets the width that
// DrawBand paints.
HRESULT STDMETHODCALLTYPE PutWidth(IWebBrowser2* self, LONG width) {
    FaceOf(self).owner->script->widths.push_back(width);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE PutHeight(IWebBrowser2* self, LONG height) {
    Browser& browser = *FaceOf(self).owner;
    browser.script->heights.push_back(height);
    browser.height = height;
    return S_OK;
}

// Events are offered for DWebBrowserEvents2 only.
HRESULT STDMETHODCALLTYPE FindConnectionPoint(IConnectionPointContainer* self, REFIID id, IConnectionPoint** point) {
    if (!point) return E_POINTER;
    *point = nullptr;
    if (id != DIID_DWebBrowserEvents2) return CONNECT_E_NOCONNECTION;
    Browser& browser = *FaceOf(self).owner;
    ++browser.count;
    *point = &browser.point.iface;
    return S_OK;
}

// Accepts one sink at a time; a second is refused until the first has been disconnected. The
// reference that QueryInterface returns is stored as it is and given back by Unadvise or Destroy.
// With a single sink the cookie can be the constant 1.
HRESULT STDMETHODCALLTYPE Advise(IConnectionPoint* self, IUnknown* sink, DWORD* cookie) {
    Browser& browser = *FaceOf(self).owner;
    if (!sink || !cookie || browser.sink) return E_INVALIDARG;
    if (FAILED(sink->lpVtbl->QueryInterface(sink, IID_IDispatch, reinterpret_cast<void**>(&browser.sink))))
        return CONNECT_E_CANNOTCONNECT;
    browser.script->eventsConnected = true;
    *cookie = 1;
    return S_OK;
}

// Clearing the pointer silences Fire and makes a second call with the same cookie return
// CONNECT_E_NOCONNECTION.
HRESULT STDMETHODCALLTYPE Unadvise(IConnectionPoint* self, DWORD cookie) {
    Browser& browser = *FaceOf(self).owner;
    if (cookie != 1 || !browser.sink) return CONNECT_E_NOCONNECTION;
    browser.sink->lpVtbl->Release(browser.sink);
    browser.sink = nullptr;
    browser.script->eventsConnected = false;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE GetBody(IHTMLDocument2* self, IHTMLElement** body) {
    if (!body) return E_POINTER;
    Browser& browser = *FaceOf(self).owner;
    ++browser.count;
    *body = &browser.body.html.iface;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE GetDocumentElement(IHTMLDocument3* self, IHTMLElement** root) {
    if (!root) return E_POINTER;
    Browser& browser = *FaceOf(self).owner;
    ++browser.count;
    *root = &browser.root.html.iface;
    return S_OK;
}

// Knows the two scroll sizes, spelled exactly so. Another name succeeds with an empty value, not
// an error. The caller must free the returned string: a width of 800 arrives as the text "800".
HRESULT STDMETHODCALLTYPE GetAttribute(IHTMLElement* self, BSTR name, LONG, VARIANT* value) {
    if (!name || !value) return E_POINTER;
    const Element& element = *FaceOf(self).element;
    VariantInit(value);
    const std::wstring_view wanted(name);
    if (wanted != L"scrollWidth" && wanted != L"scrollHeight") return S_OK;
    // Given as text, as a page's attributes may be.
    const int32_t number = wanted == L"scrollWidth" ? element.scrollWidth : element.scrollHeight;
    V_VT(value) = VT_BSTR;
    V_BSTR(value) = SysAllocString(std::to_wstring(number).c_str());
    return S_OK;
}

// Only records the position. DrawBand does not look at it, so the picture is the same at each
// scroll position and the test judges the recorded steps instead.
HRESULT STDMETHODCALLTYPE PutScrollTop(IHTMLElement2* self, LONG top) {
    Browser& browser = *FaceOf(self).owner;
    browser.scrollTop = top;
    browser.script->scrollTops.push_back(top);
    return S_OK;
}

// Paints from the top left corner, as wide as the last put_Width and as high as the last
// put_Height: widths 800 then 1200 with height 600 give a band of 1200 by 600. Before either is
// set that side is 0 and nothing is painted.
void DrawBand(Browser& browser, HDC dc) {
    const RECT band{0, 0, browser.script->widths.empty() ? 0 : browser.script->widths.back(), browser.height};
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    FillRect(dc, &band, grey);
    DeleteObject(grey);
}

// Refused until SetDocumentPrinter has named a printer, so a host must call that first. These
// draws are counted apart from those through IViewObject.
HRESULT STDMETHODCALLTYPE DrawToDC(IHTMLElementRender* self, HDC dc) {
    Browser& browser = *FaceOf(self).owner;
    if (!dc || browser.script->printer.empty()) return E_INVALIDARG;
    ++browser.script->printerDraws;
    DrawBand(browser, dc);
    return S_OK;
}

// The device context must belong to a raster printer. One for the screen or for memory is refused,
// and the printer's name then stays unset.
HRESULT STDMETHODCALLTYPE SetDocumentPrinter(IHTMLElementRender* self, BSTR name, HDC dc) {
    if (!name || !dc || GetDeviceCaps(dc, TECHNOLOGY) != DT_RASPRINTER) return E_INVALIDARG;
    FaceOf(self).owner->script->printer = name;
    return S_OK;
}

/// A grey band as wide as the content and as high as the control, over a white ground.
HRESULT STDMETHODCALLTYPE Draw(IViewObject* self, DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL,
                               LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
    Browser& browser = *FaceOf(self).owner;
    // The rectangles passed in are ignored: the band's size comes from the control's own width and
    // height.
    if (aspect != DVASPECT_CONTENT || !dc) return E_INVALIDARG;
    ++browser.script->draws;
    DrawBand(browser, dc);
    return S_OK;
}

// Connects a face to its table and its owner. The table passes through a void pointer, so the
// compiler cannot check that it is the right one for the interface; each call must pair them
// correctly. The const is cast away because the COM headers declare the table pointer without it.
template <class Interface>
void Bind(Face<Interface>& face, const void* table, Browser& owner, Element* element = nullptr) {
    face.iface.lpVtbl = static_cast<decltype(face.iface.lpVtbl)>(const_cast<void*>(table));
    face.owner = &owner;
    face.element = element;
}

// The function tables, shared by all browsers. The braces set each entry to null, and the
// constructor fills only those that are used. When a host begins to call another method, its entry
// must be added here first, or the call goes through a null pointer.
struct Tables {
    IOleObjectVtbl ole{};
    IOleInPlaceObjectVtbl inPlace{};
    IWebBrowser2Vtbl web{};
    IConnectionPointContainerVtbl points{};
    IConnectionPointVtbl point{};
    IHTMLDocument2Vtbl document{};
    IHTMLDocument3Vtbl document3{};
    IViewObjectVtbl view{};
    IHTMLElementVtbl element{};
    IHTMLElement2Vtbl element2{};
    IHTMLElementRenderVtbl render{};

    Tables() {
        Unknown<IOleObjectVtbl, IOleObject>(ole, false);
        ole.SetClientSite = SetClientSite;
        ole.Close = Close;
        ole.DoVerb = DoVerb;
        Unknown<IOleInPlaceObjectVtbl, IOleInPlaceObject>(inPlace, false);
        inPlace.SetObjectRects = SetObjectRects;
        Unknown<IWebBrowser2Vtbl, IWebBrowser2>(web, false);
        web.Navigate2 = Navigate2;
        web.get_Document = GetDocument;
        web.put_Width = PutWidth;
        web.put_Height = PutHeight;
        Unknown<IConnectionPointContainerVtbl, IConnectionPointContainer>(points, false);
        points.FindConnectionPoint = FindConnectionPoint;
        Unknown<IConnectionPointVtbl, IConnectionPoint>(point, false);
        point.Advise = Advise;
        point.Unadvise = Unadvise;
        // True from here to the view: these three faces belong to the document and answer with its
        // identity.
        Unknown<IHTMLDocument2Vtbl, IHTMLDocument2>(document, true);
        document.get_body = GetBody;
        Unknown<IHTMLDocument3Vtbl, IHTMLDocument3>(document3, true);
        document3.get_documentElement = GetDocumentElement;
        Unknown<IViewObjectVtbl, IViewObject>(view, true);
        view.Draw = Draw;
        Unknown<IHTMLElementVtbl, IHTMLElement>(element, false);
        element.getAttribute = GetAttribute;
        Unknown<IHTMLElement2Vtbl, IHTMLElement2>(element2, false);
        element2.put_scrollTop = PutScrollTop;
        Unknown<IHTMLElementRenderVtbl, IHTMLElementRender>(render, false);
        render.DrawToDC = DrawToDC;
        render.SetDocumentPrinter = SetDocumentPrinter;
    }
};

// Built on first use and kept until the program ends, so the pointers in the faces stay valid.
const Tables& TheTables() {
    static const Tables tables;
    return tables;
}

// Gives all three faces the element's address, by which Query and GetAttribute find it again. The
// element must therefore not move afterwards.
void BindElement(Element& element, Browser& owner, int32_t width, int32_t height) {
    const Tables& tables = TheTables();
    Bind(element.html, &tables.element, owner, &element);
    Bind(element.scrolling, &tables.element2, owner, &element);
    Bind(element.render, &tables.render, owner, &element);
    element.scrollWidth = width;
    element.scrollHeight = height;
}

// Returns a browser with a count of 1 that belongs to the caller. The braces zero the site, the
// sink and the sizes, which other functions take to mean not set.
Browser* NewBrowser(BrowserScript& script) {
    auto* browser = new Browser{};
    const Tables& tables = TheTables();
    Bind(browser->ole, &tables.ole, *browser);
    Bind(browser->inPlace, &tables.inPlace, *browser);
    Bind(browser->web, &tables.web, *browser);
    Bind(browser->points, &tables.points, *browser);
    Bind(browser->point, &tables.point, *browser);
    Bind(browser->document, &tables.document, *browser);
    Bind(browser->document3, &tables.document3, *browser);
    Bind(browser->view, &tables.view, *browser);
    BindElement(browser->root, *browser, script.scrollWidth, script.scrollHeight);
    // The body reports half of what the root element does: for 1000 by 3000 it says 500 by 1500. A
    // test can then tell whether the host took the larger of the two.
    BindElement(browser->body, *browser, script.scrollWidth / 2, script.scrollHeight / 2);
    browser->count = 1;
    browser->script = &script;
    // The window class is registered once per process, as a second registration under the same
    // name would fail.
    static const ATOM loaderClass = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Loader;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"StandInBrowserLoader";
        return RegisterClassW(&windowClass);
    }();
    // A message-only window is never shown but receives posted messages, which the host's own loop
    // delivers.
    browser->window = CreateWindowExW(0, MAKEINTATOM(loaderClass), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
    return browser;
}

// The interface comes first for the same reason as in Face. The script is lent and is passed on to
// each browser created.
struct Factory {
    IClassFactory iface;
    BrowserScript* script;
    LONG count;
};

HRESULT STDMETHODCALLTYPE FactoryQuery(IClassFactory* self, REFIID id, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (id != IID_IUnknown && id != IID_IClassFactory) return E_NOINTERFACE;
    *object = self;
    self->lpVtbl->AddRef(self);
    return S_OK;
}

ULONG STDMETHODCALLTYPE FactoryAddRef(IClassFactory* self) {
    return ++reinterpret_cast<Factory*>(self)->count;
}

ULONG STDMETHODCALLTYPE FactoryRelease(IClassFactory* self) {
    auto* factory = reinterpret_cast<Factory*>(self);
    const ULONG count = --factory->count;
    if (count == 0) delete factory;
    return count;
}

// Aggregation is refused. Query takes a reference for the caller, after which the one from
// NewBrowser is given back. If the interface is not supported, that Release brings the count to
// zero and destroys the browser, so nothing is left behind.
HRESULT STDMETHODCALLTYPE CreateInstance(IClassFactory* self, IUnknown* outer, REFIID id, void** object) {
    if (outer) return CLASS_E_NOAGGREGATION;
    Browser* browser = NewBrowser(*reinterpret_cast<Factory*>(self)->script);
    const HRESULT result = Query(*browser, nullptr, id, object);
    Release(&browser->ole.iface);
    return result;
}

HRESULT STDMETHODCALLTYPE LockServer(IClassFactory*, BOOL) {
    return S_OK;
}

// The order is that of the COM table: the three IUnknown entries, then CreateInstance and
// LockServer.
IClassFactoryVtbl g_factoryTable = {FactoryQuery, FactoryAddRef, FactoryRelease, CreateInstance, LockServer};

}  // namespace

// While this object lives, code in the process that creates CLSID_WebBrowser through COM can be
// given this factory. COM must already be initialized on the thread. The count of 1 is this
// object's own reference. The script must outlive both this object and the browsers made from it.
StandInBrowser::StandInBrowser(BrowserScript& script) : m_factory(new Factory{{&g_factoryTable}, &script, 1}) {
    DWORD cookie = 0;
    CoRegisterClassObject(CLSID_WebBrowser, static_cast<IUnknown*>(m_factory), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                          &cookie);
    m_cookie = cookie;
}

StandInBrowser::~StandInBrowser() {
    // Revoking makes COM give up its reference before ours is released. The cookie is 0 when
    // nothing was registered, and then there is nothing to revoke.
    if (m_cookie) CoRevokeClassObject(m_cookie);
    auto* factory = static_cast<IClassFactory*>(m_factory);
    factory->lpVtbl->Release(factory);
}

}  // namespace Testing

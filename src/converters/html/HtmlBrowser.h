#pragma once

#include <exdisp.h>

#include <string>

#include "platform/Com.h"
#include "platform/Handles.h"

namespace PDF::Converters {

/// The system's WebBrowser control in a hidden window of this thread, hosted so that pictures load but scripts,
/// videos and sounds do not run, with neither border nor scroll bars.
class HtmlBrowser {
public:
    HtmlBrowser();
    ~HtmlBrowser();
    HtmlBrowser(const HtmlBrowser&) = delete;
    HtmlBrowser& operator=(const HtmlBrowser&) = delete;

    /// False when the window or the control cannot be made.
    bool Create();
    /// Starts loading, bypassing the cache and the history; false when the control refuses.
    bool Navigate(const std::wstring& url);
    /// Runs this thread's messages until the top frame's document is complete. False when it failed to load, the
    /// thread is asked to quit, or `milliseconds` pass first.
    bool WaitForDocument(uint32_t milliseconds);

    IWebBrowser2* Browser() const { return m_browser.Get(); }

private:
    class Site;
    friend class Site;

    void OnDocumentComplete(IDispatch* frame);
    void OnNavigateError(IDispatch* frame);
    bool IsTopFrame(IDispatch* frame) const;

    Win::UniqueWindow m_window;
    Win::ComPtr<Site> m_site;
    Win::ComPtr<IOleObject> m_object;
    Win::ComPtr<IWebBrowser2> m_browser;
    Win::ComPtr<IConnectionPoint> m_events;
    DWORD m_cookie = 0;
    bool m_complete = false;
    bool m_failed = false;
};

}  // namespace PDF::Converters

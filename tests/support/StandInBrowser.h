#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Testing {

/// What the stand-in browser control shows, and what its host and the conversion asked of it.
struct BrowserScript {
    /// KeepsLoading never completes, and keeps its host's loop busy with a message posted as the last is handled.
    enum class Outcome { Complete, NavigateError, KeepsLoading };
    Outcome outcome = Outcome::Complete;
    /// The document element's measures in pixels; the body's are half of them.
    int32_t scrollWidth = 720;
    int32_t scrollHeight = 3000;

    std::wstring url;
    int32_t navigateFlags = -1;
    /// What the host answered for the ambient download control and in its host information.
    int32_t downloadControl = -1;
    uint32_t hostFlags = 0;
    std::vector<int32_t> widths;
    std::vector<int32_t> heights;
    std::vector<int32_t> scrollTops;
    uint32_t draws = 0;
    /// The printer that the root element was told of, and the bands that it drew into the printer's metafiles.
    std::wstring printer;
    uint32_t printerDraws = 0;
    bool eventsConnected = false;
    bool closed = false;
};

/// A WebBrowser control that speaks the control's COM interfaces: in-place activation by its site, navigation, the
/// document-complete event through the connection point (after a subframe's, so that only the top frame's counts)
/// and a document whose root element scrolls and draws a band of grey. Registered as the system's class on this
/// thread while the object lives; COM must be started.
class StandInBrowser {
public:
    explicit StandInBrowser(BrowserScript& script);
    ~StandInBrowser();
    StandInBrowser(const StandInBrowser&) = delete;
    StandInBrowser& operator=(const StandInBrowser&) = delete;

private:
    unsigned long m_cookie = 0;
    void* m_factory;
};

}  // namespace Testing

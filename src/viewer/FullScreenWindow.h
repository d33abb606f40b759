#pragma once

#include <memory>

#include "platform/GdiPlus.h"
#include "platform/Window.h"
#include "viewer/ViewerTypes.h"

namespace MV_PDF_LIB::QuickViewer {

class CLayoutManager;

/// One page at a time, scaled to fill the screen, on black. Keys and the wheel turn pages, a click follows a
/// link and Esc leaves. It reaches the document and the page cache through the layout manager at every use, so
/// that a new document never leaves it drawing through the old one's.
class CFSWindowManager final : public Win::Window {
public:
    CFSWindowManager() = default;
    ~CFSWindowManager() override;

    /// Creates the window over the screen of `viewer` and shows the layout's current page; false when the window
    /// exists already or cannot be made.
    bool Show(HWND viewer, CLayoutManager* layout);
    /// Shows the page anew after the layout's document changed.
    void Rebind(CLayoutManager* layout);
    void ShowPage(unsigned page);
    /// Makes the page shown last the viewer's current page, then destroys the window.
    bool DestroyWindow();

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnKeyDown(unsigned key);
    void OnLinkClick(POINT point);
    /// The page point under a client point; false off the page.
    bool PagePoint(POINT point, PDF_Point& pagePoint) const;
    uint32_t HitLink(POINT point, HitRecord* hit) const;

    CLayoutManager* m_layout = nullptr;
    std::unique_ptr<Gdiplus::Bitmap> m_image;
    unsigned m_shownPage = kNoPage;
    double m_scale = 1;
    RECT m_pageRect{};
    bool m_overLink = false;
    HCURSOR m_arrow = nullptr;
    HCURSOR m_linkCursor = nullptr;
};

}  // namespace MV_PDF_LIB::QuickViewer

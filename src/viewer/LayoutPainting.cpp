// Painting the laid-out pages with their shadows, borders and annotations, through the page cache.

#include <cstring>

#include "viewer/CacheManager.h"
#include "viewer/DocumentManager.h"
#include "viewer/InputManager.h"
#include "viewer/LayoutManager.h"

namespace MV_PDF_LIB::QuickViewer {
namespace {

// Draws the view in layers: background, then per page the shadow, the page's colour, the cached
// content, annotations and border, then open popups and the window frame on top. PaintBackBuffer
// keeps a copy of the finished pixels and replays it until m_repaint is set. PaintPlaceholders and
// PaintWindow run the same PaintPages with m_justRefreshed on, which leaves out content and
// popups. PaintPages clears that flag at its end, so the next pass draws the pages in full.
constexpr int kIconSize = 128;

// A width or height of zero or less draws nothing, so a border or shadow set to 0 needs no test in
// PaintPages.
void FillRect(Gdiplus::Graphics& graphics, uint32_t colorRef, int64_t x, int64_t y, int64_t width, int64_t height) {
    if (width <= 0 || height <= 0) return;
    Gdiplus::SolidBrush brush(Gdiplus::Color(OpaqueArgb(colorRef)));
    graphics.FillRectangle(&brush, static_cast<INT>(x), static_cast<INT>(y), static_cast<INT>(width),
                           static_cast<INT>(height));
}

}  // namespace

/// The drawing flags of pages on the screen.
uint32_t ScreenFlags(ILayoutPreferences& preferences) {
    uint32_t flags = 0;
    if (preferences.GetUseDirect2D()) flags |= kDrawWithDirect2D;
    if (preferences.GetTextRendering() != kTextWithoutScreenFlags) flags |= kDrawScreenText;
    return flags;
}

void CLayoutManager::FillBackground(HDC dc) {
    Gdiplus::Graphics graphics(dc);
    if (graphics.GetLastStatus() != Gdiplus::Ok) return;
    graphics.Clear(Gdiplus::Color(OpaqueArgb(m_preferences->GetBackgroundColor())));
}

// Answers false only when GDI+ can't draw on `dc`; callers then fall back to FillBackground. With
// no document or pages the cleared background counts as a finished painting.
bool CLayoutManager::PaintPages(HDC dc) {
    Gdiplus::Graphics graphics(dc);
    if (graphics.GetLastStatus() != Gdiplus::Ok) return false;
    ILayoutPreferences& preferences = *m_preferences;
    graphics.Clear(Gdiplus::Color(OpaqueArgb(preferences.GetBackgroundColor())));
    if (!m_documents || m_pageCount == 0) return true;

    const int64_t u = preferences.GetBorderWidth();
    const int64_t d = preferences.GetShadowSize();
    const uint32_t flags = ScreenFlags(preferences);
    const uint32_t annotations = preferences.GetAnnotationMask() | kMaskSelections;
    const bool underControl = m_input && m_input->DrawsFocusOverlay();
    HCURSOR previousCursor = nullptr;
    if (preferences.GetBusyCursor() && m_input) {
        m_documents->SetBusyCursor(m_input->GetWaitCursor());
        previousCursor = GetCursor();
    }
    // kNoPage ends the loop by not being below m_pageCount.
    for (unsigned page = GetFirstVisiblePage(); page < m_pageCount; page = GetNextVisiblePage(page)) {
        RECT rect;
        if (!GetPageClientRect(page, rect)) continue;
        const int64_t x = rect.left;
        const int64_t y = rect.top;
        const int64_t w = rect.right - rect.left;
        const int64_t h = rect.bottom - rect.top;
        // With u=1, d=4 and a 100x200 page at (10,10), the right strip covers x 111 to 115 and y
        // 15 to 215, the lower one x 15 to 115 and y 211 to 215: both end at the same corner.
        FillRect(graphics, preferences.GetShadowColor(), x + w + u, y + u + d, d, h);
        FillRect(graphics, preferences.GetShadowColor(), x + u + d, y + u + h, w, d);
        FillRect(graphics, preferences.GetPageColor(), x, y, w, h);
        if (!m_justRefreshed) {
            m_cache->DrawCachedPage(page, graphics, true, static_cast<double>(x), static_cast<double>(y), GetScale(),
                                    m_rotation, flags);
            // The content has come from the cache, so this pass adds what lies over it;
            // kDrawWithoutContent keeps the content from being drawn twice.
            m_documents->DrawPage(page, graphics, {static_cast<double>(x), static_cast<double>(y)}, m_rotation,
                                  annotations, kDrawWithoutContent, GetScale(), underControl);
        }
        const uint32_t border = preferences.GetBorderColor();
        FillRect(graphics, border, x - u, y - u, w + 2 * u, u);
        FillRect(graphics, border, x - u, y + h, w + 2 * u, u);
        FillRect(graphics, border, x - u, y, u, h);
        FillRect(graphics, border, x + w, y, u, h);
    }
    if (previousCursor) {
        m_documents->SetBusyCursor(nullptr);
        SetCursor(previousCursor);
    }
    // A second walk over the pages, because a popup may reach over a neighbouring page that the
    // first loop would paint later.
    if (!m_justRefreshed && ShowsOpenPopups(preferences.GetPopupNoteMode())) {
        const RECT client{0, 0, static_cast<LONG>(m_clientWidth), static_cast<LONG>(m_clientHeight)};
        for (unsigned page = GetFirstVisiblePage(); page < m_pageCount; page = GetNextVisiblePage(page)) {
            Gdiplus::Matrix matrix;
            if (GetPageMatrix(page, matrix)) m_documents->DrawOpenPopups(graphics, matrix, page, client);
        }
    }
    // Must be read before m_justRefreshed is cleared: only a pass with content ends the
    // placeholder state.
    if (!m_justRefreshed) m_placeholdersShown = false;
    m_justRefreshed = false;
    const int64_t frame = preferences.GetFrameWidth();
    if (frame > 0) {
        const uint32_t color = preferences.GetFrameColor();
        FillRect(graphics, color, 0, 0, m_clientWidth, frame);
        FillRect(graphics, color, 0, m_clientHeight - frame, m_clientWidth, frame);
        FillRect(graphics, color, 0, 0, frame, m_clientHeight);
        FillRect(graphics, color, m_clientWidth - frame, 0, frame, m_clientHeight);
    }
    return true;
}

void CLayoutManager::PaintBackBuffer(HDC dc, void* bits, size_t bytes) {
    if (m_noPaintCopy) {
        m_paintedCopy = {};
    } else if (m_paintedCopy.size() != bytes) {
        m_paintedCopy = {};
        m_repaint = true;
    }
    // A failed painting returns with m_repaint still set, so the next paint tries again instead of
    // replaying an old copy.
    if (m_repaint || m_noPaintCopy) {
        if (!PaintPages(dc)) {
            FillBackground(dc);
            return;
        }
        // GDI batches its calls; without the flush the bits could be copied before the drawing has
        // reached them.
        GdiFlush();
        if (!m_noPaintCopy && bits) {
            m_paintedCopy.resize(bytes);
            std::memcpy(m_paintedCopy.data(), bits, bytes);
        }
        m_repaint = false;
        return;
    }
    if (bits && !m_paintedCopy.empty()) std::memcpy(bits, m_paintedCopy.data(), bytes);
}

bool CLayoutManager::PaintPlaceholders(HDC dc) {
    // m_placeholdersShown stops a second round of placeholders, so the paint after this one goes
    // on to the pages themselves.
    if (!m_repaint || m_placeholdersShown || m_noPaintCopy || !m_documents || m_pageCount == 0 || !m_cache ||
        !m_cache->IsEnabled())
        return false;
    bool missing = false;
    for (unsigned page = GetFirstVisiblePage(); page < m_pageCount && !missing; page = GetNextVisiblePage(page))
        missing = !m_cache->Holds(page, GetScale(), m_rotation);
    if (!missing) return false;
    // Makes PaintPages skip the slow content and popups.
    m_justRefreshed = true;
    if (!PaintPages(dc)) FillBackground(dc);
    m_placeholdersShown = true;
    return true;
}

void CLayoutManager::PaintWindow(HDC dc) {
    // With pages to show and no refresh pending, the back buffer does the painting.
    if (!m_justRefreshed && m_documents && m_pageCount > 0) return;
    if (!PaintPages(dc)) FillBackground(dc);
    if (m_pageCount > 0 && m_preferences->GetCenterIcon() && m_input && m_input->GetIcon()) {
        // Centred in the client area: at 1000x800 the 128 pixel icon starts at (436, 336).
        DrawIconEx(dc, (m_clientWidth - kIconSize) / 2, (m_clientHeight - kIconSize) / 2, m_input->GetIcon(), kIconSize,
                   kIconSize, 0, nullptr, DI_NORMAL);
    }
}

}  // namespace MV_PDF_LIB::QuickViewer

// The input manager's mouse: hit tests, the tools, the text selection and the cursors.

#include <algorithm>
#include <cmath>

#include "dom/annotations/Annotation.h"
#include "dom/controls/Controls.h"
#include "platform/Handles.h"
#include "viewer/DocumentManager.h"
#include "viewer/InputManager.h"
#include "viewer/LayoutManager.h"
#include "viewer/LayoutTools.h"

namespace MV_PDF_LIB::QuickViewer {
namespace {

// The steps must stay in ascending order, because ZoomByStep takes the first larger one from the
// front and the first smaller one from the back.
constexpr double kZoomSteps[] = {0.01, 0.05, 0.1, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0, 5.0};
/// A drag of at most this many pixels each way is a click.
constexpr LONG kClickSize = 3;
// Each inversion covers a frame this many pixels wide inside the band's edge.
constexpr int kBandThickness = 2;
/// Dragging up by a pixel adds this much zoom to the dynamic-zoom tool.
constexpr double kZoomPerPixel = 0.01;

// GetKeyState sets the high bit of its SHORT while the key is down, which makes the value
// negative.
bool IsDown(int key) {
    return GetKeyState(key) < 0;
}

}  // namespace

// Finds what lies under a client point and leaves the answer in the m_hit fields and in the
// document's hovered annotation. The mouse handlers call it first, because NotifyMouse,
// HoverTriggers, the tools and the cursor choice read these fields and do no hit test of their
// own. A point off the pages ends with kind 0, page kNoPage and nothing hovered.
void CInputManager::HitUpdate(POINT point) {
    CDocumentManager* documents = Documents();
    if (!m_layout || !documents) return;
    m_hitKind = 0;
    // The old annotation and its page are put aside together before they are overwritten:
    // HoverTriggers needs both to send the exit event to the right page.
    documents->previousHovered = documents->hovered;
    m_previousHitPage = m_hitPage;
    m_hitPage = kNoPage;
    m_hitPoint = {0, 0};
    m_hit = HitRecord{};
    unsigned page = kNoPage;
    PDF_Point pagePoint{};
    // Open notes lie over everything else.
    if (PDF::DOM::Annotations::CPDFAnnotation* popup = OpenPopupAt(point, page, pagePoint)) {
        m_onPage = true;
        m_hitPage = page;
        m_hitPoint = pagePoint;
        m_hitKind = kAnnotationPopup;
        m_hit.annotation = popup;
        m_hit.type = kAnnotationPopup;
        documents->hovered = popup;
        return;
    }
    m_onPage = m_layout->ClientToPage(point, page, pagePoint);
    if (!m_onPage) {
        documents->hovered = nullptr;
        return;
    }
    m_hitPage = page;
    m_hitPoint = pagePoint;
    ILayoutPreferences& preferences = *Preferences();
    // The host's mask is the starting point, and the preferences then override single bits of it.
    // Widgets lose their bit when form filling is off, while form filling on adds the focused
    // control and leaves the widget bit as the host set it.
    uint32_t mask = preferences.GetHitTestMask();
    if (!preferences.GetLinksEnabled()) mask &= ~kAnnotationLink;
    if (preferences.GetFormFilling())
        mask |= kMaskFocusedControl;
    else
        mask &= ~kAnnotationWidget;
    if (ShowsOpenPopups(preferences.GetPopupNoteMode()))
        mask |= kAnnotationPopup;
    else
        mask &= ~kAnnotationPopup;
    // The selection is hit only where the host's mask asks for it: otherwise links and the tools work inside it.
    m_hitKind = documents->HitTestPage(page, mask, &m_hit, pagePoint.x, pagePoint.y);
    documents->hovered = m_hit.annotation;
}

// Compares the two annotations that HitUpdate left behind and sends exit before enter. Moving
// within one annotation sends nothing, as both pointers are then equal.
void CInputManager::HoverTriggers() {
    CDocumentManager* documents = Documents();
    if (!documents || documents->hovered == documents->previousHovered) return;
    if (documents->previousHovered) {
        documents->FireAnnotationEvent(documents->previousHovered, kEventExit, m_previousHitPage);
        // The annotation that got the press has been left, so a later release must not send its
        // mouse-up event to another one.
        m_downEventSent = false;
    }
    // With the left button held, no enter event is sent. Clearing the hovered annotation makes the
    // next HitUpdate record a null predecessor, so the annotation under the pointer gets its enter
    // event on the first call after the button is up.
    if (IsDown(VK_LBUTTON)) {
        documents->hovered = nullptr;
        return;
    }
    if (documents->hovered) documents->FireAnnotationEvent(documents->hovered, kEventEnter, m_hitPage);
    // Both pointers agree again, so a second call before the next HitUpdate sends nothing.
    documents->previousHovered = documents->hovered;
}

// Offers a mouse event to the host; true means that the host took it, and the callers then skip
// their own handling. It reports m_currentPoint and the last hit, so both must be up to date
// before the call. While m_tracking is set it returns false without asking, which keeps a host
// from interrupting a running drag.
bool CInputManager::NotifyMouse(int code, unsigned keyFlags) {
    CDocumentManager* documents = Documents();
    if (!documents) return false;
    ILayoutPreferences& preferences = *Preferences();
    if (m_hitKind == kAnnotationWidget && !preferences.GetFormFilling() && !m_paintHook) return false;
    if (m_hitKind == kMaskFocusedControl || m_tracking || !m_inputCallback) return false;
    POINT screen = m_currentPoint;
    ClientToScreen(m_window->Handle(), &screen);
    // Off the pages the host gets the point (0, 0) together with kNoPage, so the page number tells
    // whether the point means anything.
    const PDF_Point pagePoint = m_hitPage == kNoPage ? PDF_Point{0, 0} : documents->PageToPublic(m_hitPage, m_hitPoint);
    return m_inputCallback->OnMouse(code, keyFlags, {static_cast<double>(screen.x), static_cast<double>(screen.y)},
                                    pagePoint, m_hitPage, m_hitKind);
}

void CInputManager::OnMouseWheel(unsigned keyFlags, int delta, int x, int y) {
    if (!Ready() || !Documents()) return;
    m_currentPoint = {x, y};
    HitUpdate({x, y});
    if (NotifyMouse(delta <= 0 ? kMouseWheelBackward : kMouseWheelForward, keyFlags)) return;
    HoverTriggers();
    // The last argument picks the axis, as in the hand tool, where true goes with dy and false
    // with dx: holding Ctrl turns the wheel sideways.
    if (Preferences()->GetWheelScrolling())
        m_layout->ScrollCommand(0, delta <= 0 ? kScrollWheelDown : kScrollWheelUp, (keyFlags & MK_CONTROL) == 0);
    RefreshCursor();
}

// Until its end this method keeps the previous position in m_currentPoint, because the hand tool
// measures its step from there and the rubber band must be erased there.
void CInputManager::OnMouseMove(unsigned keyFlags, int x, int y) {
    if (!Ready()) return;
    if (m_layout->GetTools()) m_layout->GetTools()->SetMousePosition(x, y);
    if (!Documents()) return;
    HitUpdate({x, y});
    if (m_paintHook) {
        // NotifyMouse reads m_currentPoint, so the new position is lent to it for the call and the
        // old one is put back for the tools below.
        const POINT previous = m_currentPoint;
        m_currentPoint = {x, y};
        const bool handled = NotifyMouse(kMouseMoved, keyFlags);
        m_currentPoint = previous;
        if (handled) return;
    }
    HoverTriggers();
    RECT client;
    GetClientRect(m_window->Handle(), &client);
    const POINT point{x, y};
    // With the mouse captured, moves also arrive from outside the window. A page may extend beyond
    // the client area, so the point must lie in both to count as on the page.
    m_onPage = m_onPage && PtInRect(&client, point);
    if (m_tracking) {
        switch (m_layout->GetToolMode()) {
            case kToolSelectText:
                if (Preferences()->GetSelectionAsPolygons()) {
                    // The characters themselves show the selection: the range follows the pointer.
                    m_currentPoint = point;
                    ComputeSelectedRange();
                    InvalidateRect(m_window->Handle(), nullptr, TRUE);
                    break;
                }
                [[fallthrough]];
            case kToolZoomIn:
            case kToolZoomOut:
            case kToolDragRectangle:
                // Inverting the same frame twice restores the pixels: the first call erases the
                // band at the old point, the second draws it at the new one. Moving the assignment
                // out from between them would leave stale frames on the screen.
                DrawRubberBand();
                m_currentPoint = point;
                DrawRubberBand();
                break;
            case kToolHand: {
                // The step since the last move, not since the press. Going from y = 100 to y = 130
                // gives dy = 30 and scrolls up by 30; a negative step scrolls down by its absolute
                // value.
                const LONG dy = y - m_currentPoint.y;
                const LONG dx = x - m_currentPoint.x;
                m_layout->MarkScrolling();
                m_layout->ScrollCommand(static_cast<unsigned>(std::abs(dy)), dy >= 0 ? kScrollByUp : kScrollByDown,
                                        true);
                m_layout->MarkScrolling();
                m_layout->ScrollCommand(static_cast<unsigned>(std::abs(dx)), dx >= 0 ? kScrollByUp : kScrollByDown,
                                        false);
                break;
            }
            case kToolDynamicZoom:
                // Counted from the zoom and position at the press, so rounding does not add up
                // over many moves. Pressed at zoom 1.0 and y = 200, a pointer at y = 150 gives 1.0
                // + 50 * 0.01 = 1.5.
                if (y != m_pressPoint.y) m_layout->SetZoom(m_pressZoom - (y - m_pressPoint.y) * kZoomPerPixel);
                break;
            default: break;
        }
        // Windows sends no WM_SETCURSOR while the mouse is captured, so the cursor is set by hand
        // during a drag.
        OnSetCursor(HTCLIENT);
    }
    m_currentPoint = point;
    FormButtons(WM_MOUSEMOVE, keyFlags);
}

// Starts a drag at the last hit. The press page and point stay fixed as its anchor until the next
// drag, and the capture brings in moves and the release from outside the window.
void CInputManager::BeginTracking() {
    m_pressPage = m_hitPage;
    m_pressPoint = m_currentPoint;
    m_tracking = true;
    SetCapture(m_window->Handle());
    if (m_layout->GetToolMode() == kToolSelectText) {
        // Reads m_pressPage, so it has to come after the assignment above.
        BuildCharacterBoxes();
        Documents()->ClearFocus();
        m_layout->Repaint();
    } else if (Documents() && Documents()->GetControl()) {
        // The focused control is not drawn while tracking: its widget is drawn whole again.
        m_layout->Repaint();
    }
    OnSetCursor(HTCLIENT);
}

// Ends a drag, and does little more than refresh the cursor when none is running. The character
// boxes are freed here, so whoever needs them must use them before.
void CInputManager::EndTracking() {
    if (m_layout && m_layout->GetToolMode() == kToolSelectText) ReleaseCharacterBoxes();
    const bool wasTracking = m_tracking;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED before it returns: a handler of
    // that message then finds the drag already over.
    m_tracking = false;
    if (wasTracking && m_window && GetCapture() == m_window->Handle()) ReleaseCapture();
    if (wasTracking) {
        // The band was drawn while tracking: once more erases it.
        m_tracking = true;
        // DrawRubberBand does nothing while m_tracking is false, so the flag is raised for just
        // this call.
        DrawRubberBand();
        m_tracking = false;
    }
    if (m_window && m_window->Handle()) OnSetCursor(HTCLIENT);
}

// Must agree with the switch in OnMouseMove: the tools named here are those whose moves erase and
// redraw the band.
bool CInputManager::UsesRubberBand() const {
    switch (m_layout->GetToolMode()) {
        case kToolSelectText: return !Preferences()->GetSelectionAsPolygons();
        case kToolZoomIn:
        case kToolZoomOut:
        case kToolDragRectangle: return true;
        default: return false;
    }
}

void CInputManager::DrawSelectionPolygons(HDC dc) {
    if (!m_characters || m_first < 0) return;
    Gdiplus::Matrix matrix;
    // Character quads are in page space; with the page matrix as the transform they can be filled
    // without converting each corner.
    if (!m_layout->GetPageMatrix(m_pressPage, matrix)) return;
    Gdiplus::Graphics graphics(dc);
    graphics.SetTransform(&matrix);
    Documents()->ApplyQualitySettings(graphics, 0);
    ILayoutPreferences& preferences = *Preferences();
    // The low byte of the opacity becomes the alpha byte: an opacity of 128 with the colour
    // 0x3366FF gives 0x803366FF.
    const uint32_t alpha = static_cast<uint32_t>(preferences.GetSelectionOpacity() & 0xFF) << 24;
    Gdiplus::SolidBrush brush(Gdiplus::Color((OpaqueArgb(preferences.GetSelectionColor()) & 0xFFFFFF) | alpha));
    for (int i = m_first; i < m_end; ++i) {
        MV_PDF_LIB::PDF_Quad quad;
        m_characters->GetQuad(static_cast<uint32_t>(i), &quad);
        Gdiplus::PointF corners[4];
        for (int k = 0; k < 4; ++k)
            corners[k] = {static_cast<Gdiplus::REAL>(quad.points[k].x), static_cast<Gdiplus::REAL>(quad.points[k].y)};
        graphics.FillPolygon(&brush, corners, 4, Gdiplus::FillModeAlternate);
    }
}

// The rectangle between press and pointer in client pixels, whichever way the drag went: a press
// at (300, 200) and a pointer at (100, 250) give left 100, top 200, right 300, bottom 250. It is
// cut to the press page and the window, and is empty when the page has no client rectangle or
// nothing remains.
RECT CInputManager::RubberBand() const {
    RECT band{std::min(m_pressPoint.x, m_currentPoint.x), std::min(m_pressPoint.y, m_currentPoint.y),
              std::max(m_pressPoint.x, m_currentPoint.x), std::max(m_pressPoint.y, m_currentPoint.y)};
    RECT page{};
    RECT client{};
    if (!m_layout->GetPageClientRect(m_pressPage, page)) return {};
    GetClientRect(m_window->Handle(), &client);
    IntersectRect(&band, &band, &page);
    IntersectRect(&band, &band, &client);
    return band;
}

// Draws or erases the band, depending on whether it is on the screen already. The two calls of a
// pair must see the same press point, pointer and page position, or the second inverts other
// pixels.
void CInputManager::DrawRubberBand() {
    if (!m_tracking || !Ready()) return;
    if (!UsesRubberBand()) return;
    const RECT band = RubberBand();
    if (IsRectEmpty(&band)) return;
    const Win::WindowDC dc(m_window->Handle());
    const RECT inner{band.left + kBandThickness, band.top + kBandThickness, band.right - kBandThickness,
                     band.bottom - kBandThickness};
    const Win::UniqueRegion outer(CreateRectRgnIndirect(&band));
    const Win::UniqueRegion hole(CreateRectRgnIndirect(&inner));
    // Taking the inner rectangle away leaves just the frame, so the page inside the band keeps its
    // colours.
    CombineRgn(outer.Get(), outer.Get(), hole.Get(), RGN_DIFF);
    InvertRgn(dc.Get(), outer.Get());
}

// Loads the characters of the press page and a bounding box for each, where m_boxes[i] belongs to
// quad i. After a press off the pages m_characters stays null, which makes the range computation
// and the polygon drawing return at once.
void CInputManager::BuildCharacterBoxes() {
    ReleaseCharacterBoxes();
    // A new drag starts with nothing selected: the range of the last one must not come back with a mere click.
    m_first = m_end = -1;
    CDocumentManager* documents = Documents();
    if (!documents || m_pressPage == kNoPage) return;
    m_characters = std::make_unique<CSelection>();
    documents->GetCharacterQuads(m_pressPage, *m_characters);
    const uint32_t count = m_characters->GetQuadCount();
    m_boxes.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        PDF_Quad quad;
        m_characters->GetQuad(i, &quad);
        // Starts from the first corner rather than from zero, which would stretch the box to the
        // page origin. In page space y grows upwards, so top is the largest y and bottom the
        // smallest.
        PDF_Rect box{quad.points[0].x, quad.points[0].y, quad.points[0].x, quad.points[0].y};
        for (const PDF_Point& point : quad.points) {
            box.left = std::min(box.left, point.x);
            box.right = std::max(box.right, point.x);
            box.top = std::max(box.top, point.y);
            box.bottom = std::min(box.bottom, point.y);
        }
        m_boxes.push_back(box);
    }
}

// Leaves m_first and m_end as they are; their readers test m_characters first, and the next drag
// resets them.
void CInputManager::ReleaseCharacterBoxes() {
    m_characters.reset();
    m_boxes.clear();
}

// Turns the drag into a range of characters in two passes. The first finds the span of characters
// that meet the drag rectangle; the second narrows it to those nearest to the press and to the
// pointer. The range is half-open: m_end is one past the last character, and both are -1 when
// nothing is met.
void CInputManager::ComputeSelectedRange() {
    if (!m_characters) return;
    Gdiplus::Matrix matrix;
    // The boxes are in page space and the mouse points in client pixels, so the points go through
    // the inverse matrix. Without one the previous range stays.
    if (!m_layout->GetPageMatrix(m_pressPage, matrix) || matrix.Invert() != Gdiplus::Ok) return;
    Gdiplus::PointF points[2] = {
        {static_cast<Gdiplus::REAL>(m_pressPoint.x), static_cast<Gdiplus::REAL>(m_pressPoint.y)},
        {static_cast<Gdiplus::REAL>(m_currentPoint.x), static_cast<Gdiplus::REAL>(m_currentPoint.y)}};
    matrix.TransformPoints(points, 2);
    const float left = std::min(points[0].X, points[1].X);
    const float right = std::max(points[0].X, points[1].X);
    const float bottom = std::min(points[0].Y, points[1].Y);
    const float top = std::max(points[0].Y, points[1].Y);
    m_first = m_end = -1;
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        const PDF_Rect& box = m_boxes[i];
        // Strict on every side: a query of no size meets a box only strictly inside it.
        const bool meets = box.left < right && left < box.right && box.bottom < top && bottom < box.top;
        const bool inside = box.left < left && left < box.right && box.bottom < bottom && bottom < box.top;
        if (!(left == right && top == bottom ? inside : meets)) continue;
        // The span includes characters in between that were not met: hits at 5 and 9 give m_first
        // = 5 and m_end = 10.
        if (m_first < 0) m_first = static_cast<int>(i);
        m_end = static_cast<int>(i) + 1;
    }
    if (m_first < 0) return;
    auto nearest = [&](const Gdiplus::PointF& point) {
        int best = m_first;
        // A negative distance means that no candidate has been measured yet. On a tie the earlier
        // character wins.
        double bestDistance = -1;
        for (int i = m_first; i < m_end; ++i) {
            const PDF_Rect& box = m_boxes[i];
            const double distance =
                std::hypot((box.left + box.right) / 2 - point.X, (box.top + box.bottom) / 2 - point.Y);
            if (bestDistance < 0 || distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        return best;
    };
    const int fromPress = nearest(points[0]);
    const int fromPointer = nearest(points[1]);
    // The minimum and maximum make a backward drag give the same range as a forward one: with 30
    // nearest to the press and 12 nearest to the pointer, the range is 12 to 31.
    m_first = std::min(fromPress, fromPointer);
    m_end = std::max(fromPress, fromPointer) + 1;
}

void CInputManager::OnLButtonDown(unsigned keyFlags, int x, int y) {
    if (!Ready() || !Documents()) return;
    m_currentPoint = {x, y};
    HitUpdate({x, y});
    CDocumentManager* documents = Documents();
    // The choice to drop the focus is made at the press but carried out at the release, so that a
    // tool which makes a new selection or zooms can still withdraw it in FinishToolDrag.
    m_clearFocusOnRelease = documents->HasFocus() && m_hitKind != kAnnotationWidget && m_hitKind != kAnnotationPopup &&
                            m_hitKind != kMaskFocusedControl;
    if (NotifyMouse(kMouseLeftDown, keyFlags)) return;
    HoverTriggers();
    // A tool starts only on a bare part of a page; any hit, such as a link or a widget, keeps the
    // press for itself.
    if (m_onPage && m_hitKind == 0) {
        const int tool = m_layout->GetToolMode();
        if (tool == kToolDynamicZoom) m_pressZoom = m_layout->GetZoom();
        // The range test depends on the order of the tool constants: a tool placed between these
        // two would start a drag as well.
        if ((tool >= kToolSelectText && tool <= kToolDynamicZoom) || tool == kToolDragRectangle) BeginTracking();
    }
    FormButtons(WM_LBUTTONDOWN, keyFlags);
    // Remembers that the press was delivered, so that OnLButtonUp sends a mouse-up event only
    // after a mouse-down event.
    if (documents->hovered && m_hitPage != kNoPage &&
        documents->FireAnnotationEvent(documents->hovered, kEventMouseDown, m_hitPage))
        m_downEventSent = true;
}

// Goes to the next fixed step: from 1.1, in gives 1.25 and out gives 1.0. A step that SameZoom
// takes for the current zoom is passed over, so a rounding difference does not use up a click.
// Beyond the first or last step nothing happens.
void CInputManager::ZoomByStep(bool in) {
    const double zoom = m_layout->GetZoom();
    if (in) {
        for (const double step : kZoomSteps)
            if (step > zoom && !SameZoom(step, zoom)) return m_layout->SetZoom(step);
    } else {
        for (auto step = std::rbegin(kZoomSteps); step != std::rend(kZoomSteps); ++step)
            if (*step < zoom && !SameZoom(*step, zoom)) return m_layout->SetZoom(*step);
    }
}

// Completes the drag of the current tool. The text selection is taken before EndTracking, which
// frees the characters; the host is told after it, because NotifyMouse stays silent while
// tracking.
void CInputManager::FinishToolDrag() {
    CDocumentManager* documents = Documents();
    const int tool = m_layout->GetToolMode();
    if (tool == kToolSelectText && m_characters) {
        // With polygons OnMouseMove has kept the range up to date; with the rubber band it is
        // computed here for the first time.
        if (!Preferences()->GetSelectionAsPolygons()) ComputeSelectedRange();
        documents->SetTextSelection(m_pressPage, *m_characters, m_first, m_end);
        m_layout->Repaint();
        m_clearFocusOnRelease = false;
    }
    const RECT band = RubberBand();
    const unsigned pressPage = m_pressPage;
    EndTracking();
    RECT window{};
    GetClientRect(m_window->Handle(), &window);
    switch (tool) {
        case kToolSelectText:
            // A drag that left no text in focus is not announced.
            if (documents->GetFocusKind() == Focus::Text) NotifyMouse(kMouseSelectionMade, 1);
            break;
        case kToolSelectPicture:
            // A rectangle of no size: the picture is looked up at the release point, and the
            // extent of the drag plays no part.
            if (documents->SelectPicture(pressPage, {m_hitPoint.x, m_hitPoint.y, m_hitPoint.x, m_hitPoint.y})) {
                m_layout->Repaint();
                m_clearFocusOnRelease = false;
                NotifyMouse(kMouseSelectionMade, 2);
            }
            break;
        case kToolZoomIn:
        case kToolZoomOut: {
            const LONG width = band.right - band.left;
            const LONG height = band.bottom - band.top;
            // Both sides must be small to count as a click, and an empty band counts as one too. A
            // band 2 wide and 40 high is a drag.
            if (width <= kClickSize && height <= kClickSize) {
                ZoomByStep(tool == kToolZoomIn);
            } else if (window.right > 0 && window.bottom > 0) {
                // The larger ratio decides, so that the whole band fits the window. A band of 200
                // by 300 in a window of 800 by 600 gives max(300 / 600, 200 / 800) = 0.5: zooming
                // in doubles the zoom, zooming out halves it.
                const double factor =
                    std::max(static_cast<double>(height) / window.bottom, static_cast<double>(width) / window.right);
                if (factor > 0) m_layout->SetZoom(m_layout->GetZoom() * (tool == kToolZoomIn ? 1 / factor : factor));
            }
            m_clearFocusOnRelease = false;
            break;
        }
        case kToolDynamicZoom: m_clearFocusOnRelease = false; break;
        case kToolDragRectangle: {
            double first[2] = {static_cast<double>(band.left), static_cast<double>(band.top)};
            double second[2] = {static_cast<double>(band.right - 1), static_cast<double>(band.bottom - 1)};
            unsigned firstPage = kNoPage, secondPage = kNoPage;
            PDF_Point a{}, b{};
            // The right and bottom edges of a RECT lie just outside it, hence the last pixel
            // inside is converted. No report is made unless both corners fall on a page.
            if (IsRectEmpty(&band) || !m_layout->ClientToPage({band.left, band.top}, firstPage, a) ||
                !m_layout->ClientToPage({band.right - 1, band.bottom - 1}, secondPage, b))
                break;
            // Page y grows upwards, so the top left corner takes the smallest x and the largest y.
            // Sorting the converted points keeps this true however the page is turned on the
            // screen.
            const PDF_Point topLeft = documents->PageToPublic(pressPage, {std::min(a.x, b.x), std::max(a.y, b.y)});
            const PDF_Point bottomRight = documents->PageToPublic(pressPage, {std::max(a.x, b.x), std::min(a.y, b.y)});
            first[0] = topLeft.x;
            first[1] = topLeft.y;
            second[0] = bottomRight.x;
            second[1] = bottomRight.y;
            // Calls the host directly, because here the two point arguments carry the corners of
            // the rectangle in public page coordinates instead of a screen point and a page point.
            if (m_inputCallback)
                m_inputCallback->OnMouse(kMouseSelectionMade, 0, {first[0], first[1]}, {second[0], second[1]},
                                         pressPage, 0);
            break;
        }
        default: break;
    }
}

void CInputManager::OnLButtonUp(unsigned keyFlags, int x, int y) {
    if (!Ready() || !Documents()) return;
    m_currentPoint = {x, y};
    HitUpdate({x, y});
    // During a drag this returns false, so the host cannot keep FinishToolDrag from running.
    if (NotifyMouse(kMouseLeftUp, keyFlags)) return;
    HoverTriggers();
    if (m_tracking) FinishToolDrag();
    CDocumentManager* documents = Documents();
    if (m_hitKind != kAnnotationLink) FormButtons(WM_LBUTTONUP, keyFlags);
    if (documents->hovered && m_downEventSent &&
        documents->FireAnnotationEvent(documents->hovered, kEventMouseUp, m_hitPage))
        m_downEventSent = false;
    // Comes after FinishToolDrag, which may have withdrawn the request.
    if (m_clearFocusOnRelease) {
        documents->ClearFocus();
        m_layout->Repaint();
        m_clearFocusOnRelease = false;
    }
}

void CInputManager::OnLButtonDblClk(unsigned keyFlags, int x, int y) {
    if (!Ready() || !Documents()) return;
    m_currentPoint = {x, y};
    HitUpdate({x, y});
    if (!m_tracking && NotifyMouse(kMouseLeftDoubleClick, keyFlags)) return;
    HoverTriggers();
    CDocumentManager* documents = Documents();
    if (!(m_hitKind & kNoteAnnotations) || m_hitPage == kNoPage) return;
    HitRecord hit;
    // The kind found by HitUpdate serves as the mask, so this second test looks for the note
    // alone.
    documents->HitTestPage(m_hitPage, m_hitKind, &hit, m_hitPoint.x, m_hitPoint.y);
    if (hit.annotation && hit.annotation->GetInterface().TogglePopup()) m_layout->Repaint();
}

// Right-button messages reach the host and the hover events but start no tool.
void CInputManager::OnRButton(int code, unsigned keyFlags, int x, int y) {
    if (!Ready() || !Documents()) return;
    m_currentPoint = {x, y};
    HitUpdate({x, y});
    if (!m_tracking && NotifyMouse(code, keyFlags)) return;
    HoverTriggers();
}

// The cursor of the tool alone; OnSetCursor replaces it according to what lies under the pointer.
HCURSOR CInputManager::ToolCursor() const {
    if (!m_onPage) return m_arrow;
    switch (m_layout->GetToolMode()) {
        case kToolSelectText: return Cursor(m_tracking ? kCursorTextDragging : kCursorText);
        case kToolSelectPicture: return Cursor(kCursorPicture);
        case kToolHand: return Cursor(m_tracking ? kCursorHandDragging : kCursorHand);
        case kToolZoomIn: return Cursor(kCursorZoomIn);
        case kToolZoomOut: return Cursor(kCursorZoomOut);
        case kToolDynamicZoom: return Cursor(kCursorDynamicZoom);
        default: return m_arrow;
    }
}

bool CInputManager::OnSetCursor(unsigned hitTestCode) {
    if (!Ready()) return false;
    if (hitTestCode != HTCLIENT) {
        SetCursor(m_arrow);
        return true;
    }
    // A host that answers true has taken charge of the cursor, so nothing is set here.
    if (NotifyMouse(kMouseCursorQuery, 0)) return true;
    ILayoutPreferences* preferences = Preferences();
    CDocumentManager* documents = Documents();
    const bool filling = preferences && preferences->GetFormFilling();
    HCURSOR cursor = ToolCursor();
    // A held form button comes first, then a running drag, which keeps the tool's cursor, and last
    // the kind of the hit.
    if (m_trackingControl) {
        const bool permitted = documents && documents->IsPermitted(CDocumentManager::Permission::FillForms);
        cursor = filling && permitted ? FieldCursor() : m_arrow;
    } else if (!m_tracking) {
        if (m_hitKind == kAnnotationLink) {
            cursor = Cursor(kCursorLink);
        } else if (m_hitKind == kMaskSelections) {
            cursor = Cursor(kCursorSelection);
        } else if (m_hitKind == kAnnotationWidget) {
            cursor = filling ? FieldCursor() : m_arrow;
        } else if (m_hitKind == kMaskFocusedControl) {
            const PDF::DOM::Annotations::CPDFAnnotation* focused =
                documents ? documents->GetFocusedAnnotation() : nullptr;
            cursor = focused && focused->GetTypeCode() == kAnnotationWidget ? FieldCursor() : m_arrow;
        } else if (m_hitKind & kNoteAnnotations) {
            cursor = Cursor(kCursorNote);
        }
    }
    // Falls back to the arrow when no cursor was found, since SetCursor with null would hide the
    // pointer.
    SetCursor(cursor ? cursor : m_arrow);
    return true;
}

// Judges by the hovered annotation; when there is none, or it has no form control, the field
// cursor is used.
HCURSOR CInputManager::FieldCursor() const {
    CDocumentManager* documents = Documents();
    const PDF::DOM::Controls::CPDFControl* control =
        documents ? CDocumentManager::GetFormControl(documents->hovered) : nullptr;
    // A push button is pressed rather than filled in: it shows the hand of a link.
    const bool pushButton = control && control->GetKind() == PDF::DOM::Controls::ControlKind::PushButton;
    return Cursor(pushButton ? kCursorLink : kCursorField);
}

}  // namespace MV_PDF_LIB::QuickViewer

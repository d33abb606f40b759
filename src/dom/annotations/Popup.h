#pragma once

#include <utility>

#include "dom/annotations/Annotation.h"

namespace MV_Text {
class IText;
}

namespace PDF::DOM::Annotations {

/// The note window of a markup annotation, its /Parent. The engine never draws it with the page: the viewer paints
/// open notes on top through Draw below, and keeps its own copy of the window's place and open state while the user
/// moves, resizes, opens and closes it. That copy is taken from /Rect and /Open on first use, grown to the smallest
/// window, and never written back here.
class CPDFPopupAnnotation : public CPDFAnnotation {
public:
    static constexpr AnnotationType kSubtype = AnnotationType::Popup;

    using CPDFAnnotation::CPDFAnnotation;

    /// Where the note window's close button and grip are, from its right edge and its top and bottom edges; the
    /// viewer's note editor hit-tests the same boxes.
    static constexpr double kCloseButtonInset = 9;
    static constexpr double kGripInset = 5;
    /// The smallest note window, in page units at zoom 1: room for the subject, author, a line of text and the date.
    /// A smaller /Rect opens at this size from its top-left corner, and the grip resizes no smaller.
    static constexpr double kSmallestWidth = 200;
    static constexpr double kSmallestHeight = 100;

    /// /Parent when it is a markup annotation, else null.
    CPDFMarkupAnnotation* GetParentAnnotation() const;
    bool GetOpen() const { return GetBooleanOr("Open"); }
    /// A closed note carries no /Open.
    void SetOpen(bool open);

    void CacheState();
    AnnotRect GetCachedRect() {
        CacheState();
        return m_window;
    }
    void SetCachedRect(const AnnotRect& rect);
    void SetCachedOpen(bool open);
    bool IsCachedOpen() {
        CacheState();
        return m_open;
    }

    /// The note window in page space, kept inside the visible part of the page. `client` is the visible client area
    /// in device pixels; `toDevice` maps page space to them.
    AnnotRect GetDeviceRect(const RECT& client, double zoom, double rotation, const Matrix& toDevice);
    /// Paints the open note window onto `graphics`, whose transform maps page space to the device; `editing` shows
    /// the connector to the parent and leaves the text to the viewer's editor.
    void DrawNote(Gdiplus::Graphics& graphics, CPDFPage* page, const RECT& client, bool editing, double zoom,
                  double rotation);
    /// Whether the point, in page space, lies strictly inside the open note window.
    bool HitTest(const RECT& client, const Matrix& toDevice, double x, double y, double zoom, double rotation,
                 CPDFPage* page);

    /// The frame of the window `window`: the rounded box in the note's colour, subject, author, date, close button
    /// and grip, and with `editing` the connector to the parent. True.
    bool DrawNoteFrame(Gdiplus::Graphics& graphics, CPDFPage* page, bool editing, const AnnotRect& window, double zoom,
                       double rotation);
    void DrawNoteText(const AnnotRect& window, double zoom, double rotation, Gdiplus::Graphics& graphics);
    /// Fills `block` with the note's text in the document's note font: its rich text, or else its plain contents.
    /// True when it came from rich text.
    bool FillNoteText(MV_Text::IText& block);

    /// Popups are drawn by the viewer alone.
    bool Draw(Gdiplus::Graphics*, const AnnotRect&, CPDFPage*, double, double, uint32_t) override { return true; }

private:
    /// The annotation whose colour, author, date and text the note shows.
    const CPDFAnnotation& GetNoteObject() const;

    AnnotRect m_window;
    bool m_open = false;
    bool m_cached = false;
};

/// Shortens a segment, in place, to the part that lies inside `rect` (y upwards); a segment wholly outside is left
/// as it was.
void ClipSegmentToRect(double& x0, double& y0, double& x1, double& y1, const AnnotRect& rect);
/// One edge of that clipping: false when the segment lies wholly outside the edge.
bool ClipTest(double p, double q, double& t1, double& t0);
/// The connector from an annotation to its note window: from where the line between their centres leaves `from` to
/// where it enters `to`.
std::pair<Point, Point> NoteConnector(const AnnotRect& from, const AnnotRect& to);

}  // namespace PDF::DOM::Annotations

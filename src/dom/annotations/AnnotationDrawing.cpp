/*
 * Converts annotation rectangles between page and display form and paints appearance streams
 * through GDI+. ToDisplayRect and SetFromDisplayRect are a pair: the first scales a popup and then
 * turns a NoRotate annotation, the second undoes the turn and then the scaling. Both turn in whole
 * quarters and treat top as the larger y. Draw finds the appearance, has one generated when none
 * is found, and maps its transformed box onto the given rectangle before rendering the content.
 */
#include <algorithm>
#include <cmath>

#include "dom/annotations/Annotation.h"
#include "pages/StreamDrawable.h"
#include "platform/GdiPlus.h"
#include "render/RenderStream.h"

namespace PDF::DOM::Annotations {
namespace {

// Makes left the smaller x and top the larger y; after a turn, the corners may have changed sides.
AnnotRect Ordered(AnnotRect rect) {
    if (rect.right < rect.left) std::swap(rect.left, rect.right);
    if (rect.top < rect.bottom) std::swap(rect.top, rect.bottom);
    return rect;
}

/// With the single-precision arithmetic of a GDI+ matrix, as the view that shows the result uses it.
Gdiplus::PointF RotateAbout(double x, double y, double pivotX, double pivotY, double degrees) {
    // GDI+ prepends by default, so the last call acts on the point first: the pivot moves to the
    // origin, the turn follows, and the pivot moves back.
    Gdiplus::Matrix matrix;
    matrix.Translate(static_cast<Gdiplus::REAL>(pivotX), static_cast<Gdiplus::REAL>(pivotY));
    matrix.Rotate(static_cast<Gdiplus::REAL>(degrees));
    matrix.Translate(static_cast<Gdiplus::REAL>(-pivotX), static_cast<Gdiplus::REAL>(-pivotY));
    Gdiplus::PointF point(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y));
    matrix.TransformPoints(&point, 1);
    return point;
}

bool IsFixed(uint32_t flags, AnnotationFlag flag) {
    return (flags & static_cast<uint32_t>(flag)) != 0;
}

}  // namespace

// Rounds down to a quarter turn after bringing negative angles up by a full turn: 450 gives 90,
// 100 gives 90 and -90 gives 270. The negated comparison also sends NaN to 0.
int QuarterTurns(double rotation) {
    // Whole turns change nothing, so a rotation beyond the range of int counts as none.
    if (!(std::abs(rotation) < 1e9)) return 0;
    int r = static_cast<int>(rotation);
    if (r > 0) r %= 360;
    if (r < 0) r = r % 360 + 360;
    return r / 90 * 90;
}

AnnotRect CPDFAnnotation::ToDisplayRect(const AnnotRect& source, CPDFPage* /*page*/, double zoom,
                                        double rotation) const {
    AnnotRect rect = source;
    const int q = QuarterTurns(rotation);
    const uint32_t flags = GetFlags();
    // A popup keeps its size on screen, so at zoom 2 a width of 200 becomes 100, with the left top
    // corner fixed. Zoom 0 is left out because it would divide by zero.
    if (IsType(AnnotationType::Popup) && zoom != 0) {
        rect = Ordered(rect);
        rect.right = rect.left + (rect.right - rect.left) / zoom;
        rect.bottom = rect.top - (rect.top - rect.bottom) / zoom;
    }
    if (IsFixed(flags, AnnotationFlag::NoRotate) && q != 0) {
        // Left 100, top 700, right 150, bottom 680 at 90 degrees: the corner (150, 680) goes to
        // (120, 750). Once ordered, the rectangle runs from 100 to 120 across and from 700 to 750
        // upwards, and the pivot has become its left bottom corner.
        const Gdiplus::PointF corner = RotateAbout(rect.right, rect.bottom, rect.left, rect.top, q);
        rect.right = corner.X;
        rect.bottom = corner.Y;
    }
    return Ordered(rect);
}

void CPDFAnnotation::SetFromDisplayRect(const AnnotRect& source, CPDFPage* /*page*/, double zoom, double rotation) {
    AnnotRect rect = source;
    const int q = QuarterTurns(rotation);
    if (IsFixed(GetFlags(), AnnotationFlag::NoRotate) && q != 0) {
        // Undo the turn about the corner that the forward direction kept in place.
        if (q == 90) {
            // The pivot is now left bottom, so the opposite corner turns back: (120, 750) about
            // (100, 700) returns to (150, 680). The other branches differ only in where the pivot
            // ended up: right bottom for 180, right top for 270.
            const Gdiplus::PointF p = RotateAbout(rect.right, rect.top, rect.left, rect.bottom, -90);
            rect.right = p.X;
            rect.top = p.Y;
        } else if (q == 180) {
            const Gdiplus::PointF p = RotateAbout(rect.left, rect.top, rect.right, rect.bottom, -180);
            rect.left = p.X;
            rect.top = p.Y;
        } else if (q == 270) {
            const Gdiplus::PointF p = RotateAbout(rect.left, rect.bottom, rect.right, rect.top, -270);
            rect.left = p.X;
            rect.bottom = p.Y;
        } else {
            // Serves a q of 360, which QuarterTurns gives for -360; the pivot is then back at the
            // left top.
            const Gdiplus::PointF p = RotateAbout(rect.right, rect.bottom, rect.left, rect.top, -q);
            rect.right = p.X;
            rect.bottom = p.Y;
        }
    }
    // Ordered before scaling, because the scaling holds the left top corner still.
    rect = Ordered(rect);
    if (IsType(AnnotationType::Popup)) {
        rect.right = rect.left + (rect.right - rect.left) * zoom;
        rect.bottom = rect.top - (rect.top - rect.bottom) * zoom;
    }
    SetAnnotRect(rect);
}

bool CPDFAnnotation::Draw(Gdiplus::Graphics* graphics, const AnnotRect& rect, CPDFPage* /*page*/, double /*zoom*/,
                          double rotation, uint32_t contentFlags) {
    constexpr double kSmallest = 0.0001;
    if (!graphics) return false;
    if (std::abs(rect.right - rect.left) < kSmallest || std::abs(rect.top - rect.bottom) < kSmallest) return false;
    CPDFStream* stream = GetAppearanceStream();
    if (!stream) {
        // Appearances are generated on demand, so drawing can change the annotation.
        UpdateAppearance();
        stream = GetAppearanceStream();
    }
    if (!stream) return false;
    StreamDrawable& form = StreamDrawable::Of(*stream);
    form.LoadContent();

    // Taken before the first transform; nothing below undoes the transforms or the clip by hand.
    const Win::SavedGraphicsState saved(*graphics);
    const uint32_t flags = GetFlags();
    const auto left = static_cast<Gdiplus::REAL>(rect.left);
    const auto top = static_cast<Gdiplus::REAL>(rect.top);
    if (IsFixed(flags, AnnotationFlag::NoZoom) || IsFixed(flags, AnnotationFlag::NoRotate)) {
        graphics->TranslateTransform(left, top);
        if (IsFixed(flags, AnnotationFlag::NoRotate)) graphics->RotateTransform(static_cast<Gdiplus::REAL>(rotation));
        graphics->TranslateTransform(-left, -top);
    }

    const CPDFDictionary& dictionary = stream->GetDictionary();
    const Matrix matrix = dictionary.GetMatrix();
    const Rect box = dictionary.GetRect("BBox").Normalized();
    const Rect placed = matrix.Apply(box);
    const double width = placed.right - placed.left;
    const double height = placed.top - placed.bottom;
    // A box without width or height keeps scale 1, which avoids a division by zero.
    const double kx = width != 0 ? (rect.right - rect.left) / width : 1;
    const double ky = height != 0 ? (rect.top - rect.bottom) / height : 1;
    // Left factors apply first. A box of 50 by 20 at the origin, with an identity matrix, drawn
    // into left 100, bottom 680, right 200, top 700 has kx 2 and ky 1, so its corner (50, 20)
    // lands on (200, 700).
    const Matrix fit = Matrix::Translation(-placed.left, -placed.bottom) * Matrix::Scaling(kx, ky) *
                       Matrix::Translation(rect.left, rect.bottom);
    const Gdiplus::Matrix transform = Win::ToGdiPlus(matrix * fit);
    // Prepended, so that form coordinates pass through this matrix before the page transform
    // already set. The clip has to follow, since the box is in form coordinates.
    graphics->MultiplyTransform(&transform, Gdiplus::MatrixOrderPrepend);
    // As every form, the appearance shows nothing outside its box.
    graphics->IntersectClip(Win::ToGdiPlus(box));
    try {
        Content::RenderContent(*graphics, *form.GetContent(), form.GetResources(false),
                               static_cast<Content::RenderOption>(contentFlags), nullptr, nullptr);
    } catch (...) {
        // A fault in one appearance leaves the rest of the page to draw.
    }
    // True means that an appearance was found and rendering was tried, even if a fault ended it
    // early.
    return true;
}

bool CPDFAnnotation::DrawAnnotation(CPDFAnnotation& annotation, Gdiplus::Graphics* graphics, CPDFPage* page,
                                    double zoom, double rotation) {
    return annotation.Draw(graphics, annotation.GetAnnotRect(), page, zoom, rotation, 0);
}

}  // namespace PDF::DOM::Annotations

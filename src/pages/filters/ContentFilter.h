#pragma once

#include <array>
#include <optional>

#include "pages/filters/StateTracker.h"

namespace PDF {
class CPDFStream;
class IPDFDrawable;
}  // namespace PDF

namespace PDF::Content {
class IOperator;
class OperatorList;
}  // namespace PDF::Content

namespace PDF::DOM::Tools {

/// The decisions of a content filter. The boxes that it visits are those met while replaying: a glyph, which the
/// state tracker hands it directly, the box of a form or image painted by a replayed Do, or the unit square of a
/// replayed inline image. Only a glyph comes with an advance.
class IFilter : public IGlyphBoxSink {
public:
    virtual FilterDecision Visit(Content::IOperator& op) = 0;

protected:
    ~IFilter() = default;
};

/// Walks a drawable's operators, lets a filter decide about each, and replays those it accepts into a state
/// tracker, which draws nothing. Content is never changed during a walk.
class CPDFFilter final {
public:
    /// The walk starts in `parent`, or in the initial state.
    CPDFFilter(IPDFDrawable& drawable, const DrawingState* parent);

    /// Returns false when the filter ended the walk.
    bool Run(const Content::OperatorList& operators, IFilter& filter);

    IPDFDrawable& GetDrawable() const { return m_drawable; }
    DrawingState& GetDrawingState() { return m_tracker.GetDrawingState(); }
    TextState& GetTextState() { return m_tracker.GetTextState(); }
    /// Whether the current font writes top to bottom.
    bool IsVertical() const { return m_tracker.IsVertical(); }
    /// The text matrix followed by the current transformation: from text space to the drawable's user space.
    Matrix GetTextToUser() { return GetTextState().textMatrix * GetDrawingState().ctm; }

    /// The XObject of that name; null when there is none.
    CPDFStream* FindXObject(std::string_view name) const;
    /// The /BBox of a form, or the unit square of an image and of a name that leads nowhere.
    Rect GetXObjectBox(std::string_view name) const;
    /// The /Matrix of a form, the identity when it has none; nothing for an image.
    std::optional<Matrix> GetFormMatrix(std::string_view name) const;

private:
    FilterDecision VisitPaint(IFilter& filter, std::string_view name);

    IPDFDrawable& m_drawable;
    StateTracker m_tracker;
};

/// The unit square, where images are painted.
inline constexpr Rect kUnitSquare{0, 0, 1, 1};

/// Whether the XObject is a form: a stream that is not an image.
bool IsForm(const CPDFStream* xobject);
/// The four corners of a rectangle, counter-clockwise from the lower left, under the matrix.
std::array<Point, 4> MapCorners(const Rect& rect, const Matrix& matrix);

}  // namespace PDF::DOM::Tools

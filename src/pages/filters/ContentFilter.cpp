/*
 * Walks the operators of a drawable and asks a filter about each one, keeping the graphics and
 * text state current by replaying those that the filter accepts. A replayed text operator makes
 * the tracker hand glyph boxes to the filter, while a Do or an inline image is not played but
 * turned into a single box visit. The lookups by XObject name serve that visit and filters that
 * judge a Do themselves.
 */
#include "pages/filters/ContentFilter.h"

#include "content/OperatorList.h"
#include "content/Operators.h"
#include "objects/Objects.h"
#include "pages/Drawable.h"

namespace PDF::DOM::Tools {

bool IsForm(const CPDFStream* xobject) {
    return xobject && xobject->GetClassCode() != ClassCode::Image &&
           xobject->GetDictionary().GetSubtypeName() != "Image";
}

std::array<Point, 4> MapCorners(const Rect& rect, const Matrix& matrix) {
    return {matrix.Apply(Point{rect.left, rect.bottom}), matrix.Apply(Point{rect.right, rect.bottom}),
            matrix.Apply(Point{rect.right, rect.top}), matrix.Apply(Point{rect.left, rect.top})};
}

CPDFFilter::CPDFFilter(IPDFDrawable& drawable, const DrawingState* parent)
    : m_drawable(drawable), m_tracker(drawable.GetResources(false), parent) {}

bool CPDFFilter::Run(const Content::OperatorList& operators, IFilter& filter) {
    m_tracker.SetGlyphSink(&filter);
    for (Content::IOperator& op : operators) {
        FilterDecision decision = filter.Visit(op);
        if (decision == FilterDecision::Replay) {
            if (const auto* paint = op.As<Content::Op::Do>()) {
                decision = VisitPaint(filter, paint->name);
            } else if (op.GetType() == Content::OpType::BI) {
                decision = filter.VisitBox({kUnitSquare, {}});
            } else {
                op.Play(m_tracker);
                // A glyph visited during Play may have ended the walk; the tracker carries that
                // answer out to this loop.
                if (m_tracker.SinkEnded()) decision = FilterDecision::End;
            }
        }
        if (decision == FilterDecision::End) return false;
    }
    return true;
}

FilterDecision CPDFFilter::VisitPaint(IFilter& filter, std::string_view name) {
    DrawingState& state = GetDrawingState();
    const Matrix saved = state.ctm;
    // The form's matrix applies first: if it scales by 2 and the current transformation moves by
    // 10, a corner at x = 1 lands at 12.
    if (const std::optional<Matrix> form = GetFormMatrix(name)) state.ctm = *form * state.ctm;
    const FilterDecision result = filter.VisitBox({GetXObjectBox(name), {}});
    state.ctm = saved;
    return result;
}

CPDFStream* CPDFFilter::FindXObject(std::string_view name) const {
    return As<CPDFStream>(m_drawable.GetResource(ResourceCategory::XObject, name));
}

Rect CPDFFilter::GetXObjectBox(std::string_view name) const {
    const CPDFStream* xobject = FindXObject(name);
    // A form without a /BBox array falls back to the unit square too.
    if (!IsForm(xobject) || !xobject->GetDictionary().GetArray("BBox")) return kUnitSquare;
    return xobject->GetDictionary().GetBBox().Normalized();
}

std::optional<Matrix> CPDFFilter::GetFormMatrix(std::string_view name) const {
    const CPDFStream* xobject = FindXObject(name);
    if (!IsForm(xobject)) return std::nullopt;
    return xobject->GetDictionary().GetMatrix();
}

}  // namespace PDF::DOM::Tools

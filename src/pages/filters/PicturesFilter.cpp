/*
 * Walks a drawable's operators and hands each painted image to the callback, with its operator and
 * the quad it covers. Visit replays only cm, q and Q, so that the transformation is current when a
 * BI or Do arrives. A Do of a form starts a nested walk through that form's content, and a
 * callback that answers false ends the nested and the outer walks alike.
 */
#include "pages/filters/PicturesFilter.h"

#include "base/Limits.h"
#include "content/Operators.h"
#include "content/Page.h"
#include "pages/Image.h"
#include "pages/StreamDrawable.h"

namespace PDF::DOM::Tools {

void CPDFEnumPicturesFilter::Run(IPDFEnumPicturesCallback& callback) {
    m_callback = &callback;
    Walk(m_root, m_rootState);
}

bool CPDFEnumPicturesFilter::Walk(IPDFDrawable& drawable, const DrawingState* parent) {
    // The extra level is for the root drawable itself. A refused form answers true, so the content
    // around it is still walked.
    NestingGuard nesting(m_forms, &drawable, limits::kFormDepth + 1);
    if (!nesting || m_walked++ > limits::kFormsEntered) return true;
    CPDFFilter walk(drawable, parent);
    CPDFFilter* const outer = std::exchange(m_walk, &walk);
    const bool finished = walk.Run(drawable.GetLoadedContent().GetOperatorList(), *this);
    // The operators after the form need the outer walk's state again.
    m_walk = outer;
    return finished;
}

FilterDecision CPDFEnumPicturesFilter::Visit(Content::IOperator& op) {
    using Content::OpType;
    switch (op.GetType()) {
        case OpType::cm:
        case OpType::q:
        case OpType::Q: return FilterDecision::Replay;
        case OpType::BI: return Report(op, op.As<Content::Op::BI>()->image.GetImage());
        case OpType::Do: {
            const std::string_view name = op.As<Content::Op::Do>()->name;
            CPDFStream* const xobject = m_walk->FindXObject(name);
            if (!xobject) return FilterDecision::Skip;
            if (!IsForm(xobject)) return Report(op, As<CPDFImage>(xobject));
            DrawingState state = m_walk->GetDrawingState();
            // The form's matrix applies first, then the transformation in force at its Do.
            state.ctm = *m_walk->GetFormMatrix(name) * state.ctm;
            return Walk(StreamDrawable::Of(*xobject), &state) ? FilterDecision::Skip : FilterDecision::End;
        }
        default: return FilterDecision::Skip;
    }
}

FilterDecision CPDFEnumPicturesFilter::Report(Content::IOperator& op, CPDFImage* image) {
    if (!image) return FilterDecision::Skip;
    const auto corners = MapCorners(kUnitSquare, m_walk->GetDrawingState().ctm);
    const Content::Quad quad{corners[0], corners[1], corners[2], corners[3]};
    return m_callback->OnPicture(m_walk->GetDrawable(), op, *image, quad) ? FilterDecision::Skip : FilterDecision::End;
}

}  // namespace PDF::DOM::Tools

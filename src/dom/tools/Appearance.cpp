/*
 * Prepares form XObjects for the appearance generators and finishes them. A generator empties the
 * form with ResetFormXObject, appends operators through GetFormContent, then sets the box and the
 * opacity. The opacity goes last because its operator is inserted before the first one already
 * there.
 */
#include "dom/tools/Appearance.h"

#include <cmath>
#include <numbers>

#include "content/Operators.h"
#include "content/Page.h"
#include "objects/Objects.h"
#include "pages/StreamDrawable.h"

namespace PDF::DOM::Tools {
namespace {

/// The opacity state that SetAppearanceOpacity puts in front of the content, if the content starts with one.
CPDFDictionary* FindOpacityState(StreamDrawable& drawable) {
    const Content::IOperator* first = drawable.GetContent()->GetOperatorList().GetFirst();
    const auto* gs = first ? first->As<Content::Op::gs>() : nullptr;
    if (!gs) return nullptr;
    auto* state = As<CPDFDictionary>(drawable.GetResource(ResourceCategory::ExtGState, gs->name));
    // Exactly two entries, both opacities: a state that also holds a blend mode or a /Type is not
    // taken for ours and is not overwritten.
    const bool onlyOpacity = state && state->GetCount() == 2 && state->GetNumber("ca") && state->GetNumber("CA");
    return onlyOpacity ? state : nullptr;
}

}  // namespace

Content::OpContentStream& GetFormContent(CPDFStream& form) {
    Content::OpContentStream& content = StreamDrawable::Of(form).GetContent()->GetContentStream();
    // A null cursor means the end of the content, so new operators are appended.
    content.SetCursor(nullptr);
    return content;
}

void ResetFormXObject(CPDFStream& form) {
    CPDFDictionary& dictionary = form.GetDictionary();
    dictionary.RemoveKey("Resources");
    StreamDrawable& drawable = StreamDrawable::Of(form);
    drawable.GetResources(true);
    form.ClearData();
    // The filter entries described the old data and would no longer fit once it is cleared.
    dictionary.RemoveKey("Filter");
    dictionary.RemoveKey("DecodeParms");
    // Clearing counts as an edit, so the operators, not the emptied data, are what gets saved.
    drawable.GetContent()->Clear();
    if (dictionary.GetSubtypeName() != "Form") dictionary.SetName("Subtype", "Form");
}

void SetFormBBox(double x1, double y1, double x2, double y2, double angle, CPDFStream& form) {
    CPDFDictionary& dictionary = form.GetDictionary();
    dictionary.SetRect("BBox", Rect{x1, y1, x2, y2});
    if (angle == 0) {
        dictionary.RemoveKey("Matrix");
        return;
    }
    // Single precision, as the boxes of appearances are.
    const float radians = static_cast<float>(angle * std::numbers::pi / 180);
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    const float px = static_cast<float>((x2 - x1) / 2);
    const float py = static_cast<float>((y2 - y1) / 2);
    // The shift keeps the centre in place. For a 100 by 50 box at 90 degrees, px is 50 and py is
    // 25, so e is 75 and f is -25, and (50, 25) maps to itself.
    const float e = px - px * cosine + py * sine;
    const float f = py - px * sine - py * cosine;
    dictionary.SetMatrix(Matrix{cosine, sine, -sine, cosine, e, f});
}

void SetAppearanceOpacity(double opacity, CPDFStream& form) {
    if (opacity == 1.0) return;
    StreamDrawable& drawable = StreamDrawable::Of(form);
    // Changing the state in place keeps a second call from stacking another gs operator before the
    // first.
    if (CPDFDictionary* earlier = FindOpacityState(drawable)) {
        earlier->SetNumber("ca", opacity);
        earlier->SetNumber("CA", opacity);
        return;
    }
    auto* state = form.New<CPDFDictionary>();
    state->SetNumber("ca", opacity);
    state->SetNumber("CA", opacity);
    const std::string name = drawable.MakeResourceName(state, ResourceCategory::ExtGState);
    Content::OpContentStream& content = drawable.GetContent()->GetContentStream();
    content.SetCursor(content.GetOperators().GetFirst());
    content.SetExtGState(name);
    // The cursor goes back to the end, so later operators do not land in front of the content.
    content.SetCursor(nullptr);
}

}  // namespace PDF::DOM::Tools

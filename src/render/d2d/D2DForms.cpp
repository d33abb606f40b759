// The ExtGState operator, form XObjects and image XObjects of the Direct2D renderer.

#include "fonts/Font.h"
#include "objects/Array.h"
#include "objects/Dictionary.h"
#include "objects/Scalars.h"
#include "objects/StreamObject.h"
#include "pages/Image.h"
#include "render/ExtGStateEntries.h"
#include "render/OptionalContent.h"
#include "render/d2d/D2DGraphics.h"
#include "render/d2d/D2DRender.h"

namespace PDF::Content {
namespace {

float ToAlpha(double value) {
    return static_cast<float>(DOM::Tools::ClampToUnit(value));
}

}  // namespace

// Entries that are absent leave their part of the state alone. Those with an operator of their own
// go through its method, so both ways of setting them have the same effect.
void D2DGraphics::SetExtGState(std::string_view name) {
    const CPDFDictionary* const parameters = m_named.extGStates ? m_named.extGStates->GetDictionary(name) : nullptr;
    if (!parameters) return;
    if (const std::optional<double> width = GetNumberEntry(*parameters, "LW")) SetLineWidth(*width);
    if (const std::optional<double> cap = GetNumberEntry(*parameters, "LC")) SetLineCap(static_cast<int32_t>(*cap));
    if (const std::optional<double> join = GetNumberEntry(*parameters, "LJ")) SetLineJoin(static_cast<int32_t>(*join));
    if (const std::optional<double> limit = GetNumberEntry(*parameters, "ML")) SetMiterLimit(*limit);
    if (const CPDFArray* const dash = parameters->GetArray("D")) SetDash(ReadDashEntry(*dash));
    if (const CPDFName* const mode = parameters->GetName("BM")) {
        m_state->blendMode = mode->GetValue();
    } else if (const CPDFArray* const modes = parameters->GetArray("BM")) {
        // Entries that are not names are passed over, and the first name found is taken.
        for (size_t i = 0; i < modes->GetCount(); ++i) {
            if (const CPDFName* const first = modes->GetName(i)) {
                m_state->blendMode = first->GetValue();
                break;
            }
        }
    }
    if (const CPDFName* const intent = parameters->GetName("RI")) SetRenderingIntent(intent->GetValue());
    // The cached brushes take the new alphas when they are next prepared.
    if (const std::optional<double> alpha = GetNumberEntry(*parameters, "CA"))
        m_state->strokePaint.alpha = ToAlpha(*alpha);
    // The keys differ only in case: CA is for strokes and ca for fills.
    if (const std::optional<double> alpha = GetNumberEntry(*parameters, "ca")) m_state->fill.alpha = ToAlpha(*alpha);
    if (const CPDFArray* const font = parameters->GetArray("Font")) {
        CPDFFont* const object = As<CPDFFont>(font->Get(0));
        const CPDFNumber* const size = font->GetNumber(1);
        // Font and size change together or not at all.
        if (object && size) {
            m_state->font = object;
            m_state->fontSize = size->GetValue();
        }
    }
    if (const CPDFBoolean* const knockout = parameters->GetBoolean("TK")) m_state->knockout = knockout->GetValue();
    // Fetched without a type, because a soft mask may be a dictionary or the name None.
    if (parameters->HasKey("SMask")) SetSoftMask(parameters->Get("SMask"));
}

void D2DGraphics::PaintXObject(std::string_view name) {
    if (!m_drawingTarget || !m_named.xobjects) return;
    CPDFStream* const stream = m_named.xobjects->GetStream(name);
    if (!stream) return;
    if (const CPDFDictionary* const group = stream->GetDictionary().GetOC()) {
        if (!IsOptionalContentVisible(*group)) return;
    }
    if (stream->GetDictionary().GetSubtypeName() == "PS") return;
    // Comes after every early return, so that the push is matched by the pop below. The mask
    // covers the image or form as a whole.
    const bool masked = PushSoftMask();
    if (CPDFImage* const image = As<CPDFImage>(stream)) {
        DrawImage(*image);
    } else {
        DrawForm(*stream);
    }
    if (masked) PopSoftMask();
}

void D2DGraphics::DrawForm(CPDFStream& form) {
    // Forms can paint further forms, so each one asks the context first. Asking before SaveState
    // means that a refusal leaves no saved state behind.
    if (!m_context->TakeExpansion()) return;
    SaveState();
    const CPDFDictionary* const group = form.GetDictionary().GetDictionary("Group");
    if (group && group->GetNameOr("S") == "Transparency") {
        // The group starts at the alphas in force where it is painted; inside, ca and CA begin again at 1, so that
        // the content does not have them applied a second time.
        D2DGraphicsState inside = *m_state;
        inside.fill.opacity *= inside.fill.alpha;
        inside.fill.alpha = 1;
        inside.strokePaint.opacity *= inside.strokePaint.alpha;
        inside.strokePaint.alpha = 1;
        RenderStreamD2D(*m_drawingTarget.Get(), form, m_resources, &inside, m_options, *m_context);
    } else {
        // A form that is no transparency group takes the state as it stands, so a ca set inside
        // replaces the outer one instead of multiplying with it.
        RenderStreamD2D(*m_drawingTarget.Get(), form, m_resources, m_state.get(), m_options, *m_context);
    }
    RestoreState();
}

}  // namespace PDF::Content

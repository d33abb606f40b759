#include "api/Layers.h"

#include <mvpdf/Document.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/LayerGroups.h>

#include "api/Boundary.h"
#include "api/Page.h"
#include "content/OpContentStream.h"
#include "content/Page.h"
#include "document/OptionalContent.h"
#include "objects/Objects.h"
#include "pages/Page.h"

namespace MV_PDF_LIB {
namespace {

PDF::Rect ToEngineRect(const PDF_Rect& rect) {
    return {rect.left, rect.bottom, rect.right, rect.top};
}

PDF_Rect ToPublicRect(const PDF::Rect& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

/// The factor that takes an extent of `from` to one of `to`; 1 where there is nothing to scale.
double ScaleOf(double from, double to) {
    return from == 0 ? 1 : to / from;
}

}  // namespace

void CPDFLayer::GetRect(PDF_Rect* rect) {
    RequirePointer(rect);
    *rect = CallEngine([&] {
        // GetOperatorMatrix answers the matrix at the end for an operator that is not there, which places nothing.
        if (!IsOnPage()) return PDF_Rect{};
        const PDF::CPDFDictionary& form = m_form.GetDictionary();
        const PDF::Matrix placement = form.GetMatrix() * m_page.GetOperatorMatrix(m_paint);
        return ToPublicRect(m_page.UserToCropRect(placement.Apply(form.GetRect("BBox").Normalized())));
    });
}

void CPDFLayer::SetRect(PDF_Rect rect) {
    PDF_Rect current{};
    GetRect(&current);
    CallEngine([&] {
        if (!IsOnPage()) return;
        const PDF::Rect from = m_page.CropToUserRect(ToEngineRect(current)).Normalized();
        const PDF::Rect to = m_page.CropToUserRect(ToEngineRect(rect)).Normalized();
        // The move is wanted in user space, but a relative transformation acts inside the one in force at the Do:
        // conjugating by that one turns the first into the second.
        const PDF::Matrix inUserSpace =
            PDF::Matrix::Translation(-from.left, -from.bottom) *
            PDF::Matrix::Scaling(ScaleOf(from.Width(), to.Width()), ScaleOf(from.Height(), to.Height())) *
            PDF::Matrix::Translation(to.left, to.bottom);
        const PDF::Matrix atPaint = m_page.GetOperatorMatrix(m_paint);
        const std::optional<PDF::Matrix> undo = atPaint.Inverted();
        if (!undo) return;  // the layer is drawn flat and covers nothing, wherever it goes
        m_page.TransformOperator(m_paint, atPaint * inUserSpace * *undo, true);
    });
}

bool CPDFLayer::IsOnPage() {
    return m_page.GetLoadedContent().GetContentStream().Contains(m_paint);
}

ILayerGroup* CPDFLayer::GetLayerGroup() {
    // Removing a group from the pages takes the layers bound to it off them, and with that out of the group.
    PDF::CPDFDictionary* group =
        CallEngine([&] { return IsOnPage() ? m_form.GetDictionary().GetDictionary("OC") : nullptr; });
    if (!group || group->GetNameOr("Type") != "OCG") return nullptr;
    return m_owner.GetLayerGroups()->GetLayerGroupOf(&PDF::GetGroupInterface(*group));
}

void CPDFLayer::SetLayerGroup(ILayerGroup* group) {
    PDF::CPDFDictionary* dictionary = group ? PDF::GetGroupOfInterface(group->GetEngineGroup()) : nullptr;
    if (group && !dictionary) throw IExceptionBadHandle();
    // A reference into another document would leave this one pointing at nothing once saved.
    if (dictionary && &dictionary->GetDocument() != &m_form.GetDocument()) throw IExceptionInvalidUse();
    CallEngine([&] { m_form.GetDictionary().SetOC(dictionary); });
}

IPDFCanvas* CPDFLayer::GetCanvas() {
    if (!m_canvas) m_canvas = std::make_unique<CCanvas>(nullptr, &m_form);
    return m_canvas.get();
}

ILayer* CPDFLayers::AddLayer() {
    return CallEngine([&] {
        auto* form = m_page.New<PDF::CPDFStream>();
        // A form that draws nothing until its canvas fills it, and yet one that readers accept.
        PDF::CPDFDictionary& entries = form->GetDictionary();
        entries.SetName("Type", "XObject");
        entries.SetName("Subtype", "Form");
        entries.SetRect("BBox", PDF::Rect{});
        PDF::Content::IOperator* paint = m_page.PlaceXObject(form, PDF::Matrix{}, false, nullptr);
        if (!paint) throw std::bad_alloc();
        return m_layers.emplace_back(std::make_unique<CPDFLayer>(m_page, m_owner, paint, *form)).get();
    });
}

ILayers* CPDFPage::GetLayers() {
    if (!m_layers) m_layers = std::make_unique<CPDFLayers>(m_page, m_owner);
    return m_layers.get();
}

}  // namespace MV_PDF_LIB

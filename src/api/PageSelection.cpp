#include "api/PageSelection.h"

#include <mvpdf/Exceptions.h>

#include <vector>

#include "pages/Page.h"
#include "text/Selection.h"

namespace MV_PDF_LIB {
namespace {

/// Top-left coordinates mirror y about the top of the visible box, so the same map leads both ways, apart from
/// the shift of x.
PDF_Quad MapQuad(const PDF_Quad& quad, const PDF::CPDFPage& page, double shift) {
    const PDF::Rect box = page.GetVisibleBox();
    PDF_Quad mapped = quad;
    for (PDF_Point& point : mapped.points)
        point = {point.x + shift * box.left, box.top - point.y};
    return mapped;
}

const PDF_Quad& Require(const PDF_Quad* quad) {
    if (!quad) throw IExceptionBadPtr();
    return *quad;
}

ISelection& Require(ISelection* selection) {
    if (!selection) throw IExceptionBadPtr();
    return *selection;
}

}  // namespace

PDF_Quad QuadFromUserSpace(const PDF_Quad& quad, const PDF::CPDFPage& page) {
    return MapQuad(quad, page, -1);
}

PDF_Quad QuadToUserSpace(const PDF_Quad& quad, const PDF::CPDFPage& page) {
    return MapQuad(quad, page, 1);
}

uint8_t CPDFPageSelection::GetOpacity() {
    return m_selection.GetOpacity();
}

void CPDFPageSelection::SetOpacity(uint8_t opacity) {
    m_selection.SetOpacity(opacity);
}

PDF_Color CPDFPageSelection::GetColor() {
    return m_selection.GetColor();
}

void CPDFPageSelection::SetColor(PDF_Color color) {
    m_selection.SetColor(color);
}

uint32_t CPDFPageSelection::GetQuadCount() {
    return m_selection.GetQuadCount();
}

void CPDFPageSelection::GetQuad(uint32_t index, PDF_Quad* quad) {
    if (!quad) throw IExceptionBadPtr();
    PDF_Quad user;
    m_selection.GetQuad(index, &user);
    *quad = QuadFromUserSpace(user, m_page);
}

void CPDFPageSelection::SetQuad(uint32_t index, const PDF_Quad* quad) {
    const PDF_Quad user = QuadToUserSpace(Require(quad), m_page);
    m_selection.SetQuad(index, &user);
}

namespace {

/// The quads are read before anything changes, so that a selection may also be its own source.
std::vector<PDF_Quad> ReadQuads(ISelection& source, uint32_t first, uint32_t count) {
    std::vector<PDF_Quad> quads(count);
    for (uint32_t i = 0; i < count; ++i)
        source.GetQuad(first + i, &quads[i]);
    return quads;
}

}  // namespace

void CPDFPageSelection::AssignQuads(ISelection* source, uint32_t first, uint32_t count) {
    ISelection& other = Require(source);
    if (!IsRangeWithin(first, count, other.GetQuadCount())) throw IExceptionOutOfRange();
    const std::vector<PDF_Quad> quads = ReadQuads(other, first, count);
    m_selection.Clear();
    for (const PDF_Quad& quad : quads)
        InsertQuad(GetQuadCount(), &quad);
}

void CPDFPageSelection::InsertQuad(uint32_t index, const PDF_Quad* quad) {
    const PDF_Quad user = QuadToUserSpace(Require(quad), m_page);
    m_selection.InsertQuad(index, &user);
}

void CPDFPageSelection::InsertQuads(uint32_t index, ISelection* source, uint32_t first, uint32_t count) {
    ISelection& other = Require(source);
    if (!IsRangeWithin(first, count, other.GetQuadCount()) || index > GetQuadCount()) throw IExceptionOutOfRange();
    const std::vector<PDF_Quad> quads = ReadQuads(other, first, count);
    for (uint32_t i = 0; i < count; ++i)
        InsertQuad(index + i, &quads[i]);
}

void CPDFPageSelection::RemoveQuad(uint32_t index) {
    m_selection.RemoveQuad(index);
}

void CPDFPageSelection::RemoveQuads(uint32_t first, uint32_t count) {
    m_selection.RemoveQuads(first, count);
}

PDF_Rect CPDFPageSelection::GetBounds() {
    const PDF_Rect user = m_selection.GetBounds();
    const PDF::Rect box = m_page.GetVisibleBox();
    return {user.left - box.left, box.top - user.top, user.right - box.left, box.top - user.bottom};
}

bool CPDFPageSelection::ContainsPoint(double x, double y) {
    const PDF::Rect box = m_page.GetVisibleBox();
    return m_selection.ContainsPoint(x + box.left, box.top - y);
}

void CPDFPageSelection::Clear() {
    m_selection.Clear();
}

}  // namespace MV_PDF_LIB

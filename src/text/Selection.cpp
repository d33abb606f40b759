/*
 * Keeps a list of quads with one colour, and answers for their bounds and for whether a point lies
 * on them. Colours come and go as PDF_Color, whose RGB form has red in the lowest byte, but are
 * stored as ARGB with blue lowest, so both directions swap bytes. Methods that change the list
 * check their arguments first, and those that take quads from another selection copy them before
 * the list is touched.
 */
#include "text/Selection.h"

#include <mvpdf/Exceptions.h>

#include <algorithm>
#include <cmath>

namespace {

using MV_PDF_LIB::PDF_Quad;
using MV_PDF_LIB::PDF_Rect;

constexpr uint32_t kAlphaMask = 0xFF000000;
constexpr uint32_t kChannelMax = 0xFF;

uint32_t Channel(uint32_t value, int shift) {
    return (value >> shift) & kChannelMax;
}

/// What is left of a channel under an ink and black.
uint32_t Uncovered(uint32_t ink, uint32_t black) {
    // Limited so that the subtraction cannot wrap: ink 200 and black 100 make 300, which counts as
    // 255 and leaves 0.
    return kChannelMax - std::min(kChannelMax, ink + black);
}

const PDF_Quad& Require(const PDF_Quad* quad) {
    if (!quad) throw MV_PDF_LIB::IExceptionBadPtr();
    return *quad;
}

MV_PDF_LIB::ISelection& Require(MV_PDF_LIB::ISelection* selection) {
    if (!selection) throw MV_PDF_LIB::IExceptionBadPtr();
    return *selection;
}

/// The parallelogram of the first, second and fourth corner, border included.
bool Contains(const PDF_Quad& quad, double x, double y) {
    const auto& [p1, p2, p3, p4] = quad.points;
    const double ax = p2.x - p1.x, ay = p2.y - p1.y;
    const double bx = p4.x - p1.x, by = p4.y - p1.y;
    const double determinant = ax * by - ay * bx;
    // The edges are parallel or one has no length, so there is no area to hit and the divisions
    // below would be by zero.
    if (determinant == 0) return false;
    const double px = x - p1.x, py = y - p1.y;
    // Solves point - p1 = s * (p2 - p1) + t * (p4 - p1). With corners (0,0), (10,0) and (0,5) the
    // determinant is 50, and the point (5,5) gives s = 0.5 and t = 1, which is on the border and
    // counts as inside.
    const double s = (by * px - bx * py) / determinant;
    const double t = (ax * py - ay * px) / determinant;
    return s >= 0 && s <= 1 && t >= 0 && t <= 1;
}

}  // namespace

bool IsRangeWithin(uint32_t first, uint32_t count, uint32_t size) {
    // Subtracting avoids the sum, which could wrap: 2 + 0xFFFFFFFF is 1 in 32 bits and would seem
    // to fit a size of 5.
    return first <= size && count <= size - first;
}

uint32_t ColorToRgb(MV_PDF_LIB::PDF_Color color) {
    if (color.kind == MV_PDF_LIB::kColorRGB) {
        return Channel(color.value, 0) << 16 | Channel(color.value, 8) << 8 | Channel(color.value, 16);
    }
    if (color.kind == MV_PDF_LIB::kColorCMYK) {
        const uint32_t black = Channel(color.value, 0);
        // From the top byte down the value holds cyan, magenta, yellow and black. 0xFF000000 is
        // full cyan and gives 0x00FFFF.
        return Uncovered(Channel(color.value, 24), black) << 16 | Uncovered(Channel(color.value, 16), black) << 8 |
               Uncovered(Channel(color.value, 8), black);
    }
    return 0;
}

void CSelection::SetOpacity(uint8_t opacity) {
    m_argb = (m_argb & ~kAlphaMask) | uint32_t{opacity} << 24;
}

MV_PDF_LIB::PDF_Color CSelection::GetColor() {
    const uint32_t colorRef = Channel(m_argb, 16) | Channel(m_argb, 8) << 8 | Channel(m_argb, 0) << 16;
    return {MV_PDF_LIB::kColorRGB, colorRef};
}

void CSelection::SetColor(MV_PDF_LIB::PDF_Color color) {
    // ColorToRgb leaves the top byte zero, so the opacity survives a change of colour.
    m_argb = (m_argb & kAlphaMask) | ColorToRgb(color);
}

void CSelection::GetQuad(uint32_t index, PDF_Quad* quad) {
    if (!quad) throw MV_PDF_LIB::IExceptionBadPtr();
    if (index >= m_quads.size()) throw MV_PDF_LIB::IExceptionOutOfRange();
    *quad = m_quads[index];
}

void CSelection::SetQuad(uint32_t index, const PDF_Quad* quad) {
    const PDF_Quad& value = Require(quad);
    if (index >= m_quads.size()) throw MV_PDF_LIB::IExceptionOutOfRange();
    m_quads[index] = value;
}

void CSelection::AssignQuads(ISelection* source, uint32_t first, uint32_t count) {
    ISelection& other = Require(source);
    if (!IsRangeWithin(first, count, other.GetQuadCount())) throw MV_PDF_LIB::IExceptionOutOfRange();
    // Read in full before the assignment, so an exception from the source leaves this selection
    // unchanged, and the source may be this selection itself.
    std::vector<PDF_Quad> quads(count);
    for (uint32_t i = 0; i < count; ++i)
        other.GetQuad(first + i, &quads[i]);
    m_quads = std::move(quads);
}

void CSelection::InsertQuad(uint32_t index, const PDF_Quad* quad) {
    const PDF_Quad& value = Require(quad);
    // An index equal to the size is allowed and appends.
    if (index > m_quads.size()) throw MV_PDF_LIB::IExceptionOutOfRange();
    m_quads.insert(m_quads.begin() + index, value);
}

void CSelection::InsertQuads(uint32_t index, ISelection* source, uint32_t first, uint32_t count) {
    ISelection& other = Require(source);
    // Inserting nothing succeeds even with an index past the end, but a null source has been
    // refused by then.
    if (count == 0) return;
    if (!IsRangeWithin(first, count, other.GetQuadCount()) || index > m_quads.size())
        throw MV_PDF_LIB::IExceptionOutOfRange();
    std::vector<PDF_Quad> quads(count);
    for (uint32_t i = 0; i < count; ++i)
        other.GetQuad(first + i, &quads[i]);
    m_quads.insert(m_quads.begin() + index, quads.begin(), quads.end());
}

void CSelection::RemoveQuads(uint32_t first, uint32_t count) {
    if (count == 0) return;
    if (!IsRangeWithin(first, count, GetQuadCount())) throw MV_PDF_LIB::IExceptionOutOfRange();
    m_quads.erase(m_quads.begin() + first, m_quads.begin() + first + count);
}

PDF_Rect CSelection::GetBounds() {
    if (m_quads.empty()) throw MV_PDF_LIB::IExceptionInvalidUse();
    // Starts from a real corner; starting from zero would stretch the bounds to the origin.
    const auto& start = m_quads.front().points[0];
    PDF_Rect bounds{start.x, start.y, start.x, start.y};
    for (const PDF_Quad& quad : m_quads) {
        for (const MV_PDF_LIB::PDF_Point& corner : quad.points) {
            bounds.left = std::min(bounds.left, corner.x);
            bounds.right = std::max(bounds.right, corner.x);
            bounds.bottom = std::min(bounds.bottom, corner.y);
            bounds.top = std::max(bounds.top, corner.y);
        }
    }
    // When y grows downwards, the top is the smaller y.
    if (m_yDown) std::swap(bounds.top, bounds.bottom);
    return bounds;
}

bool CSelection::ContainsPoint(double x, double y) {
    return std::ranges::any_of(m_quads, [&](const PDF_Quad& quad) { return Contains(quad, x, y); });
}

void CSelection::EnumQuads(IQuadEnumCallback* callback) const {
    if (!callback) return;
    for (const PDF_Quad& quad : m_quads) {
        // The callback ends the enumeration by returning false. It must not add or remove quads,
        // since the loop runs over the list itself.
        if (!callback->OnQuad(quad)) return;
    }
}

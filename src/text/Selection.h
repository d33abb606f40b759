#pragma once

#include <mvpdf/Selection.h>

#include <vector>

class IQuadEnumCallback {
public:
    /// False ends the walk.
    virtual bool OnQuad(const MV_PDF_LIB::PDF_Quad& quad) = 0;

protected:
    ~IQuadEnumCallback() = default;
};

/// A selection that holds its quadrilaterals as they are given, in whatever space the filler uses.
class CSelection final : public MV_PDF_LIB::ISelection {
public:
    /// With `yDown`, the bounds have their top at the least y, as in top-left page coordinates.
    explicit CSelection(bool yDown = false) : m_yDown(yDown) {}

    uint8_t GetOpacity() override { return static_cast<uint8_t>(m_argb >> 24); }
    void SetOpacity(uint8_t opacity) override;
    MV_PDF_LIB::PDF_Color GetColor() override;
    void SetColor(MV_PDF_LIB::PDF_Color color) override;
    uint32_t GetQuadCount() override { return static_cast<uint32_t>(m_quads.size()); }
    void GetQuad(uint32_t index, MV_PDF_LIB::PDF_Quad* quad) override;
    void SetQuad(uint32_t index, const MV_PDF_LIB::PDF_Quad* quad) override;
    void AssignQuads(ISelection* source, uint32_t first, uint32_t count) override;
    void InsertQuad(uint32_t index, const MV_PDF_LIB::PDF_Quad* quad) override;
    void InsertQuads(uint32_t index, ISelection* source, uint32_t first, uint32_t count) override;
    void RemoveQuad(uint32_t index) override { RemoveQuads(index, 1); }
    void RemoveQuads(uint32_t first, uint32_t count) override;
    MV_PDF_LIB::PDF_Rect GetBounds() override;
    bool ContainsPoint(double x, double y) override;
    void Clear() override { m_quads.clear(); }

    /// The colour as alpha, red, green and blue from the highest byte down.
    uint32_t GetArgb() const { return m_argb; }
    /// Until `callback` returns false; null does nothing.
    void EnumQuads(IQuadEnumCallback* callback) const;

private:
    std::vector<MV_PDF_LIB::PDF_Quad> m_quads;
    uint32_t m_argb = 0xFF000000;
    bool m_yDown;
};

/// Red, green and blue of a public colour, from the highest byte down; black for an unknown kind.
uint32_t ColorToRgb(MV_PDF_LIB::PDF_Color color);

/// Whether `first` + `count` lies within `size`, without overflow.
bool IsRangeWithin(uint32_t first, uint32_t count, uint32_t size);

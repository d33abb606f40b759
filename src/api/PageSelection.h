#pragma once

#include <mvpdf/Selection.h>

namespace PDF {
class CPDFPage;
}

class CSelection;

namespace MV_PDF_LIB {

/// Between the page's user space and its top-left coordinates, measured from the visible box.
PDF_Quad QuadFromUserSpace(const PDF_Quad& quad, const PDF::CPDFPage& page);
PDF_Quad QuadToUserSpace(const PDF_Quad& quad, const PDF::CPDFPage& page);

/// A named selection of a page in top-left coordinates, while the page keeps its quadrilaterals in user space.
class CPDFPageSelection final : public ISelection {
public:
    CPDFPageSelection(PDF::CPDFPage& page, ISelection& selection) : m_page(page), m_selection(selection) {}

    uint8_t GetOpacity() override;
    void SetOpacity(uint8_t opacity) override;
    PDF_Color GetColor() override;
    void SetColor(PDF_Color color) override;
    uint32_t GetQuadCount() override;
    void GetQuad(uint32_t index, PDF_Quad* quad) override;
    void SetQuad(uint32_t index, const PDF_Quad* quad) override;
    void AssignQuads(ISelection* source, uint32_t first, uint32_t count) override;
    void InsertQuad(uint32_t index, const PDF_Quad* quad) override;
    void InsertQuads(uint32_t index, ISelection* source, uint32_t first, uint32_t count) override;
    void RemoveQuad(uint32_t index) override;
    void RemoveQuads(uint32_t first, uint32_t count) override;
    PDF_Rect GetBounds() override;
    bool ContainsPoint(double x, double y) override;
    void Clear() override;

private:
    PDF::CPDFPage& m_page;
    ISelection& m_selection;
};

}  // namespace MV_PDF_LIB

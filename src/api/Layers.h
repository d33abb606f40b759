#pragma once

#include <mvpdf/Layers.h>

#include <memory>
#include <vector>

#include "api/annotations/Canvas.h"

namespace PDF {
class CPDFPage;
class CPDFStream;
namespace Content {
struct IOperator;
}
}  // namespace PDF

namespace MV_PDF_LIB {

struct IDocument;

/// A form that the page draws with one Do above its other content.
class CPDFLayer final : public ILayer {
public:
    CPDFLayer(PDF::CPDFPage& page, IDocument& owner, PDF::Content::IOperator* paint, PDF::CPDFStream& form)
        : m_page(page), m_owner(owner), m_paint(paint), m_form(form) {}

    void GetRect(PDF_Rect* rect) override;
    void SetRect(PDF_Rect rect) override;
    ILayerGroup* GetLayerGroup() override;
    void SetLayerGroup(ILayerGroup* group) override;
    IPDFCanvas* GetCanvas() override;

private:
    /// Whether the page still draws the layer; edits of its content may have taken the Do out.
    bool IsOnPage();

    PDF::CPDFPage& m_page;
    /// The public document, whose layer groups wrap the group that the form is bound to.
    IDocument& m_owner;
    /// Compared, never followed: the page's content may have dropped it.
    PDF::Content::IOperator* m_paint;
    PDF::CPDFStream& m_form;
    std::unique_ptr<CCanvas> m_canvas;
};

class CPDFLayers final : public ILayers {
public:
    CPDFLayers(PDF::CPDFPage& page, IDocument& owner) : m_page(page), m_owner(owner) {}

    ILayer* AddLayer() override;

private:
    PDF::CPDFPage& m_page;
    IDocument& m_owner;
    std::vector<std::unique_ptr<CPDFLayer>> m_layers;
};

}  // namespace MV_PDF_LIB

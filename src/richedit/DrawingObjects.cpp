/*
 * Draws, copies and builds drawings through the core that they share with pages.
 */
#include "richedit/DrawingObjects.h"

#include "richedit/DrawState.h"

namespace MV_PDF_LIB::RichEdit {

void CDrawing::Draw(Gdiplus::Graphics* graphics) {
    if (!graphics) throw IExceptionBadPtr();
    Gdiplus::Matrix transform;
    graphics->GetTransform(&transform);
    // Starts from the transform already set on the graphics object, so the drawing lands where the
    // caller placed it.
    DrawState state(Win::FromGdiPlus(transform), 0);
    DrawObjects(*graphics, state);
}

IBaseObject* CDrawing::Clone() {
    return MakeOrRaise([this] {
        auto clone = std::make_unique<CDrawing>();
        clone->m_inheritsState = m_inheritsState;
        CopyBaseTo(*clone);
        CopyDrawingTo(*clone);
        // Cleared last, so that copying does not leave the new drawing marked as edited.
        clone->SetModified(false);
        return static_cast<IDrawing*>(clone.release());
    });
}

// The caller takes over the returned drawing; if loading throws, the unique_ptr frees it.
CDrawing* CDrawing::Build(PDF::CPDFObject* source, IImportCache* cache, PDF::CPDFDictionary* fallbackResources,
                          const GraphicsState& initial, BuildBudget& budget) {
    auto drawing = std::make_unique<CDrawing>();
    drawing->LoadFrom(source, cache, fallbackResources, &initial, budget);
    drawing->m_inheritsState = PaintsDifferently(initial);
    drawing->SetModified(false);
    return drawing.release();
}

}  // namespace MV_PDF_LIB::RichEdit

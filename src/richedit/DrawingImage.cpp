#include "richedit/DrawingImage.h"

#include "content/Graphics.h"
#include "document/Document.h"
#include "objects/Dictionary.h"
#include "objects/StreamObject.h"
#include "pages/Drawable.h"
#include "richedit/Drawing.h"
#include "richedit/DrawingObjects.h"

namespace MV_PDF_LIB::RichEdit {

void CDrawingImage::SetDrawing(IDrawing* drawing) {
    if (!drawing) throw IExceptionBadPtr();
    if (drawing == m_drawing.Get()) return;
    SaveUndoState();
    m_drawing.Reset(drawing);
    SetModified(true);
}

IBaseObject* CDrawingImage::Clone() {
    return MakeOrRaise([this] {
        auto clone = std::make_unique<CDrawingImage>(m_record);
        clone->m_drawing = m_drawing;
        return static_cast<IDrawingImage*>(FinishClone(std::move(clone)));
    });
}

PDF::Rect CDrawingImage::ContentBounds() {
    if (!m_drawing) return {};
    Gdiplus::Matrix matrix;
    m_drawing.Get()->GetMatrix(&matrix);
    RectF bounds{};
    m_drawing.Get()->GetBounds(&bounds, &matrix);
    return FromRectF(bounds);
}

void CDrawingImage::WriteOwnContent(Writer& writer, WriterState& state) {
    IDrawing* drawing = m_drawing.Get();
    if (!drawing) return;
    auto [entry, first] = state.drawings.try_emplace(drawing);
    if (first) {
        PDF::CPDFDocument& document = *writer.Document();
        auto* source = PDF::As<PDF::CPDFStream>(AsDrawingTools(drawing)->GetSource());
        PDF::CPDFStream* form = nullptr;
        // A form that relied on the state where it was drawn is written anew from its objects, which carry
        // that state: the writer does not set it again before "Do".
        const auto* built = dynamic_cast<CDrawing*>(drawing);
        const bool inherits = built && built->InheritsState();
        if (!m_newForm && !inherits && source && &source->GetDocument() == &document) {
            // A form of this document is kept as it is unless something in it changed; it is then written in
            // place, for every page that shows it, as that is what an edit of a shared form means.
            form = source;
            if (drawing->IsModifiedDeep())
                drawing->Save(form);
            else  // a layer given to the drawing marks no edit of its content, but must not be lost
                WriteLayer(form->GetDictionary(), drawing->GetOptionalContent());
        } else {
            form = document.New<PDF::CPDFStream>();
            drawing->Save(form);
        }
        entry->second = writer.Register(form, PDF::ResourceCategory::XObject);
    }
    WriteOpacityReset(writer, state);
    writer.Sink().PaintXObject(entry->second);
}

void CDrawingImage::DrawOwnContent(Gdiplus::Graphics& graphics, DrawState& state) {
    if (m_drawing) AsDrawingTools(m_drawing.Get())->DrawObjects(graphics, state);
}

}  // namespace MV_PDF_LIB::RichEdit

/*
 * Declares the host's way into the editor: one shared object whose methods make, clone or load
 * editor objects and switch the calling thread's undo stack. It has no data members; the active
 * stack is kept in a slot of the thread instead. Callers reach the object through Get, as the
 * constructor is private.
 */
#pragma once

#include <mvpdf/RichEdit.h>

namespace MV_PDF_LIB::RichEdit {

/// The one entry object of the editor: its factories, and the calling thread's active undo stack.
class CRELibrary final : public IRichEditEx {
public:
    static CRELibrary& Get();

    IDocument* CreateDocument() override;
    IPage* CreatePageFromDrawing(IDrawing* source) override;
    // The index counts from 0: a document of three pages takes 0 to 2, and 3 raises
    // IExceptionOutOfRange. With annotationTypes at 0 the page gets no annotation picture.
    IPage* LoadPage(PDFQUORVEL::IDocument* document, uint32_t index, uint32_t annotationTypes) override;
    IPage* LoadPageFromDocument(MV_PDF_LIB::IDocument* document, uint32_t index, uint32_t annotationTypes) override;
    IPage* CreatePage(double width, double height) override;
    IPage* ClonePage(IPage* page) override;
    IDrawing* CreateDrawing() override;
    IContentObject* CloneContentObject(IContentObject* object, IContentObjectCollection* collection) override;
    // A null collection is allowed and gives an object that stands outside of any; an unknown kind
    // raises IExceptionInvalidUse.
    IContentObject* CreateContentObject(int32_t kind, IContentObjectCollection* collection) override;
    ITextStyle* CreateTextStyleWith(const wchar_t* face, double size, PDF_Color color, int32_t weight,
                                    bool italic) override;
    ITextStyle* CloneTextStyle(ITextStyle* style) override;
    ITextStyle* CreateTextStyle() override;
    IBitmap* CreateBitmapFrom(IUnknown* source) override;
    IBitmap* CloneBitmap(IBitmap* bitmap) override;
    IBitmap* CreateBitmap() override;
    IPen* CreatePenWith(PDF_Color color, double width) override;
    IPen* ClonePen(IPen* pen) override;
    IPen* CreatePen() override;
    IBrush* CreateSolidBrush(PDF_Color color) override;
    IBrush* CloneBrush(IBrush* brush) override;
    IBrush* CreateBrush(int32_t kind) override;
    IGradient* CloneGradient(IGradient* gradient) override;
    IGradient* CreateGradient(int32_t kind) override;
    ITag* CreateOptionalContentTag(PDF::CPDFObject* group) override;
    ITag* CloneTag(ITag* tag) override;
    ITag* CreateTag() override;
    IImportCache* CreateImportCache() override;

    IContentObject* CreateContentObjectOfKind(int32_t kind) override { return CreateContentObject(kind, nullptr); }
    IFontStream* CloneFontStream(IFontStream* stream) override;
    IFontStream* CreateFontStream(bool create) override;
    IUndoStack* CreateUndoStack() override;
    IUndoStack* GetActiveUndoStack() override;
    // Takes null to leave the thread without an active stack, or else a stack made by
    // CreateUndoStack.
    void SetActiveUndoStack(IUndoStack* stack) override;

private:
    CRELibrary() = default;
};

}  // namespace MV_PDF_LIB::RichEdit

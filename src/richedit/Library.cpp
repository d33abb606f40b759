/*
 * Carries out the editor's factories: creation, cloning, page loading and the thread's active undo
 * stack. Cloning and loading stop null arguments in Require, and allocations run inside
 * MakeOrRaise, so that a failure reaches the host as a public exception. Objects that need first
 * values are set up under Configured or held by a unique_ptr, so a failed setup leaves no
 * half-made object behind. Content objects pass through AddTo, which places them in the caller's
 * collection or, without one, hands them back loose.
 */
#include "richedit/Library.h"

#include <mvpdf/Document.h>
#include <mvpdf/Exceptions.h>

#include <memory>

#include "platform/GdiPlus.h"
#include "richedit/ActiveStack.h"
#include "richedit/BaseObject.h"
#include "richedit/Bitmap.h"
#include "richedit/Brush.h"
#include "richedit/DrawingImage.h"
#include "richedit/EditorDocument.h"
#include "richedit/FontStream.h"
#include "richedit/Gradient.h"
#include "richedit/Group.h"
#include "richedit/ImportCache.h"
#include "richedit/Page.h"
#include "richedit/Path.h"
#include "richedit/Pen.h"
#include "richedit/Tag.h"
#include "richedit/TextBlock.h"
#include "richedit/TextStyle.h"
#include "richedit/UndoStack.h"
#include "text/Selection.h"

namespace MV_PDF_LIB::RichEdit {

namespace {

// Returns the pointer it checked, so that check and use fit in one expression, as in
// Require(page)->Clone(); null raises IExceptionBadPtr before the call is made.
template <class Pointer>
Pointer* Require(Pointer* pointer) {
    if (!pointer) throw IExceptionBadPtr();
    return pointer;
}

/// Adds a new object to the collection, or drops it when the collection refuses it.
IContentObject* AddTo(IContentObjectCollection* collection, IContentObject* object) {
    if (!collection) return object;
    try {
        collection->Add(object);
    } catch (...) {
        object->DeleteIfUnreferenced();
        throw;
    }
    return object;
}

/// Gives a new object its first values; when that fails, the object is dropped before the error leaves.
template <class Object, class Setup>
Object* Configured(Object* object, Setup&& setup) {
    try {
        MakeOrRaise([&] { setup(*object); });
    } catch (...) {
        object->DeleteIfUnreferenced();
        throw;
    }
    return object;
}

}  // namespace

CRELibrary& CRELibrary::Get() {
    // Built on the first call; C++ runs the initialisation of a local static just once, even when
    // several threads arrive together.
    static CRELibrary library;
    return library;
}

IContentObject* CRELibrary::CreateContentObject(int32_t kind, IContentObjectCollection* collection) {
    IContentObject* object = nullptr;
    switch (kind) {
        case kContentGroup: object = MakeOrRaise([] { return static_cast<IContentObject*>(new CGroup()); }); break;
        case kContentPath: object = MakeOrRaise([] { return static_cast<IContentObject*>(new CPath()); }); break;
        case kContentTextBlock:
            object = MakeOrRaise([] { return static_cast<IContentObject*>(new CTextBlock()); });
            break;
        case kContentBitmapImage:
            object = MakeOrRaise([] { return static_cast<IContentObject*>(new CBitmapImage()); });
            break;
        case kContentDrawingImage:
            object = MakeOrRaise([] { return static_cast<IContentObject*>(new CDrawingImage()); });
            break;
        // An unknown kind throws before anything is allocated or added.
        default: throw IExceptionInvalidUse();
    }
    return AddTo(collection, object);
}

IContentObject* CRELibrary::CloneContentObject(IContentObject* object, IContentObjectCollection* collection) {
    auto* clone = static_cast<IContentObject*>(Require(object)->Clone());
    return AddTo(collection, clone);
}

IUndoStack* CRELibrary::CreateUndoStack() {
    return MakeOrRaise([] { return static_cast<IUndoStack*>(new CUndoStack()); });
}

IUndoStack* CRELibrary::GetActiveUndoStack() {
    return GetThreadUndoStack();
}

void CRELibrary::SetActiveUndoStack(IUndoStack* stack) {
    // The cast down to CUndoStack is unchecked, so the stack has to come from CreateUndoStack.
    // Null stays null through both casts and leaves the thread without an active stack.
    auto* next = static_cast<IUndoStackEx*>(static_cast<CUndoStack*>(stack));
    // The outgoing stack is told first, while the thread slot still leads to it.
    if (IUndoStackEx* current = GetThreadUndoStack()) current->SetActive(false);
    // Without a thread slot in the process the stack cannot be kept: the host gets the allocation error.
    MakeOrRaise([next] { SetThreadUndoStack(next); });
    if (next) next->SetActive(true);
}

IDocument* CRELibrary::CreateDocument() {
    return MakeOrRaise([] { return static_cast<IDocument*>(new CDocument()); });
}

IPage* CRELibrary::CreatePageFromDrawing(IDrawing* source) {
    Require(source);
    // CPage reports itself as referenced at all times, so without the suspension the filling of
    // the new page could be recorded on the thread's active undo stack.
    const UndoSuspension suspended;
    return MakeOrRaise([source] {
        RectF box{};
        source->GetBounds(&box, nullptr);
        auto page = std::make_unique<CPage>(box.width, box.height);
        // The constructor puts the box at the origin, so its position is restored here: a drawing
        // of 200 by 100 at (10, 20) gives a page box that starts at (10, 20), not at (0, 0).
        page->SetBounds(&box);
        IContentObjectCollection& objects = *source->GetObjects();
        // Each object is cloned, so the source drawing keeps its own.
        for (uint32_t index = 0; index < objects.GetCount(); ++index)
            AddTo(page->GetObjects(), static_cast<IContentObject*>(objects.GetItem(index)->Clone()));
        // Comes last, because the bounds and the additions belong to making the page and should
        // not count as edits.
        page->SetModified(false);
        return static_cast<IPage*>(page.release());
    });
}

IPage* CRELibrary::LoadPage(PDFQUORVEL::IDocument* document, uint32_t index, uint32_t annotationTypes) {
    Require(document);
    auto page = MakeOrRaise([] { return std::make_unique<CPage>(); });
    // When loading throws, the unique_ptr frees the page; it is released to the caller only once
    // complete. No import cache is shared here, hence the null.
    page->LoadFromPage(document, index, annotationTypes, nullptr);
    return page.release();
}

IPage* CRELibrary::LoadPageFromDocument(MV_PDF_LIB::IDocument* document, uint32_t index, uint32_t annotationTypes) {
    return LoadPage(Require(document)->GetEngineDocument(0), index, annotationTypes);
}

IPage* CRELibrary::CreatePage(double width, double height) {
    return MakeOrRaise([width, height] { return static_cast<IPage*>(new CPage(width, height)); });
}

IPage* CRELibrary::ClonePage(IPage* page) {
    return static_cast<IPage*>(Require(page)->Clone());
}

IDrawing* CRELibrary::CreateDrawing() {
    return MakeOrRaise([] { return static_cast<IDrawing*>(new CDrawing()); });
}

ITextStyle* CRELibrary::CreateTextStyleWith(const wchar_t* face, double size, PDF_Color color, int32_t weight,
                                            bool italic) {
    return Configured(CreateTextStyle(), [&](ITextStyle& style) {
        style.SetFaceName(face);
        style.SetSize(size);
        const Counted<IBrush> brush(CreateSolidBrush(color));
        style.SetBrush(brush.Get());
        style.SetWeight(weight);
        style.SetItalic(italic);
    });
}

ITextStyle* CRELibrary::CloneTextStyle(ITextStyle* style) {
    return static_cast<ITextStyle*>(Require(style)->Clone());
}

ITextStyle* CRELibrary::CreateTextStyle() {
    return MakeOrRaise([] { return static_cast<ITextStyle*>(new CTextStyle()); });
}

IBitmap* CRELibrary::CreateBitmapFrom(IUnknown* source) {
    Require(source);
    // The source is a stream of an image file that GDI+ reads.
    IStream* stream = nullptr;
    if (FAILED(source->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream))) || !stream)
        throw IExceptionBadHandle();
    std::unique_ptr<Gdiplus::Bitmap> decoded(Gdiplus::Bitmap::FromStream(stream));
    stream->Release();
    // GDI+ can report a bad image by a null pointer or through the status of a bitmap it did
    // return, so both are checked.
    if (!decoded || decoded->GetLastStatus() != Gdiplus::Ok) throw IExceptionInvalidUse();
    auto bitmap = MakeOrRaise([] { return std::make_unique<CBitmap>(); });
    // The decoded bitmap stays owned by the unique_ptr and is deleted on return, so
    // SetGdiplusBitmap must not take it over.
    bitmap->SetGdiplusBitmap(decoded.get());
    bitmap->SetModified(false);
    return bitmap.release();
}

IBitmap* CRELibrary::CloneBitmap(IBitmap* bitmap) {
    return static_cast<IBitmap*>(Require(bitmap)->Clone());
}

IBitmap* CRELibrary::CreateBitmap() {
    return MakeOrRaise([] { return static_cast<IBitmap*>(new CBitmap()); });
}

IPen* CRELibrary::CreatePenWith(PDF_Color color, double width) {
    return Configured(CreatePen(), [&](IPen& pen) {
        const Counted<IBrush> brush(CreateSolidBrush(color));
        pen.SetBrush(brush.Get());
        pen.SetWidth(width);
    });
}

IPen* CRELibrary::ClonePen(IPen* pen) {
    return static_cast<IPen*>(Require(pen)->Clone());
}

IPen* CRELibrary::CreatePen() {
    return MakeOrRaise([] { return static_cast<IPen*>(new CPen()); });
}

IBrush* CRELibrary::CreateSolidBrush(PDF_Color color) {
    return Configured(RichEdit::CreateBrush(kBrushSolid), [&](IBrush& brush) {
        // A Windows colour has no alpha: the brush is opaque.
        const uint32_t argb = PDF::DOM::Tools::WithAlpha(::ColorToRgb(color), 0xFF);
        // The cast relies on the kind requested above, kBrushSolid.
        static_cast<ISolidBrush&>(brush).SetColor(&argb);
    });
}

IBrush* CRELibrary::CloneBrush(IBrush* brush) {
    return static_cast<IBrush*>(Require(brush)->Clone());
}

IBrush* CRELibrary::CreateBrush(int32_t kind) {
    // The namespace has to be spelled out: a plain CreateBrush would find this member and call
    // itself without end. The gradient and optional content tag factories need it for the same
    // reason.
    return RichEdit::CreateBrush(kind);
}

IGradient* CRELibrary::CloneGradient(IGradient* gradient) {
    return static_cast<IGradient*>(Require(gradient)->Clone());
}

IGradient* CRELibrary::CreateGradient(int32_t kind) {
    return RichEdit::CreateGradient(kind);
}

ITag* CRELibrary::CreateOptionalContentTag(PDF::CPDFObject* group) {
    return RichEdit::CreateOptionalContentTag(group);
}

ITag* CRELibrary::CloneTag(ITag* tag) {
    return static_cast<ITag*>(Require(tag)->Clone());
}

ITag* CRELibrary::CreateTag() {
    return MakeOrRaise([] { return static_cast<ITag*>(new CTag(nullptr, nullptr, nullptr)); });
}

IImportCache* CRELibrary::CreateImportCache() {
    // The host ends the cache with Release, which deletes it along with the references it holds.
    return MakeOrRaise([] { return static_cast<IImportCache*>(new CImportCache()); });
}

IFontStream* CRELibrary::CloneFontStream(IFontStream* stream) {
    return static_cast<IFontStream*>(Require(stream)->Clone());
}

IFontStream* CRELibrary::CreateFontStream(bool documentFlag) {
    return MakeOrRaise([&] { return static_cast<IFontStream*>(new CFontStream(documentFlag)); });
}

}  // namespace MV_PDF_LIB::RichEdit

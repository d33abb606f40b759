#pragma once

#include <mvpdf/Annotations.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/FormFields.h>

#include <map>
#include <memory>

namespace PDF {
class CPDFPage;
}

namespace PDF::DOM::Annotations {
class CPDFAnnotation;
}

namespace MV_PDF_LIB {

/// The annotations of one page, and the only maker and owner of their wrappers: one per engine annotation,
/// made on first use and kept until the annotation is removed through it or the page goes. It keeps no copy
/// of the page's list, so what the engine or the viewer changes is seen at once.
class CPDFAnnotations final : public IAnnotations {
public:
    explicit CPDFAnnotations(PDF::CPDFPage& page);
    ~CPDFAnnotations();

    int32_t GetCount() override;
    int32_t Create(uint32_t type) override;
    int32_t CreateFormField(const wchar_t* name, uint32_t kind) override;
    IAnnotation* GetAnnotation(int32_t index) override;
    IAnnotation* WrapAnnotation(PDFQUORVEL::IAnnotation* engineAnnotation) override;
    uint32_t GetAnnotationType(int32_t index) override;
    int32_t IndexOf(IAnnotation* annotation) override;
    void Remove(int32_t index) override;

    /// The wrapper of an annotation of this page's document; null for a popup and for what has no wrapper.
    IAnnotation* Wrap(PDF::DOM::Annotations::CPDFAnnotation& annotation);
    /// The engine annotation at the index; null where there is none.
    PDF::DOM::Annotations::CPDFAnnotation* EngineAt(int32_t index);

private:
    /// Raises IExceptionOutOfRange where the page has no annotation.
    PDF::DOM::Annotations::CPDFAnnotation& At(int32_t index);

    PDF::CPDFPage& m_page;
    std::map<PDF::DOM::Annotations::CPDFAnnotation*, std::unique_ptr<IAnnotation>> m_wrappers;
};

/// The annotations of one type of the page, found by walking the page's annotations; it keeps nothing.
template <class Item, class List, uint32_t TypeBit>
class CPDFTypedAnnotations final : public List {
public:
    explicit CPDFTypedAnnotations(CPDFAnnotations& annotations) : m_annotations(annotations) {}

    int32_t Count() override {
        int32_t count = 0;
        Walk([&](int32_t, IAnnotation&) {
            ++count;
            return false;
        });
        return count;
    }

    int32_t Add() override {
        m_annotations.Create(TypeBit);
        return Count() - 1;
    }

    Item* Get(int32_t index) override { return &static_cast<Item&>(*m_annotations.GetAnnotation(Find(index))); }

    int32_t IndexOf(Item* item) override {
        if (!item) throw IExceptionBadPtr();
        int32_t position = 0;
        int32_t found = -1;
        Walk([&](int32_t, IAnnotation& annotation) {
            if (&annotation == static_cast<IAnnotation*>(item)) found = position;
            ++position;
            return found >= 0;
        });
        return found;
    }

    void Remove(int32_t index) override { m_annotations.Remove(Find(index)); }

    int32_t AddField(const wchar_t* name, uint32_t kind) override {
        m_annotations.CreateFormField(name, kind);
        return Count() - 1;
    }

private:
    /// Calls `visit` with the page index of each annotation of the type until it answers true.
    template <class Visit>
    void Walk(Visit visit) {
        const int32_t count = m_annotations.GetCount();
        for (int32_t index = 0; index < count; ++index) {
            if (m_annotations.GetAnnotationType(index) != TypeBit) continue;
            IAnnotation* annotation = m_annotations.GetAnnotation(index);
            if (annotation && visit(index, *annotation)) return;
        }
    }

    /// The page index of the list's item at `index`; raises IExceptionOutOfRange past the end. A walk by rising
    /// index goes on from the item found last while the page's list is as it was then, so that it stays linear.
    int32_t Find(int32_t index) {
        const int32_t count = m_annotations.GetCount();
        // Engine annotations live as long as their document, so one found again is the same one.
        const bool resume = m_last.annotation && index >= m_last.index && m_last.pageCount == count &&
                            m_annotations.EngineAt(m_last.pageIndex) == m_last.annotation;
        int32_t position = resume ? m_last.index : 0;
        for (int32_t page = resume ? m_last.pageIndex : 0; page < count && index >= 0; ++page) {
            if (m_annotations.GetAnnotationType(page) != TypeBit) continue;
            IAnnotation* annotation = m_annotations.GetAnnotation(page);
            if (!annotation) continue;
            if (position == index) {
                m_last = {index, page, count, m_annotations.EngineAt(page)};
                return page;
            }
            ++position;
        }
        throw IExceptionOutOfRange();
    }

    struct Found {
        int32_t index = 0;
        int32_t pageIndex = 0;
        int32_t pageCount = 0;
        const PDF::DOM::Annotations::CPDFAnnotation* annotation = nullptr;
    };

    Found m_last;
    CPDFAnnotations& m_annotations;
};

}  // namespace MV_PDF_LIB

namespace MV_PDF_LIB {

/// The page's annotations with one list for each type that has a wrapper.
struct PageAnnotationLists {
    explicit PageAnnotationLists(PDF::CPDFPage& page) : all(page) {}

    template <class Item, class List, uint32_t TypeBit>
    using Typed = CPDFTypedAnnotations<Item, List, TypeBit>;

    CPDFAnnotations all;
    Typed<ILink, ILinks, kAnnotLink> links{all};
    Typed<IComment, IComments, kAnnotText> comments{all};
    Typed<IStamp, IStamps, kAnnotStamp> stamps{all};
    /// The widgets that carry a form control.
    Typed<IFormControl, IControls, kAnnotWidget> controls{all};
    Typed<IWatermark, IWatermarks, kAnnotWatermark> watermarks{all};
    Typed<IAttachment, IAttachments, kAnnotFileAttachment> attachments{all};
    Typed<ISound, ISounds, kAnnotSound> sounds{all};
    Typed<IMovie, IMovies, kAnnotMovie> movies{all};
    Typed<I3DArtwork, I3DArtworks, kAnnot3D> artworks{all};
    Typed<IFreeText, IFreeTexts, kAnnotFreeText> freeTexts{all};
    Typed<ILine, ILines, kAnnotLine> lines{all};
    Typed<ISquare, ISquares, kAnnotSquare> squares{all};
    Typed<ICircle, ICircles, kAnnotCircle> circles{all};
    Typed<IPolygon, IPolygons, kAnnotPolygon> polygons{all};
    Typed<IPolyLine, IPolyLines, kAnnotPolyLine> polyLines{all};
    Typed<IHighlight, IHighlights, kAnnotHighlight> highlights{all};
    Typed<IUnderline, IUnderlines, kAnnotUnderline> underlines{all};
    Typed<ISquiggly, ISquigglies, kAnnotSquiggly> squigglies{all};
    Typed<IStrikeOut, IStrikeOuts, kAnnotStrikeOut> strikeOuts{all};
    Typed<ICaret, ICarets, kAnnotCaret> carets{all};
    Typed<IInk, IInks, kAnnotInk> inks{all};
    Typed<IScreen, IScreens, kAnnotScreen> screens{all};
};

}  // namespace MV_PDF_LIB

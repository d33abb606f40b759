#include "api/annotations/ShapeWrappers.h"
#include "pages/Page.h"
#include "text/EnumTextCallback.h"

namespace MV_PDF_LIB {
namespace {

namespace Engine = PDF::DOM::Annotations;
using Engine::AnnotationType;

template <AnnotationType Type, class Interface>
class CPDFTextMarkupAnnotationT final
    : public CPDFMarkupAnnotationT<Engine::CPDFAnnotationOf<Type>, Interface, Engine::ToMask(Type)> {
public:
    using CPDFMarkupAnnotationT<Engine::CPDFAnnotationOf<Type>, Interface, Engine::ToMask(Type)>::CPDFMarkupAnnotationT;

    ISelection* GetQuadPoints() override {
        return CallEngine([&] { return this->GetQuadSelection(); });
    }

    void UpdateAppearance(bool remove) override {
        if (!remove) {
            this->Regenerate();
        } else if (this->Annotation().HasKey("AP")) {
            CallEngine([&] { this->Annotation().RemoveKey("AP"); });
        }
    }
};

/// Puts the caret on the first corner of each character reported, as a square as high as half the character.
class CaretPlacer final : public PDF::DOM::Tools::IPDFEnumTextCallback {
public:
    explicit CaretPlacer(Engine::CPDFAnnotation& caret) : m_caret(caret) {}

    bool OnText(const wchar_t*, size_t, const PDF::Content::Quad* quad, PDF::DOM::Tools::TextBreak) override {
        if (!quad) return true;
        const float x = static_cast<float>(quad->p0.x);
        const float y = static_cast<float>(quad->p0.y);
        const float dx = x - static_cast<float>(quad->p3.x);
        const float dy = y - static_cast<float>(quad->p3.y);
        const float h = std::sqrt(dx * dx + dy * dy) / 2;
        m_caret.SetAnnotRect({x - h, y + h, x + h, y - h});
        return true;
    }

private:
    Engine::CPDFAnnotation& m_caret;
};

using CaretBase = CPDFMarkupAnnotationT<Engine::CPDFCaretAnnotation, ICaret, kAnnotCaret>;

class CPDFCaret final : public CaretBase {
public:
    using CaretBase::CaretBase;

    int32_t GetSymbol() override { return Annotation().GetSymbol(); }
    void SetSymbol(int32_t symbol) override {
        CallEngine([&] { Annotation().SetSymbol(symbol); });
        Regenerate();
    }
    PDF_Rect GetRectDifferences() override {
        const Engine::RectDifferences insets = Annotation().GetRectDifferences();
        return {insets.left, insets.top, insets.right, insets.bottom};
    }
    void SetRectDifferences(PDF_Rect insets) override {
        CallEngine([&] { Annotation().SetRectDifferences({insets.left, insets.top, insets.right, insets.bottom}); });
        Regenerate();
    }

    void PlaceAtCharacter(int32_t index) override {
        if (index >= 0) {
            CaretPlacer placer(Annotation());
            const auto first = static_cast<uint32_t>(index);
            CallEngine([&] { Page().EnumTextWithMatrix(placer, first, first + 1, true, false, nullptr); });
        }
        Regenerate();
    }
};

using InkBase = CPDFMarkupAnnotationT<Engine::CPDFInkAnnotation, IInk, kAnnotInk>;

/// The engine ignores stroke and point indexes past the end; negative ones count as past it.
class CPDFInk final : public InkBase {
public:
    using InkBase::InkBase;

    int32_t GetStrokeCount() override { return static_cast<int32_t>(Annotation().GetStrokeCount()); }
    double GetLineWidth() override { return Annotation().GetBorderWidth(); }
    void SetLineWidth(double width) override {
        CallEngine([&] { Annotation().SetBorderWidth(width); });
        Regenerate();
    }
    int32_t GetPointCount(int32_t stroke) override {
        return static_cast<int32_t>(Annotation().GetStrokePointCount(Index(stroke)));
    }
    PDF_Point GetPoint(int32_t stroke, int32_t point) override {
        return ToPublicPoint(Annotation().GetPoint(Index(stroke), Index(point)));
    }
    void SetPoint(int32_t stroke, int32_t point, PDF_Point value) override {
        CallEngine([&] { Annotation().SetPoint(Index(stroke), Index(point), ToSinglePoint(value)); });
        Regenerate();
    }
    void InsertStroke(int32_t stroke) override {
        CallEngine([&] { Annotation().AddStroke(Index(stroke)); });
    }
    void InsertPoint(int32_t stroke, int32_t point, PDF_Point value) override {
        CallEngine([&] { Annotation().InsertPoint(Index(stroke), Index(point), ToSinglePoint(value)); });
        Regenerate();
    }
    void RemoveStroke(int32_t stroke) override {
        CallEngine([&] { Annotation().RemoveStroke(Index(stroke)); });
        Regenerate();
    }
    void RemovePoint(int32_t stroke, int32_t point) override {
        CallEngine([&] { Annotation().RemovePoint(Index(stroke), Index(point)); });
        Regenerate();
    }

private:
    static size_t Index(int32_t index) { return index < 0 ? SIZE_MAX : static_cast<size_t>(index); }
};

template <AnnotationType Type, class Interface>
std::unique_ptr<IAnnotation> MakeTextMarkup(Engine::CPDFAnnotation& annotation, PDF::CPDFPage& page,
                                            CPDFAnnotations& annotations) {
    return MakeWrapper<CPDFTextMarkupAnnotationT<Type, Interface>, Engine::CPDFAnnotationOf<Type>>(annotation, page,
                                                                                                   annotations);
}

}  // namespace

std::unique_ptr<IAnnotation> MakeMarkingWrapper(Engine::CPDFAnnotation& annotation, PDF::CPDFPage& page,
                                                CPDFAnnotations& annotations) {
    switch (annotation.GetAnnotationType()) {
        case AnnotationType::Highlight:
            return MakeTextMarkup<AnnotationType::Highlight, IHighlight>(annotation, page, annotations);
        case AnnotationType::Underline:
            return MakeTextMarkup<AnnotationType::Underline, IUnderline>(annotation, page, annotations);
        case AnnotationType::Squiggly:
            return MakeTextMarkup<AnnotationType::Squiggly, ISquiggly>(annotation, page, annotations);
        case AnnotationType::StrikeOut:
            return MakeTextMarkup<AnnotationType::StrikeOut, IStrikeOut>(annotation, page, annotations);
        case AnnotationType::Caret:
            return MakeWrapper<CPDFCaret, Engine::CPDFCaretAnnotation>(annotation, page, annotations);
        case AnnotationType::Ink: return MakeWrapper<CPDFInk, Engine::CPDFInkAnnotation>(annotation, page, annotations);
        default: return nullptr;
    }
}

}  // namespace MV_PDF_LIB

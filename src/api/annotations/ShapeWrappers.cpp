#include "api/annotations/ShapeWrappers.h"

#include <cmath>

#include "dom/annotations/FreeText.h"
#include "fonts/Font.h"
#include "platform/Windows.h"

namespace MV_PDF_LIB {
namespace {

namespace Engine = PDF::DOM::Annotations;
using Engine::AnnotationType;

template <AnnotationType Type, class Interface>
class CPDFSquareCircleAnnotationT final
    : public CPDFShapeAnnotationT<Engine::CPDFAnnotationOf<Type>, Interface, Engine::ToMask(Type)> {
public:
    using CPDFShapeAnnotationT<Engine::CPDFAnnotationOf<Type>, Interface, Engine::ToMask(Type)>::CPDFShapeAnnotationT;
};

using LineBase = CPDFShapeAnnotationT<Engine::CPDFLineAnnotation, ILine, kAnnotLine>;

class CPDFLine final : public LineBase {
public:
    using LineBase::LineBase;

    PDF_Point GetStart() override { return ToPublicPoint(Annotation().GetStartPoint()); }
    void SetStart(PDF_Point point) override {
        Change([&] { Annotation().SetStartPoint(ToSinglePoint(point)); });
    }
    PDF_Point GetEnd() override { return ToPublicPoint(Annotation().GetEndPoint()); }
    void SetEnd(PDF_Point point) override {
        Change([&] { Annotation().SetEndPoint(ToSinglePoint(point)); });
    }
    double GetLineWidth() override { return GetBorderWidth(); }
    void SetLineWidth(double width) override { SetBorderWidth(width); }
};

/// The vertical resolution of the screen, in pixels per inch, by which font heights are given.
int ScreenPixelsPerInch() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

using FreeTextBase = CPDFShapeAnnotationT<Engine::CPDFFreeTextAnnotation, IFreeText, kAnnotFreeText>;

class CPDFFreeText final : public FreeTextBase {
public:
    using FreeTextBase::FreeTextBase;

    PDF_Point GetCalloutStart() override { return ToPublicPoint(Annotation().GetCalloutStart()); }
    void SetCalloutStart(PDF_Point point) override {
        Change([&] { Annotation().SetCalloutStart(ToSinglePoint(point)); });
    }
    PDF_Point GetCalloutEnd() override { return ToPublicPoint(Annotation().GetCalloutEnd()); }
    void SetCalloutEnd(PDF_Point point) override {
        Change([&] { Annotation().SetCalloutEnd(ToSinglePoint(point)); });
    }
    PDF_Point GetCalloutKnee() override { return ToPublicPoint(Annotation().GetCalloutKnee()); }
    void SetCalloutKnee(PDF_Point point) override {
        Change([&] { Annotation().SetCalloutKnee(ToSinglePoint(point)); });
    }
    int32_t GetCalloutEnding() override { return GetStartEnding(); }
    void SetCalloutEnding(int32_t ending) override { SetStartEnding(ending); }

    int32_t GetAlignment() override { return static_cast<int32_t>(Annotation().GetQuadding()); }
    void SetAlignment(int32_t alignment) override {
        Change([&] { Annotation().SetQuadding(alignment); });
    }

    /// Zeros but the height when /DA names no font of the form's resources.
    LOGFONTW GetFont() override {
        LOGFONTW font{};
        CallEngine([&] {
            if (PDF::CPDFFont* named = Annotation().GetFont()) {
                named->ResolveSystemFont();
                named->GetLogFont(font);
            }
            font.lfHeight = static_cast<LONG>(std::ceil(Annotation().GetFontSize() * ScreenPixelsPerInch() / -72));
        });
        return font;
    }

    void SetFont(const LOGFONTW* font) override {
        RequirePointer(font);
        // In whole points, as the height in pixels gives them, truncated.
        const int size = static_cast<int>(font->lfHeight) * -72 / ScreenPixelsPerInch();
        Change([&] {
            Annotation().SetFont(*font);
            Annotation().SetFontSize(size);
        });
    }

    const wchar_t* GetDefaultStyle() override { return Keep(m_defaultStyle, Annotation().GetDefaultStyle()); }
    void SetDefaultStyle(const wchar_t* style) override {
        CallEngine([&] { Annotation().SetDefaultStyle(style ? style : L""); });
    }

private:
    std::wstring m_defaultStyle;
};

using CPDFSquare = CPDFSquareCircleAnnotationT<AnnotationType::Square, ISquare>;
using CPDFCircle = CPDFSquareCircleAnnotationT<AnnotationType::Circle, ICircle>;
using CPDFPolygon = CPDFPolygonPolylineAnnotationT<Engine::CPDFPolygonAnnotation, IPolygon, kAnnotPolygon>;
using CPDFPolyLine = CPDFPolygonPolylineAnnotationT<Engine::CPDFPolyLineAnnotation, IPolyLine, kAnnotPolyLine>;

}  // namespace

std::unique_ptr<IAnnotation> MakeShapeWrapper(Engine::CPDFAnnotation& annotation, PDF::CPDFPage& page,
                                              CPDFAnnotations& annotations) {
    switch (annotation.GetAnnotationType()) {
        case AnnotationType::Line:
            return MakeWrapper<CPDFLine, Engine::CPDFLineAnnotation>(annotation, page, annotations);
        case AnnotationType::FreeText:
            return MakeWrapper<CPDFFreeText, Engine::CPDFFreeTextAnnotation>(annotation, page, annotations);
        case AnnotationType::Square:
            return MakeWrapper<CPDFSquare, Engine::CPDFAnnotationOf<AnnotationType::Square>>(annotation, page,
                                                                                             annotations);
        case AnnotationType::Circle:
            return MakeWrapper<CPDFCircle, Engine::CPDFAnnotationOf<AnnotationType::Circle>>(annotation, page,
                                                                                             annotations);
        case AnnotationType::Polygon:
            return MakeWrapper<CPDFPolygon, Engine::CPDFPolygonAnnotation>(annotation, page, annotations);
        case AnnotationType::PolyLine:
            return MakeWrapper<CPDFPolyLine, Engine::CPDFPolyLineAnnotation>(annotation, page, annotations);
        default: return nullptr;
    }
}

}  // namespace MV_PDF_LIB

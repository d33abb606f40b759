#include "dom/annotations/FreeText.h"
#include "dom/annotations/GeneratedAppearance.h"
#include "dom/annotations/Subtypes.h"
#include "dom/tools/GeometryAppearance.h"
#include "dom/tools/MarkupAppearance.h"
#include "objects/Objects.h"

// The generators behind the annotation classes' appearance updates, chosen by subtype.
namespace PDF::DOM::Annotations {
namespace {

using namespace Tools;

template <class Class>
const Class& AsClass(const CPDFAnnotation& annotation) {
    return static_cast<const Class&>(annotation);
}

GeneratedAppearance Drawn(CAppearance&& generator, CPDFStream& stream) {
    generator.Build(&stream, nullptr);
    return {true, std::nullopt};
}

template <class Generator>
GeneratedAppearance DrawTextMarkup(const CPDFAnnotation& annotation, CPDFStream& stream) {
    Generator generator(annotation);
    generator.Build(&stream, nullptr);
    return {true, generator.GetQuadBound()};
}

}  // namespace

GeneratedAppearance BuildSubtypeAppearance(CPDFAnnotation& annotation, CPDFStream& stream) {
    switch (annotation.GetAnnotationType()) {
        case AnnotationType::Line: return Drawn(CLineAppearance(AsClass<CPDFLineAnnotation>(annotation)), stream);
        case AnnotationType::Square:
        case AnnotationType::Circle:
            return Drawn(CSquareCircleAppearance(AsClass<CPDFGeometryAnnotation>(annotation),
                                                 annotation.IsType(AnnotationType::Square)),
                         stream);
        case AnnotationType::Polygon:
        case AnnotationType::PolyLine:
            return Drawn(CPolygonPolyLineAppearance(AsClass<CPDFPolygonPolyLineAnnotation>(annotation)), stream);
        case AnnotationType::Ink: return Drawn(CInkAppearance(&AsClass<CPDFInkAnnotation>(annotation)), stream);
        case AnnotationType::Highlight: return DrawTextMarkup<CHighlightAppearance>(annotation, stream);
        case AnnotationType::Underline: return DrawTextMarkup<CUnderlineAppearance>(annotation, stream);
        case AnnotationType::StrikeOut: return DrawTextMarkup<CStrikeOutAppearance>(annotation, stream);
        case AnnotationType::Squiggly: return DrawTextMarkup<CSquigglyAppearance>(annotation, stream);
        case AnnotationType::Caret: return Drawn(CCaretAppearance(AsClass<CPDFCaretAnnotation>(annotation)), stream);
        default: return {};
    }
}

bool BuildStandardAppearance(CPDFStream&, AnnotationType, std::string_view, uint32_t, double) {
    return false;
}

std::unique_ptr<Gdiplus::Bitmap> LoadMoviePoster(CPDFDocument&) {
    return nullptr;
}

}  // namespace PDF::DOM::Annotations

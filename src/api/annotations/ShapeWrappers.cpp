#include "api/annotations/ShapeWrappers.h"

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

using CPDFSquare = CPDFSquareCircleAnnotationT<AnnotationType::Square, ISquare>;
using CPDFCircle = CPDFSquareCircleAnnotationT<AnnotationType::Circle, ICircle>;
using CPDFPolygon = CPDFPolygonPolylineAnnotationT<Engine::CPDFPolygonAnnotation, IPolygon, kAnnotPolygon>;
using CPDFPolyLine = CPDFPolygonPolylineAnnotationT<Engine::CPDFPolyLineAnnotation, IPolyLine, kAnnotPolyLine>;

}  // namespace

std::unique_ptr<IAnnotation> MakeShapeWrapper(Engine::CPDFAnnotation& annotation, PDF::CPDFPage& page,
                                              CPDFAnnotations& annotations) {
    switch (annotation.GetAnnotationType()) {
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

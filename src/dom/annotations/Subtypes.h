#pragma once

#include <optional>
#include <string_view>
#include <type_traits>

#include "dom/annotations/Annotation.h"
#include "dom/annotations/FreeText.h"
#include "dom/annotations/Geometry.h"
#include "dom/annotations/MarkupSubtypes.h"
#include "dom/annotations/PageMarks.h"
#include "dom/annotations/Popup.h"
#include "dom/annotations/ThreeD.h"

namespace PDF {
class CPDFDocument;
}

namespace PDF::DOM::Annotations {
class CPDFAnnotation;
}

namespace PDF::DOM::Controls {
/// Builds a missing appearance of a widget through its form control; false when it still has none.
bool UpdateWidgetAppearance(Annotations::CPDFAnnotation& widget);
}  // namespace PDF::DOM::Controls

namespace PDF::DOM::Annotations {

constexpr bool IsPolygonType(AnnotationType type) {
    return type == AnnotationType::Polygon || type == AnnotationType::PolyLine;
}

constexpr bool IsGeometryType(AnnotationType type) {
    return IsPolygonType(type) || type == AnnotationType::Line || type == AnnotationType::Square ||
           type == AnnotationType::Circle || type == AnnotationType::FreeText;
}

/// The class that holds what a subtype adds to the entries that it shares with others.
template <AnnotationType T>
struct SubtypeBaseOf {
    using type = std::conditional_t<
        IsPolygonType(T), CPDFPolygonPolyLineAnnotation,
        std::conditional_t<IsGeometryType(T), CPDFGeometryAnnotation,
                           std::conditional_t<IsMarkupType(T), CPDFMarkupAnnotation, CPDFAnnotation>>>;
};
template <>
struct SubtypeBaseOf<AnnotationType::Ink> {
    using type = CPDFInkAnnotation;
};
template <>
struct SubtypeBaseOf<AnnotationType::Caret> {
    using type = CPDFCaretAnnotation;
};
template <>
struct SubtypeBaseOf<AnnotationType::FileAttachment> {
    using type = CPDFFileAttachmentAnnotation;
};
template <>
struct SubtypeBaseOf<AnnotationType::Text> {
    using type = CPDFTextAnnotation;
};
template <>
struct SubtypeBaseOf<AnnotationType::Sound> {
    using type = CPDFSoundAnnotation;
};
template <>
struct SubtypeBaseOf<AnnotationType::Movie> {
    using type = CPDFMovieAnnotation;
};
template <>
struct SubtypeBaseOf<AnnotationType::Line> {
    using type = CPDFLineAnnotation;
};
template <>
struct SubtypeBaseOf<AnnotationType::FreeText> {
    using type = CPDFFreeTextAnnotation;
};
template <>
struct SubtypeBaseOf<AnnotationType::Link> {
    using type = CPDFLinkAnnotation;
};
template <>
struct SubtypeBaseOf<AnnotationType::Watermark> {
    using type = CPDFWatermarkAnnotation;
};
template <>
struct SubtypeBaseOf<AnnotationType::Screen> {
    using type = CPDFScreenAnnotation;
};
template <>
struct SubtypeBaseOf<AnnotationType::RichMedia> {
    using type = CPDFRichMediaAnnotation;
};
template <>
struct SubtypeBaseOf<AnnotationType::ThreeD> {
    using type = CPDF3DAnnotation;
};
template <>
struct SubtypeBaseOf<AnnotationType::Popup> {
    using type = CPDFPopupAnnotation;
};

template <AnnotationType T>
using SubtypeBase = typename SubtypeBaseOf<T>::type;

/// How each subtype that draws its own appearance takes its rectangle from what it drew; the others show their
/// standard icon or picture.
constexpr std::optional<RectFromAppearance> GeneratedRectRule(AnnotationType type) {
    using enum AnnotationType;
    using Rule = RectFromAppearance;
    switch (type) {
        case Line:
        case Polygon:
        case PolyLine:
        case Ink: return Rule::FromBox;
        case Highlight:
        case Underline:
        case Squiggly:
        case StrikeOut: return Rule::FromBounds;
        case Square:
        case Circle:
        case FreeText:
        case Caret: return Rule::Kept;
        default: return std::nullopt;
    }
}

/// The class of one subtype. Subtypes differ in their type code, in whether they are markup, and in the
/// order in which text markup keeps the points of its quadrilaterals.
template <AnnotationType T>
class CPDFAnnotationOf final : public SubtypeBase<T> {
public:
    static constexpr AnnotationType kType = T;
    static constexpr AnnotationType kSubtype = T;

    using SubtypeBase<T>::SubtypeBase;

    AnnotationType GetAnnotationType() const override { return T; }

    /// Text markup stores a quadrilateral in polygon order (lower left, lower right, upper right, upper left)
    /// as upper left, upper right, lower left, lower right.
    MV_PDF_LIB::PDF_Quad QuadToQuadPoints(const MV_PDF_LIB::PDF_Quad& quad) const override {
        if constexpr (IsTextMarkup(T)) {
            return {quad.points[3], quad.points[2], quad.points[0], quad.points[1]};
        } else {
            return quad;
        }
    }
    MV_PDF_LIB::PDF_Quad QuadPointsToQuad(const MV_PDF_LIB::PDF_Quad& quad) const override {
        if constexpr (IsTextMarkup(T)) {
            return {quad.points[2], quad.points[3], quad.points[1], quad.points[0]};
        } else {
            return quad;
        }
    }

    /// A square's insets move with it.
    void Transform(const Matrix& matrix) override {
        if constexpr (T == AnnotationType::Square) {
            const AnnotRect before = this->GetAnnotRect();
            SubtypeBase<T>::Transform(matrix);
            this->TransformRectDifferences(before, matrix);
        } else {
            SubtypeBase<T>::Transform(matrix);
        }
    }

    bool UpdateAppearance() override {
        if constexpr (T == AnnotationType::Widget) {
            return Controls::UpdateWidgetAppearance(*this);
        } else if constexpr (T == AnnotationType::Link) {
            return SubtypeBase<T>::UpdateAppearance();
        } else if constexpr (constexpr auto rule = GeneratedRectRule(T)) {
            return this->UpdateGeneratedAppearance(*rule);
        } else if constexpr (IsMarkupType(T)) {
            return this->UpdateIconAppearance(this->GetOpacity());
        } else {
            return this->UpdateIconAppearance(1.0);
        }
    }

private:
    CPDFObject* NewCopy(ObjectStore& target) override { return target.New<CPDFAnnotationOf>(); }
};

using CPDFStampAnnotation = CPDFAnnotationOf<AnnotationType::Stamp>;
using CPDFWidgetAnnotation = CPDFAnnotationOf<AnnotationType::Widget>;
using CPDFHighlightAnnotation = CPDFAnnotationOf<AnnotationType::Highlight>;
using CPDFPolygonAnnotation = CPDFAnnotationOf<AnnotationType::Polygon>;
using CPDFPolyLineAnnotation = CPDFAnnotationOf<AnnotationType::PolyLine>;

/// The subtypes whose class holds what `Base` adds; each base names them in its own traits below.
template <class Base>
constexpr bool IsSubtypeOf(AnnotationType type) {
    if (type == AnnotationType::Generic) return std::is_same_v<Base, CPDFAnnotation>;
    using enum AnnotationType;
    if constexpr (std::is_same_v<Base, CPDFAnnotation>)
        return true;
    else if constexpr (std::is_same_v<Base, CPDFMarkupAnnotation>)
        return IsMarkupType(type);
    else if constexpr (std::is_same_v<Base, CPDFGeometryAnnotation>)
        return IsGeometryType(type);
    else if constexpr (std::is_same_v<Base, CPDFPolygonPolyLineAnnotation>)
        return IsPolygonType(type);
    else
        return Base::kSubtype == type;
}

/// `object` as the class of a subtype or of a family of them, told apart by type code; null for anything else.
/// `AsSubtype<CPDFLineAnnotation>(object)`.
template <class Base>
Base* AsSubtype(CPDFObject* object) {
    CPDFAnnotation* annotation = AsAnnotation(object);
    return annotation && IsSubtypeOf<Base>(annotation->GetAnnotationType()) ? static_cast<Base*>(annotation) : nullptr;
}

/// A new annotation of the subtype in the document's arena; null for a code that is not one subtype's.
CPDFAnnotation* CreateAnnotation(ObjectStore& store, AnnotationType type);
/// The class of a loaded dictionary's /Subtype; for a name of no subtype, the generic class when `generic`
/// is set, else null.
CPDFAnnotation* CreateAnnotationBySubtype(ObjectStore& store, std::string_view subtype, bool generic);

}  // namespace PDF::DOM::Annotations

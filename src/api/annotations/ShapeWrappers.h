/*
 * Adapts engine annotations to the public interface for shapes: getters read straight from the
 * engine object, while setters go through Change, which writes the value and then updates the
 * appearance. The vertex class builds on the shape class, checking an index against the current
 * count before it reads or enters Change. Points are narrowed to float on their way in and handed
 * back as the engine holds them.
 */
#pragma once

#include "api/annotations/Wrappers.h"

namespace MV_PDF_LIB {

/// Points of lines, vertices, strokes and callouts are kept in single precision.
inline PDF::Point ToSinglePoint(PDF_Point point) {
    // The fields of PDF::Point are doubles, so the cast alone drops the precision: 0.1 goes in and
    // about 0.1000000015 is stored. A caller who compares a point read back with the one set must
    // allow for that.
    return {static_cast<float>(point.x), static_cast<float>(point.y)};
}

inline PDF_Point ToPublicPoint(PDF::Point point) {
    return {point.x, point.y};
}

/// The geometry entries that lines, squares, circles, polygons, polylines and free text share. Every setter
/// redraws the appearance; where the interface declares an operation of the same name, this is it.
template <class Engine, class Interface, uint32_t TypeBit>
class CPDFShapeAnnotationT : public CPDFMarkupAnnotationT<Engine, Interface, TypeBit> {
public:
    using CPDFMarkupAnnotationT<Engine, Interface, TypeBit>::CPDFMarkupAnnotationT;

    // The PDF_Rect only carries four insets, one for each side, and not two corners, so it must
    // not be normalized or transformed like a rectangle.
    PDF_Rect GetRectDifferences() {
        const PDF::DOM::Annotations::RectDifferences insets = this->Annotation().GetRectDifferences();
        return {insets.left, insets.top, insets.right, insets.bottom};
    }
    void SetRectDifferences(PDF_Rect insets) {
        Change([&] { this->Annotation().SetRectDifferences({insets.left, insets.top, insets.right, insets.bottom}); });
    }
    double GetBorderWidth() { return this->Annotation().GetBorderWidth(); }
    void SetBorderWidth(double width) {
        Change([&] { this->Annotation().SetBorderWidth(width); });
    }
    int32_t GetBorderEffect() { return this->Annotation().GetBorderEffectStyle(); }
    void SetBorderEffect(int32_t effect) {
        Change([&] { this->Annotation().SetBorderEffectStyle(effect); });
    }
    double GetBorderIntensity() { return this->Annotation().GetBorderEffectIntensity(); }
    void SetBorderIntensity(double intensity) {
        Change([&] { this->Annotation().SetBorderEffectIntensity(intensity); });
    }
    // The public number is the enumerator's own value, cast in both directions here and for the
    // end of the line. Renumbering LineEnding would therefore change what callers see.
    int32_t GetStartEnding() { return static_cast<int32_t>(this->Annotation().GetLineEndingStart()); }
    void SetStartEnding(int32_t ending) {
        Change([&] { this->Annotation().SetLineEndingStart(static_cast<PDF::DOM::Annotations::LineEnding>(ending)); });
    }
    int32_t GetEndEnding() { return static_cast<int32_t>(this->Annotation().GetLineEndingEnd()); }
    void SetEndEnding(int32_t ending) {
        Change([&] { this->Annotation().SetLineEndingEnd(static_cast<PDF::DOM::Annotations::LineEnding>(ending)); });
    }
    // Looks at the same entry as GetFillColor and SetFillColor, so the three agree for free text
    // too.
    bool IsFillTransparent() { return IsColorArrayEmpty(this->Annotation(), kFillKey); }
    PDF_Color GetFillColor() { return ReadColorArray(this->Annotation().GetArray(kFillKey)); }
    void SetFillColor(const PDF_Color* color) {
        Change([&] { WriteColorArray(this->Annotation(), kFillKey, color); });
    }

protected:
    /// Free text keeps its fill in /C, the rest in /IC.
    static constexpr std::string_view kFillKey = TypeBit == kAnnotFreeText ? "C" : "IC";

    // Write and redraw share one CallEngine call, in this order, because the appearance has to be
    // built from the new value. If the write throws, UpdateAppearance is not reached. Derived
    // classes call it through this->, since the base depends on template parameters.
    template <class Write>
    void Change(Write write) {
        CallEngine([&] {
            write();
            this->Annotation().UpdateAppearance();
        });
    }
};

/// The points of /Vertices; indexes are checked here, so that a negative one counts as very large.
template <class Engine, class Interface, uint32_t TypeBit>
class CPDFPolygonPolylineAnnotationT final : public CPDFShapeAnnotationT<Engine, Interface, TypeBit> {
public:
    using CPDFShapeAnnotationT<Engine, Interface, TypeBit>::CPDFShapeAnnotationT;

    uint32_t GetVertexCount() override { return static_cast<uint32_t>(this->Annotation().GetVertexCount()); }
    // The count is read anew for each call, so the limit follows earlier inserts and removals.
    // With three vertices, index 2 passes and index 3 throws.
    PDF_Point GetVertex(uint32_t index) override {
        Check(index < GetVertexCount());
        return ToPublicPoint(this->Annotation().GetVertex(index));
    }
    void SetVertex(uint32_t index, PDF_Point point) override {
        // Checking ahead of Change means that a bad index neither writes nor redraws.
        Check(index < GetVertexCount());
        this->Change([&] { this->Annotation().SetVertex(index, ToSinglePoint(point)); });
    }
    void InsertVertex(uint32_t index, PDF_Point point) override {
        // Unlike the other operations, this one accepts an index equal to the count, the place
        // behind the last vertex. It is also the only index that an empty list accepts.
        Check(index <= GetVertexCount());
        this->Change([&] { this->Annotation().InsertVertex(index, ToSinglePoint(point)); });
    }
    void RemoveVertex(uint32_t index) override {
        Check(index < GetVertexCount());
        this->Change([&] { this->Annotation().RemoveVertex(index); });
    }

private:
    static void Check(bool inRange) {
        if (!inRange) throw IExceptionOutOfRange();
    }
};

}  // namespace MV_PDF_LIB

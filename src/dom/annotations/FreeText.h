#pragma once

#include <windows.h>

#include <string>

#include "dom/annotations/Geometry.h"

namespace PDF {
class CPDFFont;
}

namespace MV_Text {
class IText;
}

namespace PDF::DOM::Annotations {

/// Quadding of the text: /Q.
enum class Quadding : int { Left = 0, Centered = 1, Right = 2 };

/// A box of text on the page, with an optional callout line. Its colour is the text colour inside /DA; its interior
/// colour is /C, the fill of the box; its one line ending, at the callout's start, is the name /LE. The font and
/// the colour inside /DA are those of the form's default resources.
class CPDFFreeTextAnnotation : public CPDFGeometryAnnotation {
public:
    static constexpr AnnotationType kSubtype = AnnotationType::FreeText;

    using CPDFGeometryAnnotation::CPDFGeometryAnnotation;

    /// The colour of /DA; black without one. Always true.
    bool GetColor(RGB& color) const override;
    /// Each component times 255, truncated.
    uint32_t GetColorRGB() const override;
    /// Rewrites the fill colour of /DA and adds the colour to /DS. `none` is not read: the text always has a colour.
    void SetColor(const RGB& color, bool none) override;
    void SetColorRGB(uint32_t color) override;
    RGB GetTextColor() const;

    /// /C.
    bool GetInteriorColor(RGB& color) const override { return CPDFAnnotation::GetColor(color); }
    void SetInteriorColor(const RGB& color, bool none) override { CPDFAnnotation::SetColor(color, none); }

    /// 0 without /LE, and for an /LE that is an array.
    LineEnding GetLineEndingStart() const override;
    void SetLineEndingStart(LineEnding ending) override;
    /// A free text has one ending.
    LineEnding GetLineEndingEnd() const override { return LineEnding::None; }
    void SetLineEndingEnd(LineEnding) override {}

    /// Left for anything but 1 and 2.
    Quadding GetQuadding() const;
    /// Other codes leave /Q as it was, or 0 when it had none.
    void SetQuadding(int quadding);
    double GetFontSize() const;
    void SetFontSize(double size);
    /// The font that /DA names among the form's default resources; null without one.
    CPDFFont* GetFont() const;
    /// Names in /DA a font of the description: one of the form's default resources that fits, else a new one.
    void SetFont(const LOGFONTW& logFont);
    std::wstring GetDefaultStyle() const { return GetString("DS") ? GetText("DS") : std::wstring(); }
    /// Null removes /DS.
    void SetDefaultStyle(const wchar_t* style);

    bool HasCallout() const { return GetArray("CL") != nullptr; }
    /// A callout of three points, start, knee and end.
    bool HasCalloutKnee() const;
    Point GetCalloutStart() const;
    /// The middle of start and end for a callout of two points.
    Point GetCalloutKnee() const;
    Point GetCalloutEnd() const;
    void SetCalloutStart(Point point);
    /// Makes a callout of two points one of three, the old end staying the end.
    void SetCalloutKnee(Point point);
    void SetCalloutEnd(Point point);

    /// Moves the rectangle, the insets and the callout.
    void Transform(const Matrix& matrix) override;

    /// Appends the rich text to `block`, /DS its default style, or else the plain contents. Throws what the rich
    /// text reader throws.
    void FillTextBlock(MV_Text::IText& block) const;

private:
    CPDFString* GetDA() const { return GetString("DA"); }
    size_t CalloutEndIndex() const;
};

}  // namespace PDF::DOM::Annotations

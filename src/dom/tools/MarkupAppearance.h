#pragma once

#include <mvpdf/Selection.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "dom/annotations/Annotation.h"
#include "dom/tools/Appearance.h"

namespace PDF::DOM::Annotations {
class CPDFCaretAnnotation;
}

namespace PDF::DOM::Tools {

/// Highlights, underlines, strike-outs and squiggles, drawn over each quadrilateral of /QuadPoints and blended
/// with the page by multiplying, so that marked text stays legible.
class CTextMarkupAppearance : public CAppearance {
public:
    explicit CTextMarkupAppearance(const Annotations::CPDFAnnotation& annotation);
    /// Only the opacity.
    void Build(CPDFStream* form, IProgress* progress) override;

    /// The box around every point of every quadrilateral; nothing without a quadrilateral.
    std::optional<Annotations::AnnotRect> GetQuadBound() const;
    /// The box around what the marks paint, which their rectangle and /BBox take: the quadrilaterals' unless the
    /// marks reach beyond them.
    virtual std::optional<Annotations::AnnotRect> GetMarkBound() const;
    /// A line across each quadrilateral: near its bottom for underlines (0x10000), through its middle otherwise.
    void BuildLines(CPDFStream& form, uint32_t typeCode);

    /// 0x00BBGGRR.
    uint32_t color = 0;
    /// Each in the order lower left, lower right, upper right, upper left of upright text.
    std::vector<MV_PDF_LIB::PDF_Quad> quads;

protected:
    ~CTextMarkupAppearance() = default;
    /// The state that multiplies the marks with the page, selected in the content.
    void WriteMultiplyState(CPDFStream& form);
    /// Sets /BBox to the bounds of the quadrilaterals, or to `fallback` without any.
    void SetBoundsBox(CPDFStream& form) const;

    Annotations::AnnotRect m_fallback;
};

class CHighlightAppearance final : public CTextMarkupAppearance {
public:
    using CTextMarkupAppearance::CTextMarkupAppearance;
    void Build(CPDFStream* form, IProgress* progress) override;
    /// With the ends that bulge out of each quadrilateral.
    std::optional<Annotations::AnnotRect> GetMarkBound() const override;
};

class CUnderlineAppearance final : public CTextMarkupAppearance {
public:
    using CTextMarkupAppearance::CTextMarkupAppearance;
    void Build(CPDFStream* form, IProgress* progress) override;
};

class CStrikeOutAppearance final : public CTextMarkupAppearance {
public:
    using CTextMarkupAppearance::CTextMarkupAppearance;
    void Build(CPDFStream* form, IProgress* progress) override;
};

/// A wavy line along the bottom of each quadrilateral.
class CSquigglyAppearance final : public CTextMarkupAppearance {
public:
    using CTextMarkupAppearance::CTextMarkupAppearance;
    void Build(CPDFStream* form, IProgress* progress) override;
};

/// A caret whose sides curve in from the bottom corners to a narrow flat top.
class CCaretAppearance final : public CAppearance {
public:
    explicit CCaretAppearance(const Annotations::CPDFCaretAnnotation& annotation);
    void Build(CPDFStream* form, IProgress* progress) override;

    double red = 0, green = 0, blue = 0;
    Annotations::AnnotRect rect;
    double insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
    int turn = 0;
};

}  // namespace PDF::DOM::Tools

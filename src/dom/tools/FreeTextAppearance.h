#pragma once

#include <string>
#include <vector>

#include "dom/tools/GeometryAppearance.h"

namespace PDF {
class CPDFFont;
}

namespace PDF::DOM::Annotations {
class CPDFFreeTextAnnotation;
}

namespace PDF::DOM::Tools {

/// A free text: its callout with the line ending at the callout's start, its box, plain or cloudy, and its text,
/// laid out as rich text or broken into lines at the box's width.
class CFreeTextAppearance final : public CGeometryAppearance {
public:
    explicit CFreeTextAppearance(const Annotations::CPDFFreeTextAnnotation& annotation);
    void Build(CPDFStream* form, IProgress* progress) override;
    /// The contents broken into lines no wider than `width` points in the font, where words allow.
    void BreakLines(std::vector<std::wstring>& lines, double width);

    bool hasCallout = false;
    Point calloutStart, calloutKnee, calloutEnd;
    int quadding = 0;
    CPDFFont* font = nullptr;
    double fontSize = 0;
    double textRed = 0, textGreen = 0, textBlue = 0;
    std::wstring contents;

private:
    void WriteRichText(CPDFStream& form, const AnnotRect& inner, double pad);
    void WritePlainText(CPDFStream& form, const AnnotRect& inner, const std::string& fontName, double firstBaseline);
    double Width(std::wstring_view text) const;

    const Annotations::CPDFFreeTextAnnotation& m_annotation;
};

}  // namespace PDF::DOM::Tools

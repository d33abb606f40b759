#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/Flags.h"
#include "content/Graphics.h"

namespace PDF::Content {

/// An upright rectangle has p1 straight above or below p0, and p3 straight beside it.
struct Quad {
    Point p0, p1, p2, p3;

    bool operator==(const Quad&) const = default;
};

struct TextRun {
    std::string text;  ///< UTF-16 units, low byte first.
    double gap = 0;    ///< From the end of this run to the start of the next, in unscaled text space.
};

/// The producer of a text object, whose clip must be in force before the text is drawn.
class ITextObjectOwner {
public:
    /// Writes the path output that is held back, unless it is being written already.
    virtual void EmitPendingPaths(IGraphics& graphics) = 0;

protected:
    ~ITextObjectOwner() = default;
};

enum class TextObjectFlag : uint32_t {
    None = 0,
    Clip = 0x1,
    FillBackground = 0x2,
    FillTextBoxes = 0x4,
    StrikeOut = 0x8,
    Underline = 0x10,
};
MVPDF_FLAGS(TextObjectFlag);

/// Styles that the font lacks and the drawing imitates.
enum class SyntheticStyle : uint32_t { None = 0, Bold = 0x1, Italic = 0x2 };
MVPDF_FLAGS(SyntheticStyle);

/// One piece of text output of a metafile, as IGraphics::DrawTextObject draws it.
struct TextObject {
    TextObjectFlag flags = TextObjectFlag::None;
    std::vector<Quad> clipQuads;
    std::vector<Quad> backgroundQuads;
    std::vector<Quad> textBoxes;  ///< One for each run.
    std::vector<Quad> strikeOutQuads;
    std::vector<Quad> underlineQuads;
    std::vector<Point> pivots;  ///< One for each run: its box and lines turn about it.
    double angle = 0;           ///< Radians.
    double boxScale = 1;        ///< Divides the width of a text box when a gap is measured.
    uint32_t textColor = 0;     ///< A COLORREF: red in the low byte.
    uint32_t backgroundColor = 0;
    Matrix textMatrix;
    std::string fontName;  ///< A key of the Font resources.
    double fontSize = 0;
    SyntheticStyle style = SyntheticStyle::None;
    std::vector<TextRun> runs;
    ITextObjectOwner* owner = nullptr;

    /// Whether `other` looks the same and stands on the same baseline, so that it can be merged.
    bool HasSameStyle(const TextObject& other) const;
    /// Appends the runs of `other`, measuring the gap between the two.
    void Merge(const TextObject& other);
    /// Offers the text and its bounds to the drawable as a link.
    void ReportLink(IPDFDrawable& drawable) const;

    /// The turn by `angle`.
    Matrix GetRotation() const;
    /// The text matrix, sheared for a synthetic italic.
    Matrix GetDrawingMatrix() const;
    /// Writes the stroke colour and line style with which bold is imitated, without the line width.
    void SetBoldPen(IGraphics& graphics) const;
    double GetBoldLineWidth() const;
    /// Writes the runs as Tj, or as TJ when there are several.
    void ShowRuns(IGraphics& graphics) const;
};

/// The text that a string of UTF-16 units, low byte first, holds.
std::wstring TextFromUnits(std::string_view units);

/// Sets an RGB colour from a COLORREF.
void SetColorRef(IGraphics& graphics, uint32_t color, Paint paint);

/// Whether two text matrices have one line as their baseline.
bool IsSameBaseline(const Matrix& first, const Matrix& second);

/// Appends the quad unless the list holds it already; returns whether it did hold it.
bool AddQuadUnique(const Quad& quad, std::vector<Quad>& quads);

}  // namespace PDF::Content

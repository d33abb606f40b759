#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emf/plus/EmfPlusGeometry.h"
#include "emf/plus/EmfPlusObjects.h"

namespace PDF::Content {
class IGraphics;
}

namespace PDF::Content::EMFPlus {

class ITextFace;

/// The string format flags and values that the layout reads.
namespace StringFormatFlag {
inline constexpr uint32_t kRightToLeft = 0x1;
inline constexpr uint32_t kVertical = 0x2;
inline constexpr uint32_t kNoWrap = 0x1000;
inline constexpr uint32_t kLineLimit = 0x2000;
inline constexpr uint32_t kNoClip = 0x4000;
}  // namespace StringFormatFlag

/// The string format that GDI+ uses when a record names none: no flags, near alignment, characters trimmed.
StringFormatData DefaultStringFormat();

/// What a DrawString record asks for, in world units.
struct StringRequest {
    const FontData* font = nullptr;
    ITextFace* face = nullptr;
    StringFormatData format;
    /// World units for one unit of the font's size.
    double fontUnit = 1;
    RectF layout;
    std::u16string text;
    /// The page unit and scale under which GDI+ measures the text.
    uint32_t pageUnit = 1;
    float pageScale = 1;
};

/// Lays out the string of one DrawString record: breaks it into lines in the widths of the PDF font, within the
/// width that GDI+ gives the text, trims what does not fit, and writes the lines as one text object inside a clip,
/// aligned by the format, with bars for underline and strikeout after it.
class StringLayout {
public:
    explicit StringLayout(const StringRequest& request);

    /// False when the face gives no metrics to lay the text out with.
    bool Valid() const { return m_valid; }
    /// Writes the lines; nothing at all when the text makes none.
    void Draw(IGraphics& output);
    /// The lines as they are shown, once drawn.
    const std::vector<std::u16string>& Lines() const { return m_lines; }

private:
    enum Alignment { kNear = 0, kCentre = 1, kFar = 2 };

    // Breaking lines.
    void BreakLines();
    void Tokenize();
    void AddWord(std::u16string_view word);
    void FinishLine();
    void CountShownLine();
    void RequeueToken(bool intoCurrentLine);
    void TrimLastLine(const std::u16string& token);
    void TrimEllipsisPath(const std::u16string& token);
    void TrimTrailingSpaces();
    void AppendEllipsis();

    // Measuring, in world units.
    double CharWidth(std::u16string_view character);
    double MeasureText(std::u16string_view text);
    /// Without trailing white space.
    double MeasureLine(std::u16string_view line);

    // Drawing.
    void InitAlignment();
    Matrix ComputeTextMatrix() const;
    void HoldLines(RectF& box, const Matrix& matrix) const;
    void PlaceBox(RectF& box) const;
    void DrawLine(IGraphics& output, const std::u16string& line, bool trimmed);
    void AddDecorations(std::u16string_view line, double offset, bool trimmed);
    RectF DecorationRect(double thickness, double position, double offset, double length) const;

    bool Horizontal() const { return !m_vertical; }
    bool RightToLeftHorizontal() const { return m_rightToLeft && !m_vertical; }

    ITextFace& m_face;
    const FontData& m_font;
    StringFormatData m_format;
    RectF m_layout;
    std::u16string m_text;
    bool m_valid = true;
    bool m_rightToLeft = false;
    bool m_vertical = false;

    double m_em = 0;
    double m_margin = 0;
    double m_lineSpacing = 0;
    double m_ascent = 0;
    double m_descent = 0;
    double m_available = 0;
    /// Where the text lies as GDI+ measures it; null when GDI+ could not, and the layout rectangle stands in.
    std::optional<RectF> m_box;
    int64_t m_lastLineIndex = 0;
    int64_t m_shownLines = 0;
    int64_t m_trimmedLine = -1;

    std::vector<std::u16string> m_tokens;
    size_t m_cursor = 0;
    std::u16string m_current;
    double m_currentWidth = 0;
    int64_t m_lineCount = 0;
    std::vector<std::u16string> m_lines;
    bool m_justWrapped = false;
    /// No line is wrapped any more: the format forbids it and the last line has been reached.
    bool m_unwrapped = false;

    bool m_plainFlow = false;
    bool m_firstLinePending = false;
    int m_alignment = kNear;
    Point m_decorationPoint;
    std::vector<RectF> m_decorations;
};

}  // namespace PDF::Content::EMFPlus

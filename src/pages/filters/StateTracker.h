#pragma once

#include <array>
#include <bitset>
#include <vector>

#include "base/Geometry.h"
#include "content/NullGraphics.h"
#include "fonts/encodings/CharCode.h"

namespace PDF {
class CPDFDictionary;
class CPDFFont;
}  // namespace PDF

namespace PDF::DOM::Tools {

/// The part of the graphics state that content analysis needs: where things go, and how text is set.
struct DrawingState {
    Matrix ctm;
    CPDFFont* font = nullptr;
    double fontSize = 0;
    double charSpacing = 0;
    double wordSpacing = 0;
    /// Tz divided by 100.
    double horizontalScaling = 1;
    double leading = 0;
    double rise = 0;
};

/// The matrices of the text object being drawn.
struct TextState {
    Matrix textMatrix;
    Matrix lineMatrix;
};

/// One glyph about to be shown, in the text space of the text state: map it with the text matrix, then the
/// current transformation.
struct GlyphBox {
    Rect box;
    /// How far the glyph itself moves the text position, spacing left out.
    Point advance;
    /// The glyph's code in its font; 0 for the box of a form or an image.
    CharCode code = 0;
};

/// What a filter makes of one operator or box.
enum class FilterDecision {
    Replay = 0,  ///< Into the state tracker.
    Skip = 1,
    End = 2,  ///< Skip, and end the walk.
};

/// Decides about each glyph as it is about to be shown.
class IGlyphBoxSink {
public:
    /// End stops the text operator: the glyphs after it are not shown.
    virtual FilterDecision VisitBox(const GlyphBox& box) = 0;

protected:
    ~IGlyphBoxSink() = default;
};

/// Follows the graphics state of replayed operators and lays out the glyphs of text, drawing nothing.
/// Glyph positions come from the fonts' widths, so no font program is read and no Windows call is made.
class StateTracker final : public Content::NullGraphics {
public:
    /// `resources` may be null; `parent` is the state in which the content starts, the initial one if null.
    StateTracker(CPDFDictionary* resources, const DrawingState* parent);

    DrawingState& GetDrawingState() { return m_state; }
    TextState& GetTextState() { return m_text; }
    void SetGlyphSink(IGlyphBoxSink* sink) {
        m_sink = sink;
        m_sinkEnded = false;
    }
    /// Whether the sink has answered End to a glyph since it was set.
    bool SinkEnded() const { return m_sinkEnded; }
    /// Whether the current font writes top to bottom.
    bool IsVertical() const;

    void SaveState() override;
    void RestoreState() override;
    void SetExtGState(std::string_view name) override;
    void ConcatMatrix(const Matrix& matrix) override;
    void BeginText() override;
    void SetFont(std::string_view name, double size) override;
    void SetCharSpacing(double spacing) override { m_state.charSpacing = spacing; }
    void SetLeading(double leading) override { m_state.leading = leading; }
    void SetTextMatrix(const Matrix& matrix) override;
    void SetTextRise(double rise) override { m_state.rise = rise; }
    void SetWordSpacing(double spacing) override { m_state.wordSpacing = spacing; }
    void SetHorizontalScaling(double percent) override { m_state.horizontalScaling = percent / 100; }
    void MoveText(double tx, double ty, Content::TextMove move) override;
    void NextLine() override;
    void ShowTextArray(std::span<const Content::TextArrayItem> items) override;
    void ShowText(std::string_view bytes) override;

private:
    struct FontExtent {
        const CPDFFont* font = nullptr;
        double ascent = 0;
        double descent = 0;
        bool vertical = false;
        /// Whether word spacing widens the code 32: only where that is a one-byte code.
        bool spaceWidens = false;
        /// Whether the encoding's codes are its bytes.
        bool byteCodes = false;
        /// The advances of the one-byte codes met so far in horizontal text: a page shows the same few codes
        /// thousands of times.
        std::bitset<kByteCodeCount> measured;
        std::array<double, kByteCodeCount> advances;
    };

    void ShowCodes(std::string_view bytes);
    /// Moves the text position along the writing direction, by thousandths of the font size.
    void Adjust(double thousandths);
    void Advance(double distance);
    // Those declared inline run for each glyph and are defined in the tracker's own file, beside their callers.
    inline void Advance(double distance, bool vertical);
    inline FontExtent& GetExtent();
    /// The font's advance for the code, in ems.
    inline double GetAdvance(FontExtent& extent, CharCode code);
    /// Hands the glyph to the sink. False when the sink ended the text.
    inline bool ShowGlyph(const GlyphBox& glyph);

    CPDFDictionary* m_extGStates;
    CPDFDictionary* m_fonts;
    DrawingState m_state;
    TextState m_text;
    std::vector<DrawingState> m_saved;
    IGlyphBoxSink* m_sink = nullptr;
    bool m_sinkEnded = false;
    FontExtent m_extent;
};

}  // namespace PDF::DOM::Tools

#pragma once

#include <optional>
#include <span>
#include <vector>

#include "base/ByteReader.h"
#include "fonts/programs/GlyphPath.h"
#include "fonts/programs/WorkBudget.h"

namespace PDF {

enum class CharstringType { Type1 = 1, Type2 = 2 };

/// What a charstring may ask of its font. Charstrings come decrypted; a missing one is no value.
struct ICharstringFont {
    virtual CharstringType GetCharstringType() const = 0;
    virtual std::optional<ByteSpan> GetCharstring(uint16_t glyph) const = 0;
    /// `operand` is the number as the charstring of `glyph` gives it, without a bias.
    virtual std::optional<ByteSpan> GetSubroutine(uint16_t glyph, int operand, bool global) const = 0;
    /// The glyph of that name, or a negative number.
    virtual int FindGlyph(std::string_view name) = 0;
    /// The weights of a multiple-master instance's masters; empty for other fonts.
    virtual std::span<const double> GetWeightVector() const = 0;

protected:
    ~ICharstringFont() = default;
};

/// Draws one glyph from a Type 1 or Type 2 charstring, in glyph space. Hints are counted, not applied.
class CharstringInterpreter {
public:
    CharstringInterpreter(ICharstringFont& font, GlyphPath& path, WorkBudget& budget);

    /// Call once. False when the charstring is damaged or exceeds a limit.
    bool Run(uint16_t glyph);
    /// What hsbw or sbw said; 0 for Type 2.
    double GetWidth() const { return m_width; }

private:
    enum class Operator : uint16_t;
    enum class Flow { Continue, Return, EndGlyph, Fail };

    Flow Interpret(ByteSpan charstring, size_t depth);
    double ReadNumber(uint8_t first, ByteReader& code) const;
    Flow Execute(Operator op, ByteReader& code, size_t depth);
    bool ExecuteHint(Operator op, ByteReader& code);
    bool ExecuteMove(Operator op);
    bool ExecuteSegments(Operator op);
    bool ExecuteFlex(Operator op);

    Flow CallSubr(bool global, size_t depth);
    Flow CallOtherSubr();
    Flow EndFlex(std::span<const double> arguments);
    void Blend(std::vector<double>& arguments) const;
    Flow Seac(double accentBearing);
    bool DrawComponent(double code, Point origin);

    void DrawLines(std::span<const double> operands);
    void DrawCurves(std::span<const double> operands);
    void DrawAlternatingLines(bool horizontal);
    void DrawParallelCurves(bool horizontal);
    void DrawAlternatingCurves(bool horizontal);
    void MoveTo(Point delta);
    void LineTo(Point delta);
    void CurveTo(Point first, Point second, Point third);

    /// The operand `below` places under the top of the stack.
    double Top(size_t below = 0) const { return m_stack[m_stack.size() - 1 - below]; }
    double Pop();

    ICharstringFont& m_font;
    GlyphPath& m_path;
    WorkBudget& m_budget;
    CharstringType m_type;
    uint16_t m_glyph = 0;
    size_t m_componentDepth = 0;

    std::vector<double> m_stack;
    /// What the last callothersubr left for `pop`, the next value at the back.
    std::vector<double> m_otherSubrResults;
    Point m_point;
    double m_sideBearing = 0;
    double m_width = 0;
    size_t m_stemCount = 0;
    bool m_inFlex = false;
    std::vector<Point> m_flexPoints;
};

}  // namespace PDF

#include "fonts/programs/postscript/CharstringInterpreter.h"

#include "base/Checked.h"
#include "base/Limits.h"
#include "fonts/programs/FontBytes.h"
#include "fonts/programs/StandardNames.h"
#include "fonts/programs/postscript/CharstringOperators.h"
#include "fonts/programs/postscript/CompactNumbers.h"

namespace PDF {
namespace {

enum OtherSubr { kEndFlex = 0, kStartFlex = 1, kAddFlexPoint = 2, kFirstBlend = 14, kLastBlend = 18 };

/// A reference point, then the points of two curves.
constexpr size_t kFlexPoints = 7;

}  // namespace

CharstringInterpreter::CharstringInterpreter(ICharstringFont& font, GlyphPath& path, WorkBudget& budget)
    : m_font(font), m_path(path), m_budget(budget), m_type(font.GetCharstringType()) {}

bool CharstringInterpreter::Run(uint16_t glyph) {
    m_glyph = glyph;
    m_path.MoveTo({});
    try {
        const std::optional<ByteSpan> charstring = m_font.GetCharstring(glyph);
        return charstring && Interpret(*charstring, 0) != Flow::Fail;
    } catch (const DataError&) {
        return false;
    }
}

CharstringInterpreter::Flow CharstringInterpreter::Interpret(ByteSpan charstring, size_t depth) {
    using namespace CompactNumbers;
    ByteReader code(charstring);
    while (!code.AtEnd()) {
        if (!m_budget.Spend(1) || m_stack.size() >= limits::kCharstringOperands) return Flow::Fail;
        const uint8_t first = code.U8();
        if (first >= kFirstInteger || (first == kShortInteger && m_type == CharstringType::Type2)) {
            m_stack.push_back(ReadNumber(first, code));
            continue;
        }
        const Flow flow = Execute(static_cast<Operator>(ReadOperator(first, code)), code, depth);
        if (flow != Flow::Continue) return flow == Flow::Return ? Flow::Continue : flow;
    }
    return Flow::Continue;
}

double CharstringInterpreter::ReadNumber(uint8_t first, ByteReader& code) const {
    if (first <= CompactNumbers::kLastInteger) return CompactNumbers::ReadInteger(first, code);
    return code.I32() / (m_type == CharstringType::Type2 ? FontBytes::kFixedOne : 1);
}

double CharstringInterpreter::Pop() {
    if (m_stack.empty()) throw DataError("charstring operand missing");
    const double top = Top();
    m_stack.pop_back();
    return top;
}

CharstringInterpreter::Flow CharstringInterpreter::Execute(Operator op, ByteReader& code, size_t depth) {
    constexpr size_t kSeacOperands = 4;
    switch (op) {
        case Operator::CallSubr: return CallSubr(false, depth);
        case Operator::CallGSubr: return CallSubr(true, depth);
        case Operator::Return: return depth > 0 ? Flow::Return : Flow::Fail;
        case Operator::CallOtherSubr: return CallOtherSubr();
        case Operator::EndChar:
            return m_type == CharstringType::Type2 && m_stack.size() >= kSeacOperands ? Seac(0) : Flow::EndGlyph;
        case Operator::Seac: return m_stack.size() > kSeacOperands ? Seac(Top(kSeacOperands)) : Flow::Fail;
        case Operator::Pop:
            if (!m_otherSubrResults.empty()) {
                m_stack.push_back(m_otherSubrResults.back());
                m_otherSubrResults.pop_back();
            }
            return Flow::Continue;
        case Operator::Div:
            if (m_stack.size() >= 2) {
                const double divisor = Pop();
                const double dividend = Pop();
                if (divisor != 0) m_stack.push_back(dividend / divisor);
            }
            return Flow::Continue;
        default:
            // The operators that may come first read from the top, so a Type 2 width goes unnoticed.
            const bool known = ExecuteSegments(op) || ExecuteMove(op) || ExecuteHint(op, code) || ExecuteFlex(op);
            m_stack.clear();
            return known ? Flow::Continue : Flow::Fail;
    }
}

bool CharstringInterpreter::ExecuteHint(Operator op, ByteReader& code) {
    switch (op) {
        case Operator::HStem:
        case Operator::VStem:
        case Operator::HStem3:
        case Operator::VStem3:
        case Operator::HStemHm:
        case Operator::VStemHm: m_stemCount += m_stack.size() / 2; return true;
        case Operator::HintMask:
        case Operator::CntrMask:
            m_stemCount += m_stack.size() / 2;
            code.Skip(std::min((m_stemCount + 7) / 8, code.Remaining()));
            return true;
        default: return op == Operator::DotSection;
    }
}

CharstringInterpreter::Flow CharstringInterpreter::CallSubr(bool global, size_t depth) {
    const std::optional<ByteSpan> subroutine = m_font.GetSubroutine(m_glyph, SaturatedCast<int>(Pop()), global);
    if (!subroutine || depth >= limits::kCharstringCallDepth) return Flow::Fail;
    return Interpret(*subroutine, depth + 1);
}

CharstringInterpreter::Flow CharstringInterpreter::CallOtherSubr() {
    const int number = SaturatedCast<int>(Pop());
    const size_t wanted = SaturatedCast<size_t>(Pop());
    const size_t count = std::min(wanted, m_stack.size());
    std::vector<double> arguments(m_stack.end() - static_cast<ptrdiff_t>(count), m_stack.end());
    m_stack.resize(m_stack.size() - count);

    switch (number) {
        case kEndFlex: return EndFlex(arguments);
        case kStartFlex:
            m_inFlex = true;
            m_flexPoints.clear();
            break;
        case kAddFlexPoint: m_flexPoints.push_back(m_point); break;
        default:
            if (number >= kFirstBlend && number <= kLastBlend) Blend(arguments);
            break;
    }
    // What is not understood comes back as it went in, which for hint replacement is the subroutine to call.
    m_otherSubrResults.assign(arguments.rbegin(), arguments.rend());
    return Flow::Continue;
}

CharstringInterpreter::Flow CharstringInterpreter::EndFlex(std::span<const double> arguments) {
    if (!m_inFlex || m_flexPoints.size() < kFlexPoints) return Flow::Fail;
    m_inFlex = false;
    const auto points = std::span(m_flexPoints).last(kFlexPoints);
    m_path.CurveTo(points[1], points[2], points[3]);
    m_path.CurveTo(points[4], points[5], points[6]);
    // The arguments are the flex depth and the end point, which setcurrentpoint takes next.
    const Point end = arguments.size() == 3 ? Point{arguments[1], arguments[2]} : m_point;
    m_otherSubrResults = {end.y, end.x};
    return Flow::Continue;
}

/// The arguments are the first master's values, then for each of them the other masters' differences.
void CharstringInterpreter::Blend(std::vector<double>& arguments) const {
    const std::span<const double> weights = m_font.GetWeightVector();
    if (weights.empty()) return;
    const size_t count = arguments.size() / weights.size();
    size_t difference = count;
    for (size_t value = 0; value < count; ++value) {
        for (const double weight : weights.subspan(1))
            arguments[value] += arguments[difference++] * weight;
    }
    arguments.resize(count);
}

/// The top operands are the accent's offset and the standard codes of the base and the accent.
CharstringInterpreter::Flow CharstringInterpreter::Seac(double accentBearing) {
    const Point accentOrigin{m_sideBearing + Top(3) - accentBearing, Top(2)};
    return DrawComponent(Top(1), {}) && DrawComponent(Top(0), accentOrigin) ? Flow::EndGlyph : Flow::Fail;
}

bool CharstringInterpreter::DrawComponent(double code, Point origin) {
    const std::string_view name = GetStandardEncodingName(SaturatedCast<uint8_t>(code));
    if (name.empty() || m_componentDepth >= limits::kAccentDepth) return false;
    const int glyph = m_font.FindGlyph(name);
    if (glyph < 0) return true;
    GlyphPath component;
    CharstringInterpreter interpreter(m_font, component, m_budget);
    interpreter.m_componentDepth = m_componentDepth + 1;
    if (!interpreter.Run(static_cast<uint16_t>(glyph))) return false;
    component.Play(m_path, Matrix::Translation(origin.x, origin.y));
    return true;
}

}  // namespace PDF

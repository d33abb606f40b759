#include <cmath>

#include "fonts/programs/postscript/CharstringOperators.h"

// An operator that lacks operands draws as much as those it has describe.

namespace PDF {
namespace {

constexpr size_t kLineOperands = 2;
constexpr size_t kCurveOperands = 6;
/// Of a curve whose two tangents follow the axes.
constexpr size_t kShortCurveOperands = 4;

Point Along(bool horizontal, double distance, double aside = 0) {
    return horizontal ? Point{distance, aside} : Point{aside, distance};
}

}  // namespace

bool CharstringInterpreter::ExecuteMove(Operator op) {
    const size_t count = m_stack.size();
    switch (op) {
        case Operator::RMoveTo:
            if (count >= 2) MoveTo({Top(1), Top()});
            return true;
        case Operator::HMoveTo:
        case Operator::VMoveTo:
            if (count >= 1) MoveTo(Along(op == Operator::HMoveTo, Top()));
            return true;
        case Operator::HSbw:
        case Operator::Sbw:
            if (const bool hasY = op == Operator::Sbw; count >= (hasY ? 4U : 2U)) {
                m_point = hasY ? Point{Top(3), Top(2)} : Point{Top(1), 0};
                m_sideBearing = m_point.x;
                m_width = Top(hasY ? 1 : 0);
                m_path.MoveTo(m_point);
            }
            return true;
        case Operator::SetCurrentPoint:
            if (count >= 2) m_point = {Top(1), Top()};
            return true;
        case Operator::ClosePath: m_path.ClosePath(); return true;
        default: return false;
    }
}

bool CharstringInterpreter::ExecuteSegments(Operator op) {
    const std::span<const double> operands = m_stack;
    switch (op) {
        case Operator::RLineTo: DrawLines(operands); return true;
        case Operator::RRCurveTo: DrawCurves(operands); return true;
        case Operator::HLineTo:
        case Operator::VLineTo: DrawAlternatingLines(op == Operator::HLineTo); return true;
        case Operator::HHCurveTo:
        case Operator::VVCurveTo: DrawParallelCurves(op == Operator::HHCurveTo); return true;
        case Operator::HVCurveTo:
        case Operator::VHCurveTo: DrawAlternatingCurves(op == Operator::HVCurveTo); return true;
        case Operator::RCurveLine:
            if (operands.size() >= kLineOperands) {
                DrawCurves(operands.first(operands.size() - kLineOperands));
                DrawLines(operands.last(kLineOperands));
            }
            return true;
        case Operator::RLineCurve:
            if (operands.size() >= kCurveOperands) {
                DrawLines(operands.first(operands.size() - kCurveOperands));
                DrawCurves(operands.last(kCurveOperands));
            }
            return true;
        default: return false;
    }
}

/// A flex is always drawn as its two curves, however shallow.
bool CharstringInterpreter::ExecuteFlex(Operator op) {
    const std::span<const double> s = m_stack;
    switch (op) {
        case Operator::Flex:
            if (s.size() > 2 * kCurveOperands) DrawCurves(s.first(2 * kCurveOperands));
            return true;
        case Operator::HFlex:
            if (s.size() >= 7) {
                CurveTo({s[0], 0}, {s[1], s[2]}, {s[3], 0});
                CurveTo({s[4], 0}, {s[5], -s[2]}, {s[6], 0});
            }
            return true;
        case Operator::HFlex1:
            if (s.size() >= 9) {
                CurveTo({s[0], s[1]}, {s[2], s[3]}, {s[4], 0});
                CurveTo({s[5], 0}, {s[6], s[7]}, {s[8], -(s[1] + s[3] + s[7])});
            }
            return true;
        case Operator::Flex1:
            if (s.size() >= 11) {
                const Point run{s[0] + s[2] + s[4] + s[6] + s[8], s[1] + s[3] + s[5] + s[7] + s[9]};
                const bool horizontal = std::abs(run.x) > std::abs(run.y);
                DrawCurves(s.first(kCurveOperands));
                CurveTo({s[6], s[7]}, {s[8], s[9]}, Along(horizontal, s[10], horizontal ? -run.y : -run.x));
            }
            return true;
        default: return false;
    }
}

void CharstringInterpreter::DrawLines(std::span<const double> operands) {
    for (auto s = operands; s.size() >= kLineOperands; s = s.subspan(kLineOperands))
        LineTo({s[0], s[1]});
}

void CharstringInterpreter::DrawCurves(std::span<const double> operands) {
    for (auto s = operands; s.size() >= kCurveOperands; s = s.subspan(kCurveOperands))
        CurveTo({s[0], s[1]}, {s[2], s[3]}, {s[4], s[5]});
}

void CharstringInterpreter::DrawAlternatingLines(bool horizontal) {
    for (const double distance : m_stack) {
        LineTo(Along(horizontal, distance));
        horizontal = !horizontal;
    }
}

/// An odd first operand tilts the first tangent.
void CharstringInterpreter::DrawParallelCurves(bool horizontal) {
    std::span<const double> s = m_stack;
    double tilt = s.size() % 2 != 0 ? s.front() : 0;
    for (s = s.subspan(s.size() % 2); s.size() >= kShortCurveOperands; s = s.subspan(kShortCurveOperands)) {
        CurveTo(Along(horizontal, s[0], tilt), {s[1], s[2]}, Along(horizontal, s[3]));
        tilt = 0;
    }
}

/// An odd last operand tilts the last tangent.
void CharstringInterpreter::DrawAlternatingCurves(bool horizontal) {
    for (std::span<const double> s = m_stack; s.size() >= kShortCurveOperands; s = s.subspan(kShortCurveOperands)) {
        const double tilt = s.size() == kShortCurveOperands + 1 ? s.back() : 0;
        CurveTo(Along(horizontal, s[0]), {s[1], s[2]}, Along(!horizontal, s[3], tilt));
        horizontal = !horizontal;
    }
}

void CharstringInterpreter::MoveTo(Point delta) {
    m_point = m_point + delta;
    if (!m_inFlex) m_path.MoveTo(m_point);
}

void CharstringInterpreter::LineTo(Point delta) {
    m_point = m_point + delta;
    m_path.LineTo(m_point);
}

void CharstringInterpreter::CurveTo(Point first, Point second, Point third) {
    const Point control1 = m_point + first;
    const Point control2 = control1 + second;
    m_point = control2 + third;
    m_path.CurveTo(control1, control2, m_point);
}

}  // namespace PDF

/*
 * Builds, for each drawing call, a temporary operator from the arguments and hands it to Record,
 * which a derived class supplies. Calls that stand for two operators, such as fill and stroke
 * colors or the two fill rules, go through RecordEither. Nothing is checked, reordered or merged
 * here, so the operators come out exactly in the order of the calls.
 */
#include "content/OperatorRecorder.h"

#include "content/Operators.h"

namespace PDF::Content {

// Both classes must be constructible from the operands of Chosen. That parameter is not deduced,
// which lets callers pass a braced list: SetRGBColor(1, 0, 0, Paint::Fill) records rg with 1, 0,
// 0, and with Paint::Stroke the same numbers go into RG.
template <class Chosen, class Other>
void OperatorRecorder::RecordEither(bool choice, const typename Chosen::OperandsType& operands) {
    // Returning here keeps the second Record from running, so one call gives exactly one operator.
    if (choice) return Record(Chosen(operands));
    Record(Other(operands));
}

void OperatorRecorder::SaveState() {
    Record(Op::q());
}

void OperatorRecorder::RestoreState() {
    Record(Op::Q());
}

// The lowercase keyword is the fill variant and the uppercase one the stroke variant, as in the
// other color calls. Any paint other than Fill counts as stroke.
void OperatorRecorder::SetColorSpace(std::string_view name, Paint paint) {
    RecordEither<Op::cs, Op::CS>(paint == Paint::Fill, {name});
}

// Takes the pattern apart into array and phase, the order in which the d operator writes them.
void OperatorRecorder::SetDash(const DashPattern& dash) {
    Record(Op::d({dash.array, dash.phase}));
}

void OperatorRecorder::SetGray(double gray, Paint paint) {
    RecordEither<Op::g, Op::G>(paint == Paint::Fill, {gray});
}

void OperatorRecorder::SetExtGState(std::string_view name) {
    Record(Op::gs({name}));
}

void OperatorRecorder::SetFlatness(double flatness) {
    Record(Op::i({flatness}));
}

// The lowercase j is the join and the uppercase J the cap; the two take the same operand type, so
// a mix-up would still compile.
void OperatorRecorder::SetLineJoin(int32_t join) {
    Record(Op::j({join}));
}

void OperatorRecorder::SetLineCap(int32_t cap) {
    Record(Op::J({cap}));
}

void OperatorRecorder::SetCMYKColor(double c, double m, double y, double k, Paint paint) {
    RecordEither<Op::k, Op::K>(paint == Paint::Fill, {c, m, y, k});
}

void OperatorRecorder::SetRGBColor(double r, double g, double b, Paint paint) {
    RecordEither<Op::rg, Op::RG>(paint == Paint::Fill, {r, g, b});
}

void OperatorRecorder::SetMiterLimit(double limit) {
    Record(Op::M({limit}));
}

void OperatorRecorder::SetRenderingIntent(std::string_view name) {
    Record(Op::ri({name}));
}

void OperatorRecorder::SetColor(Components components, Paint paint) {
    RecordEither<Op::sc, Op::SC>(paint == Paint::Fill, {components});
}

// The pattern name and the components travel together; a color may have either or both.
void OperatorRecorder::SetColorN(std::string_view pattern, Components components, Paint paint) {
    RecordEither<Op::scn, Op::SCN>(paint == Paint::Fill, {pattern, components});
}

void OperatorRecorder::SetLineWidth(double width) {
    Record(Op::w({width}));
}

// Even-odd picks the starred operator, whose class name ends in _a because a star cannot be part
// of a C++ name. The empty braces stand for no operands.
void OperatorRecorder::Clip(FillRule rule) {
    RecordEither<Op::W_a, Op::W>(rule == FillRule::EvenOdd, {});
}

// The operator table gives F the same call as f, so that call is recorded as f, never as F.
void OperatorRecorder::Fill(FillRule rule) {
    RecordEither<Op::f_a, Op::f>(rule == FillRule::EvenOdd, {});
}

void OperatorRecorder::Stroke() {
    Record(Op::S());
}

// Lowercase s closes the path before stroking, uppercase S does not. The b and B families differ
// in the same way.
void OperatorRecorder::CloseStroke() {
    Record(Op::s());
}

void OperatorRecorder::FillStroke(FillRule rule) {
    RecordEither<Op::B_a, Op::B>(rule == FillRule::EvenOdd, {});
}

void OperatorRecorder::CloseFillStroke(FillRule rule) {
    RecordEither<Op::b_a, Op::b>(rule == FillRule::EvenOdd, {});
}

void OperatorRecorder::EndPath() {
    Record(Op::n());
}

void OperatorRecorder::ClosePath() {
    Record(Op::h());
}

void OperatorRecorder::PaintShading(std::string_view name) {
    Record(Op::sh({name}));
}

// With v the current point serves as the first control point; with y the end point serves as the
// second. Both take two points, so only the form tells them apart.
void OperatorRecorder::CurveToV(double x1, double y1, double x2, double y2, CurveForm form) {
    RecordEither<Op::v, Op::y>(form == CurveForm::V, {x1, y1, x2, y2});
}

void OperatorRecorder::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    Record(Op::c({x1, y1, x2, y2, x3, y3}));
}

void OperatorRecorder::LineTo(double x, double y) {
    Record(Op::l({x, y}));
}

void OperatorRecorder::MoveTo(double x, double y) {
    Record(Op::m({x, y}));
}

void OperatorRecorder::Rectangle(double x, double y, double width, double height) {
    Record(Op::re({x, y, width, height}));
}

void OperatorRecorder::ConcatMatrix(const Matrix& matrix) {
    Record(Op::cm({matrix}));
}

void OperatorRecorder::PaintXObject(std::string_view name) {
    Record(Op::Do({name}));
}

// Covers the whole image, with dictionary and data, in one BI operator; there are no separate
// calls for ID and EI.
void OperatorRecorder::InlineImage(const InlineImageData& image) {
    Record(Op::BI({image}));
}

void OperatorRecorder::BeginText() {
    Record(Op::BT());
}

void OperatorRecorder::EndText() {
    Record(Op::ET());
}

void OperatorRecorder::SetFont(std::string_view name, double size) {
    Record(Op::Tf({name, size}));
}

// The six numbers keep the order of the d1 operands: the width vector, then the lower left and the
// upper right corner.
void OperatorRecorder::SetGlyphWidthAndBox(double wx, double wy, double llx, double lly, double urx, double ury) {
    Record(Op::d1({wx, wy, llx, lly, urx, ury}));
}

void OperatorRecorder::SetGlyphWidth(double wx, double wy) {
    Record(Op::d0({wx, wy}));
}

void OperatorRecorder::SetCharSpacing(double spacing) {
    Record(Op::Tc({spacing}));
}

void OperatorRecorder::SetLeading(double leading) {
    Record(Op::TL({leading}));
}

void OperatorRecorder::SetTextMatrix(const Matrix& matrix) {
    Record(Op::Tm({matrix}));
}

void OperatorRecorder::SetTextRenderMode(int32_t mode) {
    Record(Op::Tr({mode}));
}

void OperatorRecorder::SetTextRise(double rise) {
    Record(Op::Ts({rise}));
}

void OperatorRecorder::SetWordSpacing(double spacing) {
    Record(Op::Tw({spacing}));
}

void OperatorRecorder::SetHorizontalScaling(double percent) {
    Record(Op::Tz({percent}));
}

// TD also sets the leading, to the negative of ty, while Td leaves it alone. MoveText(0, -12,
// TextMove::SetLeading) thus records a TD that makes the leading 12.
void OperatorRecorder::MoveText(double tx, double ty, TextMove move) {
    RecordEither<Op::TD, Op::Td>(move == TextMove::SetLeading, {tx, ty});
}

void OperatorRecorder::NextLine() {
    Record(Op::T_a());
}

// The items are only viewed, not copied, so they need to live no longer than the call.
void OperatorRecorder::ShowTextArray(std::span<const TextArrayItem> items) {
    Record(Op::TJ({items}));
}

void OperatorRecorder::ShowText(std::string_view bytes) {
    Record(Op::Tj({bytes}));
}

// q_2 is the class of the double quote operator, and q_1 below that of the single quote. Neither
// has to do with q, which saves the state.
void OperatorRecorder::NextLineShowTextSpaced(std::string_view bytes, double wordSpacing, double charSpacing) {
    Record(Op::q_2({bytes, wordSpacing, charSpacing}));
}

void OperatorRecorder::NextLineShowText(std::string_view bytes) {
    Record(Op::q_1({bytes}));
}

void OperatorRecorder::BeginCompatibility() {
    Record(Op::BX());
}

void OperatorRecorder::EndCompatibility() {
    Record(Op::EX());
}

// BDC carries properties and BMC only a tag; DP and MP differ in the same way for a single point.
void OperatorRecorder::BeginMarkedContentProps(std::string_view tag, const Properties& properties) {
    Record(Op::BDC({tag, properties}));
}

void OperatorRecorder::BeginMarkedContent(std::string_view tag) {
    Record(Op::BMC({tag}));
}

void OperatorRecorder::MarkedContentPointProps(std::string_view tag, const Properties& properties) {
    Record(Op::DP({tag, properties}));
}

void OperatorRecorder::MarkedContentPoint(std::string_view tag) {
    Record(Op::MP({tag}));
}

void OperatorRecorder::EndMarkedContent() {
    Record(Op::EMC());
}

}  // namespace PDF::Content

/*
 * Counts the glyphs of a drawable and its forms, and either reports them in runs or replaces a
 * range of them. Visit chooses what the walk replays; replaying a text operator brings each of its
 * glyphs to VisitBox, which starts, extends or closes a run. A run stays pending until the next
 * text operator, a break or the end of the walk, because the break reported with it depends on
 * what follows. Gaps are measured from the end of an earlier glyph, so the position must be
 * refreshed before Flush and the glyph counted after it.
 */
#include "pages/filters/TextFilter.h"

#include <algorithm>
#include <cmath>

#include "base/Limits.h"
#include "content/OperatorText.h"
#include "content/Operators.h"
#include "fonts/Font.h"
#include "pages/ContentLease.h"
#include "pages/StreamDrawable.h"

namespace PDF::DOM::Tools {
namespace {

using Content::OpType;

/// A gap of 0.12 of the font size along the line separates words: a quarter would join the words of tight justified
/// lines, whose spaces are narrower than that. A gap of 0.9 across the line separates lines.
constexpr double kWordGap = 0.12;
constexpr double kLineGap = 0.9;

/// The operators that change what the tracker follows for text.
constexpr Content::OpTypeSet kTextStateOperators = {OpType::BT, OpType::cm, OpType::ET, OpType::q,  OpType::Q,
                                                    OpType::Tc, OpType::Td, OpType::TD, OpType::Tf, OpType::TL,
                                                    OpType::Tm, OpType::Ts, OpType::Tw, OpType::Tz, OpType::gs};

// The signed distance from one point to the other along a unit vector; negative means behind.
double Along(Point from, Point to, Point direction) {
    const Point d = to - from;
    return d.x * direction.x + d.y * direction.y;
}

}  // namespace

CPDFEnumTextFilter::CPDFEnumTextFilter(IPDFDrawable& drawable, const DrawingState* parent)
    : m_root(drawable), m_rootState(parent) {}

uint32_t CPDFEnumTextFilter::Enumerate(IPDFEnumTextCallback& callback, uint32_t first, uint32_t end, bool geometry,
                                       bool merge) {
    // The counters start at zero only on construction, so an object serves one pass.
    m_callback = &callback;
    m_first = first;
    m_end = end;
    m_geometry = geometry;
    m_merge = merge;
    Walk(m_root, m_rootState);
    // The last run has no successor to flush it, including a run cut off by `end`. After a
    // callback has answered false, nothing more may be reported.
    if (!m_stopped) Flush(true);
    return m_counter;
}

ReplaceStatus CPDFEnumTextFilter::Replace(uint32_t first, uint32_t end, std::wstring_view text) {
    // No callback is set, so Flush reports nothing. The status stays NotFound unless ReplaceAt
    // finds the range within one operator; an empty range ends the walk before that.
    m_replace = true;
    m_first = first;
    m_end = end;
    m_replacement = text;
    Walk(m_root, m_rootState);
    return m_status;
}

bool CPDFEnumTextFilter::Walk(IPDFDrawable& drawable, const DrawingState* parent) {
    // The root takes the extra level. A form left out answers true, so its glyphs are not counted
    // but the walk goes on.
    NestingGuard nesting(m_forms, &drawable, limits::kFormDepth + 1);
    if (!nesting || m_walked++ > limits::kFormsEntered) return true;
    CPDFFilter walk(drawable, parent);
    CPDFFilter* const outer = std::exchange(m_walk, &walk);
    Content::OpContentStream* const outerStream = m_stream;
    bool finished = true;
    // Replacing changes an operator, so it works on the loaded content and keeps its stream for
    // ReplaceAt. Reading needs the content only until the end of the walk, as the lease's scope
    // shows.
    if (m_replace) {
        Content::Page& content = drawable.GetLoadedContent();
        m_stream = &content.GetContentStream();
        finished = walk.Run(content.GetOperatorList(), *this);
    } else {
        const ContentLease content(drawable);
        finished = walk.Run(content->GetOperatorList(), *this);
    }
    // After a form, the walk and the stream must again be those of the content that painted it.
    m_walk = outer;
    m_stream = outerStream;
    return finished;
}

FilterDecision CPDFEnumTextFilter::Visit(Content::IOperator& op) {
    const OpType type = op.GetType();
    if (const auto* paint = op.As<Content::Op::Do>()) {
        m_lineOperator = false;
        return EnterForm(paint->name);
    }
    if (Content::kTextShowingOperators.Contains(type)) {
        // The flag describes the way from the pending run to this operator, so it is set before
        // StartText flushes that run and cleared afterwards. T* followed directly by Tj reports
        // LineOperator; with a Td between them it does not.
        if (type == OpType::q_1 || type == OpType::q_2) m_lineOperator = true;
        if (!StartText(op)) return FilterDecision::End;
        m_lineOperator = false;
        return FilterDecision::Replay;
    }
    if (type == OpType::T_a) {
        m_lineOperator = true;
        return FilterDecision::Replay;
    }
    m_lineOperator = false;
    return kTextStateOperators.Contains(type) ? FilterDecision::Replay : FilterDecision::Skip;
}

FilterDecision CPDFEnumTextFilter::EnterForm(std::string_view name) {
    CPDFStream* const form = m_walk->FindXObject(name);
    // Once the last glyph asked for is counted, forms need not be entered.
    if (!IsForm(form) || m_counter >= m_end) return FilterDecision::Skip;
    DrawingState state = m_walk->GetDrawingState();
    state.ctm = *m_walk->GetFormMatrix(name) * state.ctm;
    return Walk(StreamDrawable::Of(*form), &state) ? FilterDecision::Skip : FilterDecision::End;
}

bool CPDFEnumTextFilter::StartText(Content::IOperator& op) {
    // Flush measures the gap to this position. The operator is not replayed yet, so the line move
    // of ' and " is not in it, and only m_lineOperator tells of that move.
    m_toUser = m_walk->GetTextToUser();
    if (!Flush(false)) return false;
    m_operator = &op;
    // Only after Flush, since the pending run's text lies in m_text.
    ResetText(op);
    m_skipped = 0;
    m_runText = 0;
    m_newOperator = true;
    m_vertical = m_walk->IsVertical();
    const DrawingState& state = m_walk->GetDrawingState();
    // A negative size or scaling mirrors the glyphs, but the gap limits need a positive size.
    m_operatorGlyphSize = std::abs(state.fontSize * (m_vertical ? 1 : state.horizontalScaling));
    m_toUser = m_walk->GetTextToUser();
    const double length = std::hypot(m_toUser.a, m_toUser.b);
    // The image of the text space's x axis. A matrix that flattens it keeps the direction of the
    // operator before.
    if (length > 0) m_direction = {m_toUser.a / length, m_toUser.b / length};
    return true;
}

void CPDFEnumTextFilter::ResetText(const Content::IOperator& op) {
    m_text.clear();
    m_encoding = nullptr;
    if (m_replace) {
        // Replacing counts one character for each glyph, as the operator's text is set.
        m_text = Content::GetOperatorText(op, m_walk->GetDrawingState().font);
        return;
    }
    // The text of each glyph is added as the tracker lays the glyph out, which reads the same codes in the same
    // order.
    if (CPDFFont* const font = m_walk->GetDrawingState().font) m_encoding = &font->GetEncoding();
}

// DecodeGlyph, CountGlyph, MeasureGap, GetBreaks and Flush run for every glyph that VisitBox sees: they are forced
// inline there rather than left to the compiler's judgement of their size.
[[gnu::always_inline]] inline void CPDFEnumTextFilter::DecodeGlyph(CharCode code) {
    m_glyphShowsCharacter = m_codeTexts.Append(*m_encoding, code, m_text);
}

FilterDecision CPDFEnumTextFilter::VisitBox(const GlyphBox& glyph) {
    if (m_counter >= m_end) return FilterDecision::End;
    m_toUser = m_walk->GetTextToUser();
    if (m_counter < m_first) {
        // Glyphs before the range are still decoded, because CountGlyph must know whether they
        // show a character.
        if (m_encoding) DecodeGlyph(glyph.code);
        // The text of a glyph passed over belongs to no run.
        m_runText = m_text.size();
        ++m_skipped;
        CountGlyph(glyph);
        return FilterDecision::Skip;
    }
    if (m_replace) return ReplaceAt();

    Content::Quad quad;
    if (m_geometry) {
        quad = MapGlyph(glyph);
        // A glyph that starts inside the run, as after kerning, has its near side moved to the
        // run's end: with the run ending at 50, a box from 48 to 55 becomes 50 to 55.
        if (m_pending && !m_newOperator && !m_vertical && Along(m_run.p1, quad.p0, m_direction) < 0) {
            quad.p0 = m_run.p1;
            quad.p3 = m_run.p2;
        }
    }
    // Vertical text gets a run for each glyph even when merging. After a new operator the run
    // before is already flushed, so the Flush below then does nothing.
    const bool newRun = m_newOperator || !m_merge || m_vertical || GetBreaks(MeasureGap()) != TextBreak::None;
    if (newRun) {
        if (!Flush(false)) return FilterDecision::End;
        if (m_geometry) m_run = quad;
    } else if (m_geometry) {
        if (Along(m_run.p0, quad.p0, m_direction) < 0) {
            m_run.p0 = quad.p0;
            m_run.p3 = quad.p3;
        }
        // The far side only grows: a glyph ending at 48 leaves a run that reaches 50 as it is.
        if (Along(m_run.p1, quad.p1, m_direction) > 0) {
            m_run.p1 = quad.p1;
            m_run.p2 = quad.p2;
        }
    }
    // The glyph's text is added once the run before it has been reported: a run's text lasts to the end of m_text.
    if (m_encoding) DecodeGlyph(glyph.code);
    m_pending = true;
    m_newOperator = false;
    // Last, because the gap above is measured from the glyph counted before this one.
    CountGlyph(glyph);
    return FilterDecision::Skip;
}

FilterDecision CPDFEnumTextFilter::ReplaceAt() {
    const size_t count = m_end - m_first;
    // The first test keeps the subtraction from wrapping. In "Hello" with two glyphs skipped, a
    // range of two gives "He", the replacement and "o"; a range of four runs past the operator and
    // leaves the status at NotFound.
    if (m_skipped <= m_text.size() && m_text.size() - m_skipped >= count) {
        std::wstring text = m_text.substr(0, m_skipped);
        text += m_replacement;
        text += m_text.substr(m_skipped + count);
        const bool replaced =
            Content::ReplaceOperatorText(m_walk->GetDrawingState().font, *m_operator, text, *m_stream);
        m_status = replaced ? ReplaceStatus::Replaced : ReplaceStatus::CannotEncode;
    }
    return FilterDecision::End;
}

[[gnu::always_inline]] inline void CPDFEnumTextFilter::CountGlyph(const GlyphBox& glyph) {
    // Nothing is decoded glyph by glyph when replacing, so each glyph then counts as showing a
    // character.
    const bool shows = m_replace || m_glyphShowsCharacter;
    ++m_counter;
    if (!shows && m_endShowsCharacter) return;
    m_endShowsCharacter = shows;
    // The advance leaves spacing out, so wide character spacing appears as a gap and can separate
    // words.
    m_glyphEnd = Matrix::Translation(glyph.advance.x, glyph.advance.y) * m_toUser;
    m_glyphSize = m_operatorGlyphSize;
}

Content::Quad CPDFEnumTextFilter::MapGlyph(const GlyphBox& glyph) {
    const auto corners = MapCorners(glyph.box, m_toUser);
    // An affine map keeps the box a parallelogram, so the corner opposite the first follows from
    // the other three.
    return {corners[0], corners[1], corners[1] + corners[3] - corners[0], corners[3]};
}

[[gnu::always_inline]] inline CPDFEnumTextFilter::Gap CPDFEnumTextFilter::MeasureGap() {
    // Without an earlier glyph, or with a matrix that has no inverse, the gap is zero.
    const std::optional<Matrix> fromEnd = m_glyphEnd ? m_glyphEndInverter.Invert(*m_glyphEnd) : std::nullopt;
    if (!fromEnd) return {};
    // Measured in the text space of the earlier glyph, so the limits hold whatever the page's
    // scale or rotation.
    const Point next = fromEnd->Apply(m_toUser.Apply(Point{}));
    // Vertical text runs towards negative y, so forward is -y there.
    return m_vertical ? Gap{-next.y, next.x} : Gap{next.x, next.y};
}

[[gnu::always_inline]] inline TextBreak CPDFEnumTextFilter::GetBreaks(const Gap& gap) const {
    TextBreak breaks = TextBreak::None;
    const double word = m_glyphSize * kWordGap;
    const bool newLine = std::abs(gap.across) > m_glyphSize * kLineGap;
    if (newLine) breaks |= TextBreak::Line;
    if (gap.along >= word || (!newLine && gap.along <= -word)) breaks |= TextBreak::Word;
    return breaks;
}

[[gnu::always_inline]] inline bool CPDFEnumTextFilter::Flush(bool last) {
    if (!m_pending || !m_callback) return true;
    const size_t start = m_runText;
    const size_t length = m_text.size() - start;
    TextBreak breaks = m_lineOperator ? TextBreak::LineOperator : TextBreak::None;
    // After the last run no text follows, so there is no gap to measure.
    if (!last) breaks |= GetBreaks(MeasureGap());
    // A space that the text shows already separates the word.
    if (length != 0 && m_text.back() == L' ') breaks &= ~TextBreak::Word;
    // The next run's text starts where this one's ends.
    m_runText = m_text.size();
    m_pending = false;
    const bool goOn = m_callback->OnText(length != 0 ? m_text.data() + start : nullptr, length,
                                         m_geometry ? &m_run : nullptr, breaks);
    m_stopped = !goOn;
    return goOn;
}

}  // namespace PDF::DOM::Tools

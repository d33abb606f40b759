/*
 * Keeps the drawing state and the text matrices up to date as operators are replayed, and lays
 * text out glyph by glyph. Both text-showing calls end in ShowCodes, which splits the string into
 * codes, offers each glyph's box to the sink and then moves the text matrix past it. Once the sink
 * answers End, the rest of the string or array is dropped. Font measurements are kept for one font
 * at a time.
 */
#include "pages/filters/StateTracker.h"

#include "fonts/Font.h"
#include "objects/Array.h"

namespace PDF::DOM::Tools {
namespace {

constexpr double kThousandths = 1000;
/// The code that word spacing widens, where a code has one byte.
constexpr CharCode kSpaceCode = 0x20;

}  // namespace

StateTracker::StateTracker(CPDFDictionary* resources, const DrawingState* parent)
    : m_extGStates(resources ? resources->GetDictionary("ExtGState") : nullptr),
      m_fonts(resources ? resources->GetDictionary("Font") : nullptr) {
    if (parent) m_state = *parent;
}

bool StateTracker::IsVertical() const {
    return m_state.font && m_state.font->GetWritingMode() == 1;
}

void StateTracker::SaveState() {
    // Only the drawing state is saved: the text and line matrices are left as they are by q and Q.
    m_saved.push_back(m_state);
}

void StateTracker::RestoreState() {
    // A Q without its q leaves the state unchanged.
    if (m_saved.empty()) return;
    m_state = m_saved.back();
    m_saved.pop_back();
}

void StateTracker::SetExtGState(std::string_view name) {
    const CPDFDictionary* parameters = m_extGStates ? m_extGStates->GetDictionary(name) : nullptr;
    const CPDFArray* fontAndSize = parameters ? parameters->GetArray("Font") : nullptr;
    if (!fontAndSize) return;
    // An entry that is no font changes neither font nor size; a missing size keeps the current
    // one.
    if (CPDFFont* font = fontAndSize->GetAs<CPDFFont>(0)) {
        m_state.font = font;
        m_state.fontSize = fontAndSize->GetNumberOr(1, m_state.fontSize);
    }
}

void StateTracker::ConcatMatrix(const Matrix& matrix) {
    m_state.ctm = matrix * m_state.ctm;
}

void StateTracker::BeginText() {
    m_text = {};
}

void StateTracker::SetFont(std::string_view name, double size) {
    // An unknown name leaves no font, and ShowCodes then shows nothing and moves nothing.
    m_state.font = m_fonts ? m_fonts->GetAs<CPDFFont>(name) : nullptr;
    m_state.fontSize = size;
}

void StateTracker::SetTextMatrix(const Matrix& matrix) {
    m_text.textMatrix = m_text.lineMatrix = matrix;
}

void StateTracker::MoveText(double tx, double ty, Content::TextMove move) {
    // TD with ty = -14 sets the leading to 14, so a later T* moves down by 14 again.
    if (move == Content::TextMove::SetLeading) m_state.leading = -ty;
    // The move starts from the line matrix, not the text matrix, so the advances of glyphs shown
    // on the line do not count.
    m_text.textMatrix = m_text.lineMatrix = Matrix::Translation(tx, ty) * m_text.lineMatrix;
}

void StateTracker::NextLine() {
    MoveText(0, -m_state.leading, Content::TextMove::KeepLeading);
}

void StateTracker::ShowText(std::string_view bytes) {
    ShowCodes(bytes);
}

void StateTracker::ShowTextArray(std::span<const Content::TextArrayItem> items) {
    for (const Content::TextArrayItem& item : items) {
        Adjust(item.adjustment);
        ShowCodes(item.bytes);
        if (m_sinkEnded) return;
    }
}

void StateTracker::Adjust(double thousandths) {
    // A positive number moves back: -250 at size 12 gives 3 forward, or 1.5 with a horizontal
    // scaling of 0.5. Vertical text ignores the scaling.
    const double distance = -thousandths / kThousandths * m_state.fontSize;
    Advance(IsVertical() ? distance : distance * m_state.horizontalScaling);
}

void StateTracker::Advance(double distance) {
    Advance(distance, IsVertical());
}

inline void StateTracker::Advance(double distance, bool vertical) {
    const Matrix move = vertical ? Matrix::Translation(0, distance) : Matrix::Translation(distance, 0);
    m_text.textMatrix = move * m_text.textMatrix;
}

inline StateTracker::FontExtent& StateTracker::GetExtent() {
    // The font must not be null here; ShowCodes has checked it.
    if (m_extent.font != m_state.font) {
        const FontDescription description = m_state.font->GetFontDescription(false);
        m_extent.font = m_state.font;
        m_extent.ascent = description.ascent;
        m_extent.descent = description.descent;
        m_extent.vertical = IsVertical();
        IPDFFontEncoding& encoding = m_state.font->GetEncoding();
        m_extent.spaceWidens = encoding.GetCodeLength(kSpaceCode) == 1;
        m_extent.byteCodes = encoding.HasByteCodes();
        // The advances of the font before are stale, and an entry may be read only once its bit is
        // set.
        m_extent.measured.reset();
        // Fonts without a usable height get boxes one em tall, so that no box is flat or upside
        // down.
        if (m_extent.ascent <= m_extent.descent) m_extent.ascent = m_extent.descent + 1;
    }
    return m_extent;
}

inline double StateTracker::GetAdvance(FontExtent& extent, CharCode code) {
    if (code >= kByteCodeCount) return m_state.font->GetGlyphMetrics(code).advance;
    if (!extent.measured[code]) {
        extent.advances[code] = m_state.font->GetGlyphMetrics(code).advance;
        extent.measured[code] = true;
    }
    return extent.advances[code];
}

inline bool StateTracker::ShowGlyph(const GlyphBox& glyph) {
    if (!m_sink) return true;
    if (m_sink->VisitBox(glyph) == FilterDecision::End) m_sinkEnded = true;
    return !m_sinkEnded;
}

void StateTracker::ShowCodes(std::string_view bytes) {
    CPDFFont* font = m_state.font;
    if (!font) return;
    FontExtent& extent = GetExtent();
    IPDFFontEncoding& encoding = font->GetEncoding();
    // The sink only reads the state, so what the glyphs of the string share is taken once rather than after each
    // call to it.
    const double size = m_state.fontSize;
    const double scaling = m_state.horizontalScaling;
    const double charSpacing = m_state.charSpacing;
    const double spaceSpacing = extent.spaceWidens ? m_state.wordSpacing : 0;
    // With size 10, descent -0.2, ascent 0.8 and no rise, the box reaches from -2 to 8.
    const double bottom = m_state.rise + extent.descent * size;
    const double top = bottom + (extent.ascent - extent.descent) * size;
    const bool vertical = extent.vertical;
    const bool byteCodes = extent.byteCodes;
    for (CharCode code = 0; byteCodes ? NextFixedCode(bytes, 1, code) : encoding.NextCode(bytes, code);) {
        const double wordSpacing = code == kSpaceCode ? spaceSpacing : 0;
        if (vertical) {
            const GlyphMetrics metrics = font->GetGlyphMetrics(code);
            // The vertical origin is moved to the text position: with originX 0.5, advance 1 and
            // size 10, the box spans -5 to 5 across the line.
            const Rect box{-metrics.originX * size, (extent.descent - metrics.originY) * size,
                           (metrics.advance - metrics.originX) * size, (extent.ascent - metrics.originY) * size};
            // The sink is asked before the advance, so the text matrix it sees is the one at this
            // glyph.
            if (!ShowGlyph({box, {0, metrics.verticalAdvance * size}, code})) return;
            Advance(metrics.verticalAdvance * size + charSpacing + wordSpacing, true);
        } else {
            const double width = GetAdvance(extent, code) * size * scaling;
            if (!ShowGlyph({{0, bottom, width, top}, {width, 0}, code})) return;
            // The width is scaled already, the spacing is not: advance 0.5 at size 10 with scaling
            // 2 and character spacing 1 moves by 10 + 2 = 12.
            Advance(width + (charSpacing + wordSpacing) * scaling, false);
        }
    }
}

}  // namespace PDF::DOM::Tools

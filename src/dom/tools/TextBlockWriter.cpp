/*
 * Turns a laid-out text block into PDF text operators in two passes. The layout first reports its
 * characters to a Collector, which keeps their positions and styles; a Writer then replays the
 * list between BeginText and EndText. The Writer remembers the state its operators have left, so
 * it writes only changes, and gathers the characters of a run until a new style, a jump in
 * position or the end flushes them. The collected records point at the block's styles, so the
 * block must stay unchanged until writing is over.
 */
#include "dom/tools/TextBlockWriter.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/OpContentStream.h"
#include "document/Document.h"
#include "dom/tools/Appearance.h"
#include "fonts/DocumentFonts.h"
#include "fonts/Font.h"
#include "objects/Objects.h"
#include "pages/StreamDrawable.h"
#include "text/TextBlock.h"

namespace PDF::DOM::Tools {
namespace {

using Content::OpContentStream;
using Content::Paint;
using Text::CTextChar;
using Text::CTextStyle;

/// Positions closer than this, in points, count as the same.
constexpr double kSamePlace = 0.01;
/// Adjustments smaller than this, in thousandths of an em, are left out.
constexpr double kNegligibleAdjustment = 0.05;
// LOGFONTW holds 32 characters of face name, the last of them the terminator.
constexpr size_t kFaceNameLength = 31;
constexpr BYTE kDefaultCharset = DEFAULT_CHARSET;

// One character to show, or a tab, with its position on the baseline in form coordinates.
struct PlacedChar {
    int index;
    double x;
    double y;
    double width;  ///< In ems, as the layout measured it.
    // Borrowed from the block, not owned.
    const CTextStyle* style;
    // In ems, like the width: both are multiplied by the font size when the advance is worked out.
    double extraAdvance;
    bool tab;
};

class Collector final : public Text::ITextCallback {
public:
    // Line breaks are dropped, as the next character's position already shows the new line. The
    // rise is taken off y because SetTextRise adds it again: a glyph at 103 with a rise of 3 is
    // kept at 100.
    bool OnChar(int index, const CTextChar& record, double glyphWidth, const Matrix& glyph) override {
        if (!record.style || record.IsLineBreak()) return true;
        chars.push_back({index, glyph.e, glyph.f - record.style->rise, glyphWidth, record.style.Get(),
                         record.extraAdvance, record.IsTab()});
        return true;
    }
    std::vector<PlacedChar> chars;
};

/// The state that the operators written so far leave, and the pending text array.
class Writer {
public:
    Writer(CPDFStream& form, bool color) : m_form(form), m_sink(GetFormContent(form)), m_color(color) {}

    // Walks the characters in layout order, tracking where the next one should fall; one found
    // elsewhere starts a new MoveText.
    void Write(Text::CTextBlock& block, const std::vector<PlacedChar>& chars) {
        for (const PlacedChar& placed : chars) {
            const CTextStyle& style = *placed.style;
            // Styles are compared by value, so separate but equal style objects do not break a
            // run.
            if (!m_style || !m_style->IsEqual(style)) ChangeStyle(style);
            const double scale = style.size * style.horizontalScale;
            if (!m_started || std::abs(placed.x - m_expectedX) > kSamePlace ||
                std::abs(placed.y - m_lineY) > kSamePlace) {
                Flush();
                // Td counts from the start of the current line, not from the last glyph, hence the
                // differences to m_lineX and m_lineY.
                m_sink.MoveText(placed.x - m_lineX, placed.y - m_lineY, Content::TextMove::KeepLeading);
                m_lineX = placed.x;
                m_lineY = placed.y;
                // The new position is exact, so a correction left by the previous character no
                // longer applies.
                m_pending = 0;
                m_started = true;
            }
            const double layoutAdvance =
                (placed.width * style.size + style.characterSpacing + style.size * placed.extraAdvance) *
                style.horizontalScale;
            m_expectedX = placed.x + layoutAdvance;
            if (placed.tab) {
                // A tab shows nothing; its advance moves the next character.
                m_pending -= scale != 0 ? layoutAdvance / scale * 1000 : 0;
                continue;
            }
            const wchar_t character = block.GetChar(placed.index);
            const std::wstring_view text(&character, 1);
            AddText(m_font->MakeTextString(text));
            // Where the font's own advance differs from the layout's, the next character is moved back in place.
            const double natural =
                (m_font->GetUnicodeTextWidth(text) * style.size + style.characterSpacing) * style.horizontalScale;
            // With a font width of 0.6 em against 0.5 in the layout, at size 10 and no spacing,
            // natural is 6 and layoutAdvance 5; the result, 100, moves the next character back by
            // 1 point.
            m_pending = scale != 0 ? (natural - layoutAdvance) / scale * 1000 : 0;
        }
        // Without this the last run would never be written.
        Flush();
    }

private:
    void ChangeStyle(const CTextStyle& style) {
        // The waiting text belongs to the old style and must be shown before any operator changes
        // the state.
        Flush();
        CPDFFont& font = GetFont(style);
        const std::string& name = GetResourceName(font);
        if (name != m_fontName || style.size != m_size) m_sink.SetFont(name, style.size);
        if (style.characterSpacing != m_charSpacing) m_sink.SetCharSpacing(style.characterSpacing);
        if (style.wordSpacing != m_wordSpacing) m_sink.SetWordSpacing(style.wordSpacing);
        // The operator takes a percentage: a scale of 0.8 is written as 80.
        if (style.horizontalScale != m_horizontalScale) m_sink.SetHorizontalScaling(style.horizontalScale * 100);
        if (style.rise != m_rise) m_sink.SetTextRise(style.rise);
        // The top byte is masked off, so styles that differ only there write no colour.
        if (m_color && (style.color & 0xFFFFFF) != (m_argb & 0xFFFFFF)) {
            m_sink.SetRGBColor((style.color >> 16 & 0xFF) / 255.0, (style.color >> 8 & 0xFF) / 255.0,
                               (style.color & 0xFF) / 255.0, Paint::Fill);
            m_argb = style.color;
        }
        m_fontName = name;
        m_size = style.size;
        m_charSpacing = style.characterSpacing;
        m_wordSpacing = style.wordSpacing;
        m_horizontalScale = style.horizontalScale;
        m_rise = style.rise;
        m_font = &font;
        m_style = &style;
    }

    CPDFFont& GetFont(const CTextStyle& style) {
        LOGFONTW logFont{};
        const std::wstring face = style.faceName.substr(0, kFaceNameLength);
        // Copying adds no terminator; the zeroed structure supplies it, even for a name cut to the
        // full 31 characters.
        face.copy(logFont.lfFaceName, face.size());
        logFont.lfWeight = (style.styleFlags & MV_Text::CStyle::kBold) ? FW_BOLD : FW_NORMAL;
        logFont.lfItalic = (style.styleFlags & MV_Text::CStyle::kItalic) ? TRUE : FALSE;
        logFont.lfCharSet = kDefaultCharset;
        return DocumentFonts::Of(m_form.GetDocument()).GetFontForLogFont(logFont);
    }

    // Each font is named once per Writer and found in the map afterwards. The returned reference
    // stays valid, as a std::map does not move its entries.
    const std::string& GetResourceName(CPDFFont& font) {
        auto found = m_names.find(&font);
        if (found == m_names.end())
            found = m_names.emplace(&font, StreamDrawable::Of(m_form).MakeResourceName(&font, ResourceCategory::Font))
                        .first;
        return found->second;
    }

    void AddText(const std::string& codes) {
        // A new item starts only where a noticeable adjustment must precede the text; otherwise
        // the codes join the last item. "A" followed by "B" with 100 pending becomes two items.
        if (m_items.empty() || std::abs(m_pending) > kNegligibleAdjustment) m_items.push_back({{}, m_pending});
        m_items.back().bytes += codes;
        m_pending = 0;
    }

    void Flush() {
        if (m_items.empty()) return;
        // A lone item without adjustment needs only Tj; anything else goes out as a TJ array.
        if (m_items.size() == 1 && m_items[0].adjustment == 0) {
            m_sink.ShowText(m_items[0].bytes);
        } else {
            std::vector<Content::TextArrayItem> items;
            for (const Item& item : m_items)
                items.push_back({item.bytes, item.adjustment});
            m_sink.ShowTextArray(items);
        }
        m_items.clear();
    }

    struct Item {
        std::string bytes;
        // Applied before the bytes, in thousandths of an em, positive to the left.
        double adjustment;
    };

    CPDFStream& m_form;
    OpContentStream& m_sink;
    bool m_color;
    std::map<CPDFFont*, std::string> m_names;
    const CTextStyle* m_style = nullptr;
    CPDFFont* m_font = nullptr;
    // The values from here to m_argb mirror the state in force before the first style, and
    // operators equal to them are skipped. Text state outlasts a text object, so earlier content
    // of the form must have left the spacing, scale and rise at these PDF defaults.
    std::string m_fontName;
    double m_size = 0;
    double m_charSpacing = 0;
    double m_wordSpacing = 0;
    double m_horizontalScale = 1;
    double m_rise = 0;
    uint32_t m_argb = 0xFF000000;
    std::vector<Item> m_items;
    double m_pending = 0;
    double m_lineX = 0;
    double m_lineY = 0;
    double m_expectedX = 0;
    bool m_started = false;
};

}  // namespace

void CPDFTextBlockWriter(Text::CTextBlock& block, CPDFStream& form, bool clip, bool color, double x, double y) {
    // The box size and placement offset read below depend on an up-to-date layout.
    block.UpdateLayout();
    OpContentStream& sink = GetFormContent(form);
    if (clip) {
        float width = 0;
        float height = 0;
        block.GetBoxSize(width, height);
        sink.Rectangle(x, y, width, height);
        sink.Clip(Content::FillRule::NonZero);
        // The clip takes effect with the operator that ends the path. No state is saved here, so
        // the clip also holds for what is written to the form afterwards.
        sink.EndPath();
    }
    const Point offset = block.GetPlacementOffset();
    const Matrix origin = Matrix::Translation(x + offset.x, y + offset.y);
    Collector collector;
    block.Layout(&origin, collector);

    sink.BeginText();
    sink.SetTextRenderMode(Content::kFillText);
    // Black matches the Writer's initial m_argb, which is why black text at the start needs no
    // colour operator of its own.
    if (color) sink.SetRGBColor(0, 0, 0, Paint::Fill);
    Writer(form, color).Write(block, collector.chars);
    sink.EndText();
}

}  // namespace PDF::DOM::Tools

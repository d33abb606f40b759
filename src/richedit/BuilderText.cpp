#include <cmath>
#include <optional>
#include <vector>

#include "fonts/Font.h"
#include "objects/Dictionary.h"
#include "pages/Drawable.h"
#include "richedit/Builder.h"
#include "richedit/Collection.h"
#include "richedit/Group.h"
#include "richedit/ImportCache.h"
#include "richedit/Pen.h"
#include "richedit/TextBlock.h"
#include "richedit/TextStyle.h"

// Text objects of the content become text blocks: one block for each run of text placed by a text matrix,
// with its line moves as line breaks and its gaps as spacing, and every code kept as page content gave it.

namespace MV_PDF_LIB::RichEdit {

namespace {

using PDF::Text::CTextChar;
namespace CharFlag = PDF::Text::CharFlag;

/// A gap along a line of at least this many ems becomes a gap character rather than spacing.
constexpr double kGapCharacterEms = 4;
/// Text-array adjustments count thousandths of an em.
constexpr double kPerThousand = 0.001;
constexpr uint16_t kSpaceCode = 32;

enum RenderBits : int32_t { kModeFill = 0, kModeStroke = 1, kModeFillStroke = 2, kModeInvisible = 3, kModeClip = 4 };
constexpr int32_t kLastRenderMode = 7;

/// How far the character moves the written text: word spacing counts, as it does where the text is shown.
double AdvanceOf(CTextStyle& style, const CTextChar& record) {
    const double width = record.IsTab() ? 0 : style.GetCharWidth(record.code);
    const double wordSpacing = (record.flags & CharFlag::kWordSpace) ? style.wordSpacing : 0;
    return (width * style.size + style.characterSpacing + wordSpacing + style.size * record.extraAdvance) *
           style.horizontalScale;
}

/// Whether text shown in the two states looks and is written alike. The transformation and the position do not
/// count: the block carries them.
bool ShowsAlike(const GraphicsState& a, const GraphicsState& b) {
    const TextState& x = a.text;
    const TextState& y = b.text;
    return x.font == y.font && x.fontSize == y.fontSize && x.charSpacing == y.charSpacing &&
           x.wordSpacing == y.wordSpacing && x.horizontalScaling == y.horizontalScaling && x.rise == y.rise &&
           x.fill == y.fill && x.stroke == y.stroke && a.stroke == b.stroke && a.strokeAlpha == b.strokeAlpha &&
           a.fillAlpha == b.fillAlpha && a.strokeColor == b.strokeColor && a.fillColor == b.fillColor &&
           a.strokePattern == b.strokePattern && a.fillPattern == b.fillPattern && a.record == b.record;
}

/// A code of shown bytes as a character keeps it, and how many bytes it took.
struct ShownCode {
    uint16_t code;
    size_t length;
};

uint16_t StoredCode(std::string_view bytes) {
    auto code = static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]));
    if (bytes.size() == 2) code |= static_cast<uint16_t>(static_cast<uint8_t>(bytes[1]) << 8);
    return code;
}

/// The codes as a composite font from a file reads them, each as long as its CMap says: a code of three or four
/// bytes, or one cut short, is kept as the font's stand-in for it. None when a code would not be written back as
/// it stands.
std::optional<std::vector<ShownCode>> SplitByCMap(CTextStyle& style, std::string_view bytes) {
    PDF::CPDFFont* font = style.GetEngineFont();
    if (!font || font->IsCreated()) return std::nullopt;
    PDF::IPDFFontEncoding& encoding = font->GetEncoding();
    std::vector<ShownCode> codes;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        std::string_view after = rest;
        PDF::CharCode read = 0;
        const size_t length = encoding.NextCode(after, read) ? rest.size() - after.size() : 0;
        if (length == 0) return std::nullopt;
        const std::string_view piece = rest.substr(0, length);
        const bool standsIn = length > 2 || encoding.GetCodeLength(read) != length;
        const std::optional<uint16_t> standIn = standsIn ? font->GetStandInOfCode(piece) : std::nullopt;
        if (standsIn && !standIn) return std::nullopt;
        const uint16_t code = standIn ? *standIn : StoredCode(piece);
        if (style.CodeBytesOf(code) != piece) return std::nullopt;
        codes.push_back({code, length});
        rest = after;
    }
    return codes;
}

/// The codes of the shown bytes, each of the length that the style writes. A byte that makes no whole code, or a
/// code that would be written otherwise, would be lost on writing: such content is refused instead.
std::vector<ShownCode> SplitCodes(CTextStyle& style, std::string_view bytes) {
    const bool twoBytes = style.HasTwoByteCodes();
    if (twoBytes) {
        if (std::optional<std::vector<ShownCode>> codes = SplitByCMap(style, bytes)) return std::move(*codes);
    }
    const size_t step = twoBytes ? 2 : 1;
    if (bytes.size() % step != 0) CPOMBuilder::CannotHold();
    std::vector<ShownCode> codes;
    for (size_t at = 0; at < bytes.size(); at += step) {
        const std::string_view piece = bytes.substr(at, step);
        const uint16_t code = StoredCode(piece);
        if (style.CodeBytesOf(code) != piece) CPOMBuilder::CannotHold();
        codes.push_back({code, step});
    }
    return codes;
}

}  // namespace

CPOMBuilder::~CPOMBuilder() {
    ReleaseTextBlocks();
    while (m_targets.size() > 1)
        CloseGroup();
}

void CPOMBuilder::ReleaseTextBlocks() {
    m_shownStyle.Reset(nullptr);
    m_shownBlock = nullptr;
    for (CTextBlock* block : m_textBlocks)
        block->DeleteIfUnreferenced();
    m_textBlocks.clear();
}

CTextStyle* CPOMBuilder::ShownTextStyle(CTextBlock& block) {
    ResolvePendingTag();
    if (m_shownStyle && m_shownBlock == &block && m_shownLineMatrix == m_textLineMatrix &&
        m_shownStyle.Get()->GetTag() == m_currentTag.Get() && ShowsAlike(m_shownState, State())) {
        m_textShown = true;
        return static_cast<CTextStyle*>(m_shownStyle.Get());
    }
    CTextStyle* style = MakeTextStyle();
    m_shownStyle.Reset(static_cast<ITextStyleEx*>(style));
    m_shownState = State();
    m_shownLineMatrix = m_textLineMatrix;
    m_shownBlock = &block;
    return style;
}

void CPOMBuilder::OpenImplicitText() {
    if (m_inText) return;
    m_inText = true;
    m_implicitText = true;
    m_positionChanged = true;
    m_newBlock = true;
}

void CPOMBuilder::EndImplicitText() {
    if (m_implicitText) EndText();
}

void CPOMBuilder::BeginText() {
    // A text object that was never ended is ended here, so that its text is kept.
    if (m_inText) EndText();
    m_inText = true;
    TextState& text = State().text;
    text.textMatrix = {};
    text.pendingX = 0;
    text.pendingY = 0;
    m_positionChanged = true;
    m_newBlock = true;
}

void CPOMBuilder::SetFont(std::string_view name, double size) {
    PDF::CPDFDictionary* fonts = m_resources ? m_resources->GetDictionary("Font") : nullptr;
    PDF::CPDFFont* font = fonts ? fonts->GetAs<PDF::CPDFFont>(name) : nullptr;
    if (!font) return;
    State().text.font = font;
    State().text.fontSize = size;
}

void CPOMBuilder::SetCharSpacing(double spacing) {
    State().text.charSpacing = spacing;
}

void CPOMBuilder::SetLeading(double leading) {
    State().text.leading = leading;
}

void CPOMBuilder::SetWordSpacing(double spacing) {
    State().text.wordSpacing = spacing;
}

void CPOMBuilder::SetHorizontalScaling(double percent) {
    constexpr double kPercent = 0.01;
    State().text.horizontalScaling = percent * kPercent;
}

void CPOMBuilder::SetTextRise(double rise) {
    State().text.rise = rise;
}

void CPOMBuilder::SetTextRenderMode(int32_t mode) {
    if (mode < 0 || mode > kLastRenderMode) return;
    TextState& text = State().text;
    const int32_t paint = mode % kModeClip;
    text.fill = paint == kModeFill || paint == kModeFillStroke;
    text.stroke = paint == kModeStroke || paint == kModeFillStroke;
    text.clip = mode >= kModeClip;
}

void CPOMBuilder::SetTextMatrix(const PDF::Matrix& matrix) {
    TextState& text = State().text;
    text.textMatrix = matrix;
    text.pendingX = 0;
    text.pendingY = 0;
    m_positionChanged = true;
    m_newBlock = true;
}

void CPOMBuilder::MoveText(double tx, double ty, PDF::Content::TextMove move) {
    TextState& text = State().text;
    if (move == PDF::Content::TextMove::SetLeading) text.leading = -ty;
    text.pendingX += tx;
    text.pendingY += ty;
    m_positionChanged = true;
}

void CPOMBuilder::NextLine() {
    MoveText(0, -State().text.leading, PDF::Content::TextMove::KeepLeading);
}

CTextStyle* CPOMBuilder::MakeTextStyle() {
    const GraphicsState& state = State();
    const TextState& text = state.text;
    auto style = std::make_unique<CTextStyle>(text.font, state.record);
    ResolvePendingTag();
    style->SetTag(m_currentTag.Get());
    style->matrix = m_textLineMatrix;
    style->size = text.fontSize;
    style->horizontalScale = text.horizontalScaling;
    style->rise = text.rise;
    style->characterSpacing = text.charSpacing;
    style->wordSpacing = text.wordSpacing;
    style->lineHeight = 0;
    if (text.fill) {
        const Counted<IBrush> brush(MakeBrush(false));
        style->SetBrush(brush.Get());
    }
    if (text.stroke) {
        const Counted<IPen> pen(new CPen(state.stroke));
        const Counted<IBrush> brush(MakeBrush(true));
        pen.Get()->SetBrush(brush.Get());
        style->SetPen(pen.Get());
    }
    style->SetModified(false);
    m_textShown = true;
    return style.release();
}

CTextBlock& CPOMBuilder::CurrentTextBlock() {
    if (m_textBlocks.empty() || m_newBlock) {
        m_positionChanged = false;
        ResolvePendingTag();
        auto block = std::make_unique<CTextBlock>(State().record);
        block->SetTag(m_currentTag.Get());
        Gdiplus::Matrix ctm;
        CopyToGdiplus(State().ctm, ctm);
        block->SetMatrix(&ctm);
        m_textLineMatrix = {};
        TextState& text = State().text;
        if (text.pendingX != 0 || text.pendingY != 0) {
            text.textMatrix = PDF::Matrix::Translation(text.pendingX, text.pendingY) * text.textMatrix;
            text.pendingX = 0;
            text.pendingY = 0;
        }
        Gdiplus::Matrix textMatrix;
        CopyToGdiplus(text.textMatrix, textMatrix);
        block->SetTextMatrix(&textMatrix);
        block->SetModified(false);
        m_textBlocks.push_back(block.release());
        m_lineWidth = 0;
    }
    m_newBlock = false;
    CTextBlock& block = *m_textBlocks.back();
    if (m_positionChanged) ApplyLineMove(block);
    return block;
}

void CPOMBuilder::ApplyLineMove(CTextBlock& block) {
    m_positionChanged = false;
    TextState& text = State().text;
    const std::vector<CTextChar>& records = block.Layout().GetRecords();
    const CTextChar* last = records.empty() ? nullptr : &records.back();
    CTextStyle* lastStyle = last ? AsEditorStyle(last->style.Get()) : nullptr;
    const double em = lastStyle ? lastStyle->size * lastStyle->horizontalScale : 0;
    // Text of a vertical font advances down its column: a move across it is kept as a move.
    const bool vertical = lastStyle && lastStyle->IsVertical();
    if (text.pendingY != 0 || !last || last->IsLineBreak() || !lastStyle || em == 0 || vertical) {
        CTextStyle* style = MakeTextStyle();
        style->lineHeight = -text.pendingY;
        block.Layout().AppendRecord(CTextChar(0, static_cast<float>(text.pendingX), CharFlag::kLineBreak, style));
        text.pendingX = 0;
        text.pendingY = 0;
        m_lineWidth = 0;
        return;
    }
    // A move along the line: the offsets stay, as the next move along it counts from the line's start too.
    const double gap = (text.pendingX - m_lineWidth) / em;
    if (!std::isfinite(gap)) return;
    if (gap >= kGapCharacterEms) {
        // The gap shows nothing, so the character spacing that the layout adds to it is not taken off: the
        // written text moves by the whole gap.
        const CTextChar tab(0, static_cast<float>(gap), CharFlag::kTab, lastStyle);
        m_lineWidth += AdvanceOf(*lastStyle, tab);
        block.Layout().AppendRecord(tab);
    } else {
        AddToLastSpacing(block, gap);
    }
}

void CPOMBuilder::AddToLastSpacing(CTextBlock& block, double spacing) {
    PDF::Text::CTextBlock& layout = block.Layout();
    CTextChar& last = layout.EditRecord(layout.GetLength() - 1);
    last.extraAdvance += static_cast<float>(spacing);
    if (CTextStyle* style = AsEditorStyle(last.style.Get()))
        m_lineWidth += style->size * spacing * style->horizontalScale;
}

void CPOMBuilder::AppendCodes(CTextBlock& block, CTextStyle& style, std::string_view bytes) {
    for (const ShownCode& shown : SplitCodes(style, bytes)) {
        const uint8_t flags = shown.length == 1 && shown.code == kSpaceCode ? CharFlag::kWordSpace : 0;
        const CTextChar record(shown.code, 0, flags, &style);
        m_lineWidth += AdvanceOf(style, record);
        block.Layout().AppendRecord(record);
    }
}

void CPOMBuilder::ShowText(std::string_view bytes) {
    const PDF::Content::TextArrayItem item{bytes, 0};
    ShowTextArray({&item, 1});
}

void CPOMBuilder::ShowTextArray(std::span<const PDF::Content::TextArrayItem> items) {
    if (!State().text.font) return;
    OpenImplicitText();
    CTextBlock& block = CurrentTextBlock();
    const Counted<ITextStyle> style(ShownTextStyle(block));
    auto& editor = *static_cast<CTextStyle*>(style.Get());
    for (const PDF::Content::TextArrayItem& item : items) {
        if (item.adjustment != 0) {
            const double spacing = -item.adjustment * kPerThousand;
            if (block.Layout().GetLength() > 0) {
                AddToLastSpacing(block, spacing);
            } else {
                const CTextChar gap(0, static_cast<float>(spacing), CharFlag::kTab, &editor);
                m_lineWidth += AdvanceOf(editor, gap);
                block.Layout().AppendRecord(gap);
            }
        }
        AppendCodes(block, editor, item.bytes);
    }
}

void CPOMBuilder::EndText() {
    if (!m_inText) return;
    m_inText = false;
    m_implicitText = false;
    m_shownStyle.Reset(nullptr);
    m_shownBlock = nullptr;
    m_positionChanged = true;
    m_newBlock = true;
    std::vector<CTextBlock*> blocks;
    blocks.swap(m_textBlocks);
    const bool shown = m_textShown && !blocks.empty();
    m_textShown = false;
    try {
        for (CTextBlock* block : blocks)
            block->TrackStyles();
        if (shown)
            for (CTextBlock* block : blocks)
                Target().Add(block);
        if (State().text.clip && !blocks.empty()) {
            auto outer = std::make_unique<CGroup>();
            Gdiplus::Matrix ctm;
            CopyToGdiplus(State().ctm, ctm);
            outer->SetMatrix(&ctm);
            auto* glyphs = new CGroup();
            outer->SetClip(glyphs);
            const Gdiplus::Matrix identity;
            for (CTextBlock* block : blocks) {
                // The outer group carries the transformation: the glyphs of the clip lie in its space.
                auto* clone = shown ? static_cast<CTextBlock*>(static_cast<ITextEx*>(block->Clone())) : block;
                clone->SetMatrix(&identity);
                clone->SetModified(false);
                glyphs->GetObjects()->Add(clone);
            }
            if (!shown) blocks.clear();
            glyphs->SetModified(false);
            outer->SetModified(false);
            CGroup* group = outer.release();
            Target().Add(group);
            OpenGroup(group);
            State().ctm = {};
        }
    } catch (...) {
        for (CTextBlock* block : blocks)
            block->DeleteIfUnreferenced();
        throw;
    }
    for (CTextBlock* block : blocks)
        block->DeleteIfUnreferenced();
}

}  // namespace MV_PDF_LIB::RichEdit

#include <string>
#include <vector>

#include "content/Graphics.h"
#include "fonts/Font.h"
#include "pages/Drawable.h"
#include "richedit/FontStream.h"
#include "richedit/Pen.h"
#include "richedit/TextBlock.h"

namespace MV_PDF_LIB::RichEdit {

namespace {

using PDF::Text::CTextChar;

enum RenderMode : int32_t {
    kRenderFill = 0,
    kRenderStroke = 1,
    kRenderFillStroke = 2,
    kRenderInvisible = 3,
    kRenderClip = 7,
};

/// One element of a text array: the adjustment that stands before the codes.
struct Segment {
    double adjustment = 0;
    std::string bytes;
};

/// Shows the segments, as Tj when they are one without an adjustment, and empties them.
void ShowSegments(PDF::Content::IGraphics& sink, std::vector<Segment>& segments) {
    if (segments.empty()) return;
    if (segments.size() == 1 && segments[0].adjustment == 0) {
        if (!segments[0].bytes.empty()) sink.ShowText(segments[0].bytes);
    } else {
        std::vector<PDF::Content::TextArrayItem> items;
        items.reserve(segments.size());
        for (const Segment& segment : segments)
            items.push_back({segment.bytes, segment.adjustment});
        sink.ShowTextArray(items);
    }
    segments.clear();
}

/// A gap or spacing after a character, in thousandths of the font size as a text array counts it.
double AdjustmentOf(float spacing) {
    constexpr double kThousandths = 1000;
    return -kThousandths * spacing;
}

void AddCode(std::vector<Segment>& segments, CTextStyle& style, uint16_t code, bool swap) {
    segments.back().bytes += style.CodeBytesOf(swap ? SwapBytes(code) : code);
}

void AddSpacing(std::vector<Segment>& segments, float spacing) {
    if (spacing == 0) return;
    if (!segments.back().bytes.empty()) {
        segments.push_back({AdjustmentOf(spacing), {}});
    } else {
        segments.back().adjustment += AdjustmentOf(spacing);
    }
}

/// Writes what the style changes against the text state in force: font and size, spacing, scale, rise.
/// Returns the font that the style's text is shown with.
const WrittenFont& WriteTextState(CTextStyle& style, Writer& writer, WriterState& state) {
    WrittenTextState& text = state.Top().text;
    PDF::Content::IGraphics& sink = writer.Sink();
    const FontKey key = style.GetFontKey();
    auto found = state.fonts.find(key);
    if (found == state.fonts.end()) {
        WrittenFont written;
        PDF::CPDFFont* font = style.ResolveFont(writer.Document(), written.swapCodes);
        if (font) written.name = writer.Register(font, PDF::ResourceCategory::Font);
        found = state.fonts.emplace(key, written).first;
    }
    const std::string& name = found->second.name;
    if (!name.empty() && (name != text.font || style.size != text.size)) {
        sink.SetFont(name, style.size);
        text.font = name;
        text.size = style.size;
    }
    if (style.characterSpacing != text.charSpacing) {
        sink.SetCharSpacing(style.characterSpacing);
        text.charSpacing = style.characterSpacing;
    }
    if (style.wordSpacing != text.wordSpacing) {
        sink.SetWordSpacing(style.wordSpacing);
        text.wordSpacing = style.wordSpacing;
    }
    if (style.horizontalScale != text.horizontalScale) {
        constexpr double kPercent = 100;
        sink.SetHorizontalScaling(style.horizontalScale * kPercent);
        text.horizontalScale = style.horizontalScale;
    }
    if (style.rise != text.rise) {
        sink.SetTextRise(style.rise);
        text.rise = style.rise;
    }
    return found->second;
}

void WriteRenderMode(int32_t mode, Writer& writer, WriterState& state) {
    WrittenTextState& text = state.Top().text;
    if (mode == text.renderMode) return;
    writer.Sink().SetTextRenderMode(mode);
    text.renderMode = mode;
}

/// The pen and brush of the style as colours and the render mode that uses them.
void WritePaint(CTextStyle& style, Writer& writer, WriterState& state) {
    IBrush* brush = style.GetBrush();
    IPen* pen = style.GetPen();
    WriteStrokeFillOpacity(brush, state, pen, writer);
    if (brush) AsBrushTools(brush)->Write(writer, state, false);
    if (pen) CPen::WriteStrokeState(*pen, writer, state);
    const int32_t mode = brush && pen ? kRenderFillStroke
                         : brush      ? kRenderFill
                         : pen        ? kRenderStroke
                                      : kRenderInvisible;
    WriteRenderMode(mode, writer, state);
}

}  // namespace

void CTextBlock::WriteText(Writer& writer, WriterState& state, bool asClip, const PDF::Matrix& placement) {
    PDF::Content::IGraphics& sink = writer.Sink();
    if (!asClip) sink.BeginText();
    // A clip is written inside one text object with other blocks: its own placement goes into its matrix.
    sink.SetTextMatrix(m_textMatrix * placement);
    if (m_origin.x != 0 || m_origin.y != 0) sink.MoveText(m_origin.x, m_origin.y, PDF::Content::TextMove::KeepLeading);

    const std::vector<CTextChar>& records = m_text.GetRecords();
    const size_t count = records.size();
    auto lineBreak = [&](const CTextChar& record) {
        const double leading = record.style->lineHeight;
        if (record.extraAdvance != 0 || leading != 0)
            sink.MoveText(record.extraAdvance, -leading, PDF::Content::TextMove::KeepLeading);
    };
    bool styleTags = false;
    size_t index = 0;
    while (index < count) {
        const CTextChar& first = records[index];
        CTextStyle* style = AsEditorStyle(first.style.Get());
        if (!style) {
            ++index;
            continue;
        }
        if (first.IsLineBreak()) {
            lineBreak(first);
            ++index;
            continue;
        }
        if (!asClip) WriteGraphicsStateRecord(state, writer, style->Record());
        const bool swapCodes = WriteTextState(*style, writer, state).swapCodes;
        // Without a font in force nothing can be shown: a font that could not be had drops its text.
        const bool hasFont = !state.Top().text.font.empty();
        auto show = [&](std::vector<Segment>& shown) {
            if (hasFont) ShowSegments(sink, shown);
            shown.clear();
        };
        // A style matrix is written as a cm inside the text object and undone after the run. One that cannot be
        // undone flattens the run to nothing, and its cm would flatten all that the page draws after it: the run is
        // written invisible instead, which keeps where the text that follows it stands.
        const std::optional<PDF::Matrix> inverse =
            asClip || style->matrix.IsIdentity() ? std::nullopt : style->matrix.Inverted();
        const bool flattened = !asClip && !style->matrix.IsIdentity() && !inverse;
        if (asClip) {
            WriteRenderMode(kRenderClip, writer, state);
        } else if (flattened) {
            WriteRenderMode(kRenderInvisible, writer, state);
        } else {
            WritePaint(*style, writer, state);
        }
        if (inverse) sink.ConcatMatrix(style->matrix);
        if (ITag* tag = style->GetTag()) {
            WriteTagTransition(state, tag, false, writer);
            styleTags = true;
        }

        std::vector<Segment> segments(1);
        const CTextChar* previous = nullptr;
        while (index < count) {
            const CTextChar& record = records[index];
            if (record.IsLineBreak()) {
                // Line breaks inside a run move the line; the run goes on after them while the style holds.
                if (previous) AddSpacing(segments, previous->extraAdvance);
                previous = nullptr;
                show(segments);
                segments.assign(1, {});
                while (index < count && records[index].IsLineBreak()) {
                    if (records[index].style) lineBreak(records[index]);
                    ++index;
                }
                if (index >= count || !records[index].style || !style->IsEqual(*records[index].style.Get())) break;
                continue;
            }
            if (record.style.Get() != style && (!record.style || !style->IsEqual(*record.style.Get()))) break;
            if (previous) AddSpacing(segments, previous->extraAdvance);
            if (!record.IsTab()) AddCode(segments, *style, record.code, swapCodes);
            previous = &record;
            ++index;
        }
        // A spacing after the run's last character still moves what follows.
        if (previous) AddSpacing(segments, previous->extraAdvance);
        show(segments);
        if (inverse) sink.ConcatMatrix(*inverse);
    }
    // Sections that characters opened end inside the text object, as content requires.
    if (styleTags) WriteTagTransition(state, m_tag.Get(), false, writer);
    if (!asClip) sink.EndText();
}

}  // namespace MV_PDF_LIB::RichEdit

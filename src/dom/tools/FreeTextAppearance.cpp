/*
 * Draws a free text annotation into its form XObject: first the callout with its ending, then the
 * box, then the text clipped to the box. The constructor copies the annotation's values into
 * fields for Build, but rich text is read from the annotation itself, which must therefore outlive
 * the generator. Rich text goes through a text block, while plain contents are broken into lines
 * here. Build may replace the font field before it measures, so that widths are those of the font
 * that shows the text.
 */
#include "dom/tools/FreeTextAppearance.h"

#include <cmath>
#include <cwctype>

#include "base/Strings.h"
#include "content/OpContentStream.h"
#include "document/Document.h"
#include "dom/annotations/DefaultAppearance.h"
#include "dom/annotations/FreeText.h"
#include "dom/tools/CloudyBorder.h"
#include "dom/tools/TextBlockWriter.h"
#include "fonts/DocumentFonts.h"
#include "fonts/Font.h"
#include "fonts/FontDescription.h"
#include "fonts/encodings/StandardFonts.h"
#include "objects/Objects.h"
#include "pages/StreamDrawable.h"
#include "text/TextBlock.h"

namespace PDF::DOM::Tools {
namespace {

using Content::FillRule;
using Content::IGraphics;
using Content::Paint;

/// The text keeps one and a half border widths from the box, and its lines are 1.2 font sizes apart.
constexpr double kPadding = 1.5;
constexpr double kLineSpacing = 1.2;

bool IsWhite(wchar_t c) {
    return c == L'\r' || std::iswspace(c);
}

/// The standard font that a font resource name which the form lacks stands for: the short names that forms give the
/// standard fonts, or a standard font's own name. Other names are shown in Helvetica, as other readers do.
std::string_view GetStandardFontForName(std::string_view name) {
    // The match has to stay case-sensitive: HeBo is the bold face and HeBO the bold oblique one,
    // and likewise CoBo and CoBO.
    constexpr std::pair<std::string_view, std::string_view> kShortNames[] = {
        {"Helv", "Helvetica"},
        {"HeBo", "Helvetica-Bold"},
        {"HeOb", "Helvetica-Oblique"},
        {"HeBO", "Helvetica-BoldOblique"},
        {"TiRo", "Times-Roman"},
        {"TiBo", "Times-Bold"},
        {"TiIt", "Times-Italic"},
        {"TiBI", "Times-BoldItalic"},
        {"Cour", "Courier"},
        {"CoBo", "Courier-Bold"},
        {"CoOb", "Courier-Oblique"},
        {"CoBO", "Courier-BoldOblique"},
        {"Symb", "Symbol"},
        {"ZaDb", "ZapfDingbats"},
    };
    for (const auto& [shortName, standardName] : kShortNames) {
        if (name == shortName) return standardName;
    }
    const StandardFont* const standard = FindStandardFont(name);
    return standard ? standard->name : "Helvetica";
}

/// The font that `DA` names; a standard font for appearances alone when the form's resources lack it, so that a
/// free text read without its appearance still shows its text. That font is the document's one of its name, so that
/// rebuilding an appearance makes no new object. Null when `DA` names no font.
CPDFFont* FindTextFont(const Annotations::CPDFFreeTextAnnotation& annotation) {
    if (CPDFFont* const font = annotation.GetFont()) return font;
    const std::string name = Annotations::GetDAFontName(annotation.GetString("DA"));
    if (name.empty()) return nullptr;
    return &DocumentFonts::Of(annotation.GetDocument()).GetStandardFont(GetStandardFontForName(name));
}

}  // namespace

CFreeTextAppearance::CFreeTextAppearance(const Annotations::CPDFFreeTextAnnotation& annotation)
    : CGeometryAppearance(annotation), m_annotation(annotation) {
    hasCallout = annotation.HasCallout();
    if (hasCallout) {
        calloutStart = annotation.GetCalloutStart();
        calloutKnee = annotation.GetCalloutKnee();
        calloutEnd = annotation.GetCalloutEnd();
    }
    quadding = static_cast<int>(annotation.GetQuadding());
    font = FindTextFont(annotation);
    fontSize = annotation.GetFontSize();
    const Annotations::RGB text = annotation.GetTextColor();
    textRed = text.red;
    textGreen = text.green;
    textBlue = text.blue;
    contents = annotation.GetContents();
}

// Needs a font, so Build and BreakLines return early without one. A width of 2.5 from the font is
// 30 points at size 12.
double CFreeTextAppearance::Width(std::wstring_view text) const {
    return font->GetUnicodeTextWidth(text) * fontSize;
}

void CFreeTextAppearance::Build(CPDFStream* form, IProgress*) {
    if (!form) return;
    ResetFormXObject(*form);
    WriteGraphicsState(*form);
    IGraphics& sink = GetFormContent(*form);

    if (hasCallout) {
        // ShortenLine moves the points it is given, so it gets copies, and a second Build starts
        // from the annotation's points again.
        Point start = calloutStart;
        Point knee = calloutKnee;
        ShortenLine(start, knee, borderWidth);
        sink.MoveTo(start.x, start.y);
        sink.LineTo(knee.x, knee.y);
        sink.LineTo(calloutEnd.x, calloutEnd.y);
        sink.Stroke();
        DrawLineEnding(sink, start, startEnding, nullptr, LineAngle(knee, start), borderWidth);
    }

    const AnnotRect inner = GetInnerBox();
    if (borderEffect == 1) {
        // The second point of each side is the first point of the side before, and the last side
        // meets the first at the top left, so the four form one ring.
        AddCloudLine(sink, true, cloudIntensity, borderWidth, {inner.right, inner.top}, {inner.left, inner.top});
        AddCloudLine(sink, false, cloudIntensity, borderWidth, {inner.right, inner.bottom}, {inner.right, inner.top});
        AddCloudLine(sink, false, cloudIntensity, borderWidth, {inner.left, inner.bottom}, {inner.right, inner.bottom});
        AddCloudLine(sink, false, cloudIntensity, borderWidth, {inner.left, inner.top}, {inner.left, inner.bottom});
    } else {
        sink.MoveTo(inner.left, inner.bottom);
        sink.LineTo(inner.right, inner.bottom);
        sink.LineTo(inner.right, inner.top);
        sink.LineTo(inner.left, inner.top);
    }
    sink.CloseFillStroke(FillRule::EvenOdd);
    SetFormBBox(rect.left, rect.bottom, rect.right, rect.top, 0, *form);

    // Without a font the callout and box stand alone. Rich text is left out too, although
    // WriteRichText does not read the field.
    if (!font) return;
    CPDFDocument& document = form->GetDocument();
    // The substitute has to be in place before the resource name is made and the lines are
    // measured: the name in the content, Width and MakeTextString must all refer to the same font.
    if (!font->CanEncode(contents)) {
        font->ResolveSystemFont();
        LOGFONTW substitute{};
        font->GetLogFont(substitute);
        font = &DocumentFonts::Of(document).GetFontForLogFont(substitute);
    }
    const std::string fontName = StreamDrawable::Of(*form).MakeResourceName(font, ResourceCategory::Font);
    sink.SetRGBColor(red, green, blue, Paint::Fill);

    const FontDescription description = font->GetFontDescription(false);
    const double extent = description.ascent - description.descent;
    // The descent is negative below the baseline. An ascent of 750 and a descent of -250 give a
    // share of -0.25, so at size 12 with a border of 2 the first baseline lies 3 + 0.75 * 12 = 12
    // points below the top of the inner box.
    const double descentShare = extent != 0 ? description.descent / extent : 0;
    const double pad = kPadding * borderWidth;
    const double firstBaseline = pad + (1 + descentShare) * fontSize;

    // The clip holds for the rest of the content, so it comes after the callout and border, which
    // it would cut. It takes effect only with EndPath, which paints nothing.
    sink.MoveTo(inner.left, inner.bottom);
    sink.LineTo(inner.right, inner.bottom);
    sink.LineTo(inner.right, inner.top);
    sink.LineTo(inner.left, inner.top);
    sink.LineTo(inner.left, inner.bottom);
    sink.Clip(FillRule::EvenOdd);
    sink.EndPath();

    // The prologue may have hidden fills for a box without colour; the text is shown at the annotation's opacity.
    auto* state = form->New<CPDFDictionary>();
    state->SetNumber("CA", opacity);
    state->SetNumber("ca", opacity);
    sink.SetExtGState(StreamDrawable::Of(*form).MakeResourceName(state, ResourceCategory::ExtGState));

    if (!m_annotation.GetRichText().empty())
        WriteRichText(*form, inner, pad);
    else
        WritePlainText(*form, inner, fontName, firstBaseline);
}

void CFreeTextAppearance::WriteRichText(CPDFStream& form, const AnnotRect& inner, double pad) {
    Text::CTextBlock block;
    auto* style = new Text::CTextStyle();
    const Text::StyleRef held(style);
    const uint32_t packed = m_annotation.GetColorRGB();
    // Red moves from the lowest byte to the third, and alpha becomes full: 0x332211, whose red is
    // 0x11, turns into 0xFF112233.
    style->color = 0xFF000000 | (packed & 0xFF) << 16 | (packed & 0xFF00) | (packed >> 16 & 0xFF);
    block.SetStyle(-1, 0, style);
    block.SetWrapMode(MV_Text::IText::kWrapAtBox);
    block.SetVerticalPlacement(MV_Text::IText::kPlaceStart);
    // The block counts left, centre and right from 1 instead of 0. Other values leave its defaults
    // alone.
    if (quadding >= 0 && quadding <= 2) {
        block.SetHorizontalPlacement(quadding + 1);
        block.SetAlignment(quadding + 1);
    }
    block.SetBoxSize(static_cast<float>((inner.right - inner.left) - 2 * pad),
                     static_cast<float>(std::abs(inner.top - inner.bottom) - 2 * pad));
    m_annotation.FillTextBlock(block);
    block.UpdateLayout();
    CPDFTextBlockWriter(block, form, false, true, inner.left + pad, inner.bottom + pad);
}

void CFreeTextAppearance::WritePlainText(CPDFStream& form, const AnnotRect& inner, const std::string& fontName,
                                         double firstBaseline) {
    std::vector<std::wstring> lines;
    const double boxWidth = inner.right - inner.left;
    // Three border widths are the padding of both sides. With a font at least one line comes back,
    // an empty one for empty contents.
    BreakLines(lines, boxWidth - 3 * borderWidth);
    if (lines.empty()) return;
    IGraphics& sink = GetFormContent(form);
    sink.BeginText();
    sink.SetFont(fontName, fontSize);
    const double pad = kPadding * borderWidth;
    sink.SetTextMatrix({1, 0, 0, 1, inner.left + pad, inner.top - firstBaseline});
    double offset = 0;
    for (const std::wstring& line : lines) {
        double x = offset;
        if (quadding == 1)
            x = (boxWidth - Width(line)) / 2;
        else if (quadding == 2)
            x = boxWidth - Width(line) - 3 * borderWidth;
        if (quadding == 1 || quadding == 2) {
            sink.MoveText(x - offset, 0, Content::TextMove::KeepLeading);
            offset = x;
        }
        sink.ShowText(font->MakeTextString(line));
        sink.MoveText(0, -kLineSpacing * fontSize, Content::TextMove::KeepLeading);
    }
    sink.EndText();
}

// Breaks greedily: a word collects characters up to and including the first white one and joins
// the line if both fit. Each text and its width must change together.
void CFreeTextAppearance::BreakLines(std::vector<std::wstring>& lines, double width) {
    if (!font) return;
    const auto emit = [&lines](std::wstring line) {
        while (!line.empty() && (line.back() == L'\r' || line.back() == L'\n'))
            line.pop_back();
        lines.push_back(std::move(line));
    };
    // Widths grow with each character, so that long contents cost no more than their length.
    std::wstring line;
    std::wstring word;
    double lineWidth = 0;
    double wordWidth = 0;
    const auto restartLine = [&](std::wstring text, double textWidth) {
        line = std::move(text);
        lineWidth = textWidth;
    };
    for (size_t at = 0; at < contents.size();) {
        const wchar_t c = contents[at++];
        const double charWidth = Width(std::wstring_view(&c, 1));
        word += c;
        wordWidth += charWidth;
        if (IsWhite(c)) {
            if (lineWidth + wordWidth > width) {
                emit(line);
                // White space ends a word, so a word that begins with it is that one character
                // alone, and is dropped at the break.
                if (IsWhite(word.front()))
                    restartLine({}, 0);
                else
                    restartLine(word, wordWidth);
                // More spaces at the break are skipped too, but not a line end, which still has to
                // end a line.
                while (at < contents.size() && !LineEndAt(contents, at) && IsWhite(contents[at]))
                    ++at;
            } else {
                line += word;
                lineWidth += wordWidth;
            }
            word.clear();
            wordWidth = 0;
            // A carriage return, a line feed or both end the line.
            if (const size_t end = LineEndAt(contents, at - 1)) {
                if (!line.empty() && line.back() == c) line.pop_back();
                emit(line);
                restartLine({}, 0);
                // The index already stands past the first character of the line end, so a carriage
                // return with a line feed moves it by one more.
                at += end - 1;
            }
        } else if (wordWidth > width && word.size() > 1) {
            // Splits a word before the character that overflows. At a width of 50 and 12 per
            // character the fifth makes 60, so four are emitted and the fifth starts the next
            // word. The size test keeps an empty word from being emitted.
            if (!line.empty()) emit(line);
            restartLine({}, 0);
            word.pop_back();
            emit(word);
            word = std::wstring(1, c);
            wordWidth = charWidth;
        }
    }
    // Flushes what is left, so contents that end in a line break give an empty last line.
    if (lineWidth + wordWidth > width) {
        emit(line);
        emit(word);
    } else {
        emit(line + word);
    }
}

}  // namespace PDF::DOM::Tools

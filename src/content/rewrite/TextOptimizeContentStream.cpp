#include "content/rewrite/TextOptimizeContentStream.h"

#include <cmath>
#include <limits>
#include <utility>

namespace PDF::Content {
namespace {

bool IsTranslation(const Matrix& matrix) {
    const auto matches = [](double value, double wanted) {
        return std::abs(value - wanted) < std::numeric_limits<float>::epsilon();
    };
    return matches(matrix.a, 1) && matches(matrix.b, 0) && matches(matrix.c, 0) && matches(matrix.d, 1);
}

/// Goes from one line matrix to the next, with the shorter Td where that will do.
void MoveLine(IGraphics& graphics, const Matrix& from, const Matrix& to) {
    if (const std::optional<Matrix> inverse = from.Inverted()) {
        const Matrix step = to * *inverse;
        if (IsTranslation(step)) return graphics.MoveText(step.e, step.f, TextMove::KeepLeading);
    }
    graphics.SetTextMatrix(to);
}

}  // namespace

TextOptimizeContentStream::TextOptimizeContentStream(IContentStream& inner, IPDFDrawable* drawable,
                                                     TextOptimization options)
    : BaseFilterContentStream(inner), m_drawable(drawable), m_options(options) {}

TextOptimizeContentStream::~TextOptimizeContentStream() {
    try {
        Flush();
    } catch (const std::exception&) {
        // Text is still pending here only when the producer itself has failed.
    }
}

void TextOptimizeContentStream::DrawTextObject(const TextObject& text, IPDFDrawable*) {
    if (!m_pending.empty()) {
        TextObject& last = m_pending.back();
        // A merged object has one set of flags and one style: unequal ones would lose or spread a decoration.
        const bool decoratedAlike = last.flags == text.flags && last.style == text.style;
        if (m_options.mergeSameStyle && decoratedAlike && last.HasSameStyle(text)) return last.Merge(text);
        if (!m_options.shareTextObject || (last.flags | text.flags) != TextObjectFlag::None) Flush();
    }
    m_pending.push_back(text);
}

void TextOptimizeContentStream::Flush() {
    // The owner of a text object may draw through this filter while the text is being written.
    const std::vector<TextObject> texts = std::exchange(m_pending, {});
    if (texts.size() == 1) Inner().DrawTextObject(texts.front(), m_drawable);
    if (texts.size() > 1) WriteTogether(texts);
}

void TextOptimizeContentStream::WriteTogether(const std::vector<TextObject>& texts) {
    IContentStream& output = Inner();
    output.SaveState();
    if (texts.back().owner) texts.back().owner->EmitPendingPaths(output);
    output.BeginText();
    Matrix line;
    std::optional<uint32_t> penColor;
    for (const TextObject& text : texts) {
        const Matrix next = text.GetDrawingMatrix();
        MoveLine(output, std::exchange(line, next), next);
        SetColorRef(output, text.textColor, Paint::Fill);
        output.SetFont(text.fontName, text.fontSize);
        const bool bold = Has(text.style, SyntheticStyle::Bold);
        if (bold && std::exchange(penColor, text.textColor) != text.textColor) text.SetBoldPen(output);
        if (bold) output.SetLineWidth(text.GetBoldLineWidth());
        output.SetTextRenderMode(bold ? kFillAndStrokeText : kFillText);
        text.ShowRuns(output);
        if (m_drawable) text.ReportLink(*m_drawable);
    }
    output.EndText();
    output.RestoreState();
}

}  // namespace PDF::Content

/*
 * Merges neighbouring pieces of metafile text and writes them as PDF text operators. HasSameStyle
 * decides whether two pieces fit together, Merge then records the distance between them as a gap
 * on the last run, and ShowRuns turns the gaps into TJ adjustments. Gaps are kept in unscaled text
 * space, so the text matrix is divided out when measuring and the font size when showing.
 */
#include "content/TextObject.h"

#include <algorithm>
#include <cmath>

#include "pages/Drawable.h"

namespace PDF::Content {
namespace {

constexpr Matrix kItalicShear = {1, 0, 0.3, 1, 0, 0};
// A float literal, so the double holds about 0.0099999998. Size 12 gives a line width of about
// 0.12.
constexpr double kBoldWidthPerFontSize = 0.01F;
constexpr double kBaselineTolerance = 1e-5;
constexpr double kAdjustmentsPerFontSize = 1000;

/// The distance from the end of the last box of `text` to `start`, in unscaled text space.
double MeasureGap(const TextObject& text, Point start) {
    // Needs at least one box, which Merge checks. With no rotation, boxScale 1, a box from x = 0
    // to 50, a next start at 53 and a matrix with a = 2, b = 0, the gap is (53 - 50) / 2 = 1.5. A
    // start before p0 counts as a negative distance, so text that steps back gets a negative gap.
    const Quad& box = text.textBoxes.back();
    Point extent = box.p3 - box.p0;
    if (text.boxScale != 0) extent.x /= text.boxScale;
    const Point advance = text.GetRotation().ApplyToVector(extent);
    const Point offset = start - box.p0;
    const double distance = std::hypot(offset.x, offset.y);
    const bool ahead = offset.x * advance.x + offset.y * advance.y >= 0;
    const double gap = (ahead ? distance : -distance) - std::hypot(advance.x, advance.y);
    const double scale = std::hypot(text.textMatrix.a, text.textMatrix.b);
    return scale != 0 ? static_cast<float>(gap / scale) : 0;
}

}  // namespace

bool TextObject::HasSameStyle(const TextObject& other) const {
    // Of the flags only Clip has to agree; background, underline and strike-out may differ,
    // because Merge carries them over with their quads.
    return Has(flags, TextObjectFlag::Clip) == Has(other.flags, TextObjectFlag::Clip) && textColor == other.textColor &&
           backgroundColor == other.backgroundColor && fontName == other.fontName && fontSize == other.fontSize &&
           boxScale == other.boxScale && IsSameBaseline(textMatrix, other.textMatrix);
}

void TextObject::Merge(const TextObject& other) {
    // Must come before the insertions below, while back() still means the last run and box of this
    // object.
    if (!runs.empty() && !textBoxes.empty() && !other.textBoxes.empty())
        runs.back().gap += MeasureGap(*this, other.textBoxes.front().p0);
    runs.insert(runs.end(), other.runs.begin(), other.runs.end());
    if (!other.textBoxes.empty()) textBoxes.push_back(other.textBoxes.back());
    if (!other.pivots.empty()) pivots.push_back(other.pivots.back());

    const auto takeQuad = [&](TextObjectFlag flag, std::vector<Quad> TextObject::*quads) {
        // A flag is taken over only together with a quad, so no flag is added without something to
        // draw.
        if (!Has(other.flags, flag) || (other.*quads).empty()) return;
        AddQuadUnique((other.*quads).back(), this->*quads);
        flags |= flag;
    };
    takeQuad(TextObjectFlag::Clip, &TextObject::clipQuads);
    takeQuad(TextObjectFlag::FillBackground, &TextObject::backgroundQuads);
    takeQuad(TextObjectFlag::Underline, &TextObject::underlineQuads);
    takeQuad(TextObjectFlag::StrikeOut, &TextObject::strikeOutQuads);
}

void TextObject::ReportLink(IPDFDrawable& drawable) const {
    if (textBoxes.empty()) return;
    std::wstring text;
    for (const TextRun& run : runs)
        text += TextFromUnits(run.text);

    const Point first = textBoxes.front().p0;
    // Starting from an empty rectangle at the first corner keeps the origin out of the bounds.
    Rect bounds = {first.x, first.y, first.x, first.y};
    for (const Quad& box : textBoxes) {
        for (const Point point : {box.p0, box.p1, box.p2, box.p3})
            bounds = bounds.United({point.x, point.y, point.x, point.y});
    }
    drawable.AddURILink(text, bounds);
}

Matrix TextObject::GetRotation() const {
    if (angle == 0) return {};
    return {std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0};
}

Matrix TextObject::GetDrawingMatrix() const {
    return Has(style, SyntheticStyle::Italic) ? kItalicShear * textMatrix : textMatrix;
}

void TextObject::SetBoldPen(IGraphics& graphics) const {
    SetColorRef(graphics, textColor, Paint::Stroke);
    graphics.SetLineJoin(0);
    graphics.SetLineCap(0);
    // At limit 1 every real corner exceeds the miter limit and is bevelled, so sharp glyph corners
    // grow no spikes.
    graphics.SetMiterLimit(1);
    graphics.SetDash({});
}

double TextObject::GetBoldLineWidth() const {
    return fontSize * kBoldWidthPerFontSize;
}

void TextObject::ShowRuns(IGraphics& graphics) const {
    if (runs.empty()) return;
    if (runs.size() == 1) return graphics.ShowText(runs.front().text);

    std::vector<TextArrayItem> items;
    double adjustment = 0;
    for (const TextRun& run : runs) {
        items.push_back({run.text, adjustment});
        // TJ subtracts its numbers in thousandths of the font size, hence the minus: a gap of 1.5
        // at size 12 becomes -125. It goes in front of the next run, so the last run's gap is not
        // written.
        adjustment = fontSize != 0 ? static_cast<float>(-kAdjustmentsPerFontSize * run.gap / fontSize) : 0;
    }
    graphics.ShowTextArray(items);
}

std::wstring TextFromUnits(std::string_view units) {
    const ByteSpan bytes = AsBytes(units);
    // Halving drops an odd last byte: three bytes give one character. Surrogate pairs stay two
    // elements.
    std::wstring text(bytes.size() / 2, L'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return text;
}

void SetColorRef(IGraphics& graphics, uint32_t color, Paint paint) {
    const auto channel = [color](int shift) { return ((color >> shift) & 0xFF) / 255.0; };
    graphics.SetRGBColor(channel(0), channel(8), channel(16), paint);
}

bool IsSameBaseline(const Matrix& first, const Matrix& second) {
    // The moment is the cross product of the baseline's direction (a, b) and its origin (e, f).
    // Two lines coincide if the directions are parallel and the moments are in the same ratio. For
    // a = 2, b = 0, origins (0, 700) and (50, 700) both give 1400 and match; (50, 690) gives 1380
    // and fails.
    const double firstMoment = first.a * first.f - first.b * first.e;
    const double secondMoment = second.a * second.f - second.b * second.e;
    return std::abs(second.a * first.b - first.a * second.b) < kBaselineTolerance &&
           std::abs(first.a * secondMoment - second.a * firstMoment) < kBaselineTolerance &&
           std::abs(second.b * firstMoment - first.b * secondMoment) < kBaselineTolerance;
}

bool AddQuadUnique(const Quad& quad, std::vector<Quad>& quads) {
    if (std::ranges::find(quads, quad) != quads.end()) return true;
    quads.push_back(quad);
    return false;
}

}  // namespace PDF::Content

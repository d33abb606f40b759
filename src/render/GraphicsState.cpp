#include "render/GraphicsState.h"

#include <cmath>
#include <numeric>

namespace PDF::Content {
namespace {

using DOM::Tools::Argb;

/// GDI+ measures dashes in pen widths, and in units for pens thinner than one.
double GetDashUnit(double width) {
    return width > 1 ? width : 1;
}

/// GDI+ takes no dash or gap of length 0, which PDF uses for dots drawn by the caps.
constexpr double kShortestDash = 1e-3;

bool IsPainted(Gdiplus::Bitmap& bitmap, INT x, INT y) {
    Gdiplus::Color color;
    return bitmap.GetPixel(x, y, &color) == Gdiplus::Ok && color.GetAlpha() > 128;
}

/// Whether this GDI+ shifts dashes by the dash offset; tried once.
bool DashOffsetWorks() {
    static const bool works = [] {
        Gdiplus::Bitmap bitmap(40, 8, PixelFormat32bppARGB);
        Gdiplus::Pen pen(Gdiplus::Color(255, 0, 0, 0), 2);
        const Gdiplus::REAL dashes[] = {4, 4};
        pen.SetDashPattern(dashes, 2);
        pen.SetDashOffset(4);
        Gdiplus::Graphics(&bitmap).DrawLine(&pen, 0, 4, 40, 4);
        // Without the offset the line starts with a dash.
        return !IsPainted(bitmap, 2, 4) && IsPainted(bitmap, 10, 4);
    }();
    return works;
}

/// Whether this GDI+ puts caps on the ends of dashes; tried once.
bool DashCapsDrawn() {
    static const bool drawn = [] {
        Gdiplus::Bitmap bitmap(40, 12, PixelFormat32bppARGB);
        Gdiplus::Pen pen(Gdiplus::Color(255, 0, 0, 0), 6);
        const Gdiplus::REAL dashes[] = {static_cast<Gdiplus::REAL>(kShortestDash), 4};
        pen.SetDashPattern(dashes, 2);
        pen.SetDashCap(Gdiplus::DashCapRound);
        Gdiplus::Graphics(&bitmap).DrawLine(&pen, 10, 6, 40, 6);
        return IsPainted(bitmap, 10, 6);
    }();
    return drawn;
}

/// The same pattern, started `phase` into it. A pattern has to start with a dash, so one that starts in a gap
/// begins with a dash too short to see.
std::vector<double> StartAt(const std::vector<double>& pattern, double phase) {
    size_t i = 0;
    while (phase >= pattern[i]) {
        phase -= pattern[i];
        i = (i + 1) % pattern.size();
    }
    std::vector<double> result;
    if (i % 2 == 1) result.push_back(kShortestDash);
    result.push_back(pattern[i] - phase);
    for (size_t k = 1; k < pattern.size(); ++k)
        result.push_back(pattern[(i + k) % pattern.size()]);
    // The part of the first element that was passed comes last, and a dash is followed by a gap.
    if (phase > 0) result.push_back(phase);
    if (result.size() % 2 == 1) result.push_back(kShortestDash);
    return result;
}

}  // namespace

Argb MultiplyAlpha(Argb color, uint32_t alpha) {
    const uint32_t product = (DOM::Tools::AlphaOf(color) * std::min<uint32_t>(alpha, kOpaque) + 127) / kOpaque;
    return DOM::Tools::WithAlpha(color, static_cast<uint8_t>(product));
}

EMFGraphicsState::EMFGraphicsState()
    : strokeSpace(DOM::Tools::CreateDeviceColorSpace(DOM::Tools::ColorFamily::DeviceGray)), fillSpace(strokeSpace) {}

void EMFGraphicsState::Assign(const EMFGraphicsState& source, Copy what) {
    if (what == Copy::All) {
        *this = source;
        return;
    }
    strokeSpace = source.strokeSpace;
    fillSpace = source.fillSpace;
    strokeSpaceName = source.strokeSpaceName;
    fillSpaceName = source.fillSpaceName;
    strokeColor = source.strokeColor;
    fillColor = source.fillColor;
    strokeComponents = source.strokeComponents;
    fillComponents = source.fillComponents;
    strokePatternBrush = source.strokePatternBrush;
    fillPatternBrush = source.fillPatternBrush;
    strokePatternName = source.strokePatternName;
    fillPatternName = source.fillPatternName;
}

Argb EMFGraphicsState::GetFillColor() const {
    const bool blends = blendMode != "Normal" && blendMode != "Compatible";
    const Argb color = GetBlendedColor(true);
    return blends ? DOM::Tools::WithAlpha(color, static_cast<uint8_t>(DOM::Tools::AlphaOf(color) / 2)) : color;
}

Argb EMFGraphicsState::GetStrokeColor() const {
    const bool blends = blendMode != "Normal" && blendMode != "Compatible";
    const Argb color = GetBlendedColor(false);
    return blends ? DOM::Tools::WithAlpha(color, static_cast<uint8_t>(DOM::Tools::AlphaOf(color) / 2)) : color;
}

Argb EMFGraphicsState::GetBlendedColor(bool fill) const {
    const DOM::Tools::ColorSpacePtr& space = fill ? fillSpace : strokeSpace;
    const Argb color = fill ? fillColor : strokeColor;
    if (space && DOM::Tools::PaintsNothing(*space)) return DOM::Tools::WithAlpha(color, 0);
    return DOM::Tools::WithAlpha(color, static_cast<uint8_t>(fill ? fillAlpha : strokeAlpha));
}

void EMFGraphicsState::SetColorComponents(std::span<const double> components, bool fill) {
    const DOM::Tools::ColorSpacePtr& space = fill ? fillSpace : strokeSpace;
    const Argb color = space ? space->GetColor(components, intent) : DOM::Tools::kOpaqueBlack;
    std::vector<double>& kept = fill ? fillComponents : strokeComponents;
    kept.assign(components.begin(), components.end());
    if (fill) {
        fillColor = color;
        fillPatternBrush = nullptr;
    } else {
        strokeColor = color;
        strokePatternBrush = nullptr;
    }
}

std::unique_ptr<Gdiplus::Pen> EMFGraphicsState::CreatePen(bool dashPhase, bool thinLinesSolid) const {
    const auto width = static_cast<Gdiplus::REAL>(std::max(line.width, 0.0));
    std::unique_ptr<Gdiplus::Pen> pen = strokePatternBrush
                                            ? std::make_unique<Gdiplus::Pen>(strokePatternBrush, width)
                                            : std::make_unique<Gdiplus::Pen>(ToGdiPlusColor(GetStrokeColor()), width);
    ApplyLineStyle(*pen, line, dashPhase, thinLinesSolid);
    return pen;
}

void ApplyLineStyle(Gdiplus::Pen& pen, const LineStyle& line, bool dashPhase, bool thinLinesSolid) {
    pen.SetLineJoin(line.join);
    pen.SetLineCap(line.cap, line.cap,
                   line.cap == Gdiplus::LineCapRound ? Gdiplus::DashCapRound : Gdiplus::DashCapFlat);
    pen.SetMiterLimit(static_cast<Gdiplus::REAL>(std::max(line.miterLimit, 1.0)));

    const std::vector<double>& dashes = line.dashes;
    const double total = std::accumulate(dashes.begin(), dashes.end(), 0.0);
    const bool usable = !dashes.empty() && total > 0 && std::isfinite(total) &&
                        std::ranges::none_of(dashes, [](double length) { return length < 0; });
    if (!usable || (thinLinesSolid && line.width < 1)) return;
    // An odd array stands for itself twice over, so that dashes and gaps take turns.
    std::vector<double> pattern = dashes;
    if (pattern.size() % 2 == 1) pattern.insert(pattern.end(), dashes.begin(), dashes.end());
    const double period = dashes.size() % 2 == 1 ? total * 2 : total;
    double phase = dashPhase && std::isfinite(line.dashPhase) ? std::fmod(line.dashPhase, period) : 0;
    if (phase < 0) phase += period;
    if (line.cap != Gdiplus::LineCapFlat && !DashCapsDrawn()) {
        // The caps that this GDI+ leaves off the dashes are made part of them.
        const double cap = std::max(line.width, 0.0);
        for (size_t i = 0; i < pattern.size(); ++i) {
            pattern[i] = i % 2 == 0 ? pattern[i] + cap : std::max(pattern[i] - cap, kShortestDash);
        }
        phase = std::fmod(phase + cap / 2, period);
    }
    const bool shiftByOffset = DashOffsetWorks();
    if (!shiftByOffset && phase > 0) pattern = StartAt(pattern, phase);

    const double unit = GetDashUnit(line.width);
    std::vector<Gdiplus::REAL> lengths;
    lengths.reserve(pattern.size());
    for (const double length : pattern) {
        lengths.push_back(static_cast<Gdiplus::REAL>(std::max(length / unit, kShortestDash)));
    }
    pen.SetDashPattern(lengths.data(), static_cast<INT>(lengths.size()));
    if (shiftByOffset && phase > 0) pen.SetDashOffset(static_cast<Gdiplus::REAL>(phase / unit));
}

}  // namespace PDF::Content

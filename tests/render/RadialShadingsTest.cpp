#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/GdiPlus.h"
#include "platform/LockedBits.h"
#include "render/Shadings.h"

namespace {

using PDF::Matrix;
using PDF::Point;
using PDF::Content::PixelShading;
using Argb = uint32_t;

constexpr size_t kLevelCount = 1024;

/// A colour of its own for each level, none of them the transparent black of what is not painted.
std::shared_ptr<const std::vector<Argb>> NumberedLevels() {
    std::vector<Argb> levels(kLevelCount);
    for (size_t i = 0; i < kLevelCount; ++i)
        levels[i] = 0xFF000000 | static_cast<Argb>(i);
    return std::make_shared<const std::vector<Argb>>(std::move(levels));
}

/// The colour of a radial shading at `p`, one point at a time: the parameter of the largest circle through it that
/// its radius and the shading's extension allow, from the two roots of the quadratic in the parameter.
Argb ExpectedColor(const PixelShading& shading, Point p) {
    const Point pd = p - shading.point0;
    const Point dc = shading.point1 - shading.point0;
    const double dr = shading.radius1 - shading.radius0;
    const double a = dc.x * dc.x + dc.y * dc.y - dr * dr;
    const double b = pd.x * dc.x + pd.y * dc.y + shading.radius0 * dr;
    const double c = pd.x * pd.x + pd.y * pd.y - shading.radius0 * shading.radius0;
    const double discriminant = b * b - a * c;
    if (!(discriminant >= 0)) return 0;
    const double root = std::sqrt(discriminant);
    const double plus = (b + root) / a;
    const double minus = (b - root) / a;
    // Infinitely far out b + root can be the sum of opposite infinities, and the point then has no parameter.
    if (std::isnan(plus)) return 0;
    const double larger = std::isnan(minus) ? plus : std::max(plus, minus);
    const double smaller = std::isnan(minus) ? plus : std::min(plus, minus);
    const auto allowed = [&](double s) {
        return (s >= 0 || shading.extendStart) && (s <= 1 || shading.extendEnd) && shading.radius0 + s * dr >= 0;
    };
    for (const double s : {larger, smaller}) {
        if (allowed(s))
            return (*shading.levels)[static_cast<size_t>(std::clamp(s, 0.0, 1.0) * (kLevelCount - 1) + 0.5)];
    }
    return 0;
}

// Radial shadings worked out at device pixels, two at a time, take the colour that the quadratic gives each point
// alone: with two roots, one or none, either circle the larger, equal radii, parameters beyond the circles with
// and without extension, and points so far out that the roots are not numbers.
TEST(Shadings, WorkRadialColoursOutAtDevicePixelsAsTheQuadraticGivesThem) {
    const Win::GdiPlusSession session;
    // An odd width, so that each row ends in a pixel of its own.
    const Gdiplus::Rect area(0, 0, 63, 48);
    struct Case {
        const char* name;
        Point center0;
        double radius0;
        Point center1;
        double radius1;
        bool extendStart;
        bool extendEnd;
        Matrix matrix;
    };
    const Case cases[] = {
        {"apart, not extended", {12, 24}, 6, {50, 24}, 14, false, false, {}},
        {"apart, extended, turned",
         {12, 24},
         6,
         {50, 24},
         14,
         true,
         true,
         Matrix::Rotation(30) * Matrix::Scaling(0.7, 1.3) * Matrix::Translation(10, -5)},
        {"growing around the first, not extended", {30, 22}, 4, {34, 26}, 30, false, false, {}},
        {"growing around the first, extended at the start", {30, 22}, 4, {34, 26}, 30, true, false, {}},
        {"growing around the first, extended at the end", {30, 22}, 4, {34, 26}, 30, false, true, {}},
        {"shrinking inside the first to a point beyond it", {30, 24}, 30, {40, 24}, 3, true, true, {}},
        {"shrinking apart, extended at the end", {15, 24}, 14, {50, 20}, 4, false, true, {}},
        {"equal radii", {15, 20}, 8, {45, 30}, 8, true, true, {}},
        {"one root at the common centre", {20.5, 20.5}, 0, {20.5, 20.5}, 16, false, false, {}},
        // Points about 1e200 to the left: b is -infinity and so is b - root, while b + root is NaN.
        {"infinitely far out", {0, 0}, 0, {1e120, 0}, 2e120, false, true, Matrix::Scaling(-1e-200, 1)},
    };
    for (const Case& test : cases) {
        const PixelShading shading{PDF::Content::kRadialShading,
                                   test.center0,
                                   test.radius0,
                                   test.center1,
                                   test.radius1,
                                   test.extendStart,
                                   test.extendEnd,
                                   NumberedLevels(),
                                   test.matrix};
        const std::unique_ptr<Gdiplus::Bitmap> drawn = PDF::Content::DrawShadingAtDevicePixels(shading, {}, area);
        ASSERT_TRUE(drawn) << test.name;
        const Win::LockedBits bits(*drawn, area, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
        ASSERT_TRUE(bits) << test.name;

        // The points where the drawing takes the pixels' middles.
        const std::optional<Matrix> toShading = test.matrix.Inverted();
        ASSERT_TRUE(toShading) << test.name;
        const Point step = toShading->ApplyToVector({1, 0});
        int wrong = 0;
        for (INT y = 0; y < area.Height; ++y) {
            const Point start = toShading->Apply(Point{0.5, y + 0.5});
            const uint8_t* const row = bits.Row(static_cast<uint32_t>(y)).data();
            for (INT x = 0; x < area.Width; ++x) {
                Argb drawnColor;
                std::memcpy(&drawnColor, row + 4 * x, sizeof drawnColor);
                const Argb expected = ExpectedColor(shading, start + step * static_cast<double>(x));
                if (drawnColor != expected && ++wrong <= 3) {
                    ADD_FAILURE() << test.name << " at " << x << ", " << y << ": " << std::hex << drawnColor
                                  << " where " << expected << " was expected";
                }
            }
        }
        EXPECT_EQ(wrong, 0) << test.name;
    }
}

}  // namespace

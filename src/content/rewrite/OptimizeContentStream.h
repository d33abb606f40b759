/*
 * Declares a filter that keeps two sets of settings, what the caller asked for and what the inner
 * stream was last told. The setters change the first, and the private Write methods copy it to the
 * second while sending what differs. Record decides when that happens.
 */
#pragma once

#include <array>
#include <string>

#include "content/BaseFilterContentStream.h"
#include "content/StateStack.h"

namespace PDF::Content {

/// Holds back colours and line parameters until something is painted with them, and drops those
/// that the inner stream has already. What a gs operator changes is not followed.
class OptimizeContentStream final : public BaseFilterContentStream {
public:
    using BaseFilterContentStream::BaseFilterContentStream;

    void SetColorSpace(std::string_view name, Paint paint) override;
    void SetDash(const DashPattern& dash) override;
    void SetGray(double gray, Paint paint) override;
    void SetCMYKColor(double c, double m, double y, double k, Paint paint) override;
    void SetRGBColor(double r, double g, double b, Paint paint) override;
    void SetColor(Components components, Paint paint) override;
    void SetColorN(std::string_view pattern, Components components, Paint paint) override;
    void SetLineWidth(double width) override { m_state->requested.width = width; }
    void SetLineCap(int32_t cap) override { m_state->requested.cap = cap; }
    void SetLineJoin(int32_t join) override { m_state->requested.join = join; }
    void SetMiterLimit(double limit) override { m_state->requested.miterLimit = limit; }
    void SetTextRenderMode(int32_t mode) override;
    void FlushAndPaintXObject(std::string_view name) override;

private:
    /// `Initial` is the colour that selecting a colour space leaves.
    enum class ColorKind { Initial, Gray, RGB, CMYK, InSpace, Named };

    struct Color {
        // No setter stores RGB with three equal components, since SetRGBColor turns those into
        // Gray. The first colour set therefore differs from this default and is written, even if
        // it is black.
        ColorKind kind = ColorKind::RGB;
        std::vector<double> components = {0, 0, 0};
        std::string pattern = {};

        // Compares kind, components and pattern exactly, with no tolerance for nearly equal
        // numbers.
        bool operator==(const Color&) const = default;
    };

    struct Settings {
        // These are the initial values of the PDF graphics state, so asking for width 1 at the
        // start writes nothing.
        double width = 1;
        int32_t cap = 0;
        int32_t join = 0;
        double miterLimit = 10;
        std::array<Color, 2> colors;

        // The enumerator is the array index, so Paint must have just the values 0 and 1.
        Color& ColorOf(Paint paint) { return colors[static_cast<size_t>(paint)]; }
    };

    struct State {
        Settings requested;
        Settings emitted;
        // One copy is enough, because SetDash forwards a changed pattern at once.
        DashPattern dash;
    };

    void Record(const IOperator& op) override;
    void WriteColor(Paint paint);
    void WriteStrokeParameters();

    StateStack<State> m_state;
    // Set by m or re and cleared by a painting operator, n included, so later subpaths write no
    // settings inside the path.
    bool m_pathOpen = false;
};

}  // namespace PDF::Content

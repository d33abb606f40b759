// The colour and line-style operators of the GDI+ renderer.

#include "content/colour/ColorTypes.h"
#include "render/EMFGraphics.h"

namespace PDF::Content {

using DOM::Tools::ColorFamily;

// A default space that is set takes the place of the device space of its family. A family other
// than gray or RGB looks in the cmyk slot, but the fallback is still created from the family asked
// for.
DOM::Tools::ColorSpacePtr EMFGraphics::GetDeviceSpace(ColorFamily family) const {
    const DOM::Tools::ColorSpacePtr* byDefault = family == ColorFamily::DeviceGray  ? &m_defaultSpaces.gray
                                                 : family == ColorFamily::DeviceRGB ? &m_defaultSpaces.rgb
                                                                                    : &m_defaultSpaces.cmyk;
    return *byDefault ? *byDefault : DOM::Tools::CreateDeviceColorSpace(family);
}

// Does not test colorsLocked itself; SetGray, SetRGBColor and SetCMYKColor do so before they come
// here. The space's name is cleared because a device space is not chosen by name.
void EMFGraphics::SetDeviceColor(ColorFamily family, Components components, Paint paint) {
    const bool fill = paint == Paint::Fill;
    (fill ? m_state.fillSpace : m_state.strokeSpace) = GetDeviceSpace(family);
    (fill ? m_state.fillSpaceName : m_state.strokeSpaceName).clear();
    m_state.SetColorComponents(components, fill);
}

void EMFGraphics::SetColorSpace(std::string_view name, Paint paint) {
    // While the colours are locked, the colour operators return with the state as it was. The
    // rendering intent and the line style do not depend on the lock.
    if (m_state.colorsLocked) return;
    const bool fill = paint == Paint::Fill;
    (fill ? m_state.fillSpace : m_state.strokeSpace) =
        DOM::Tools::CreateColorSpaceFromName(name, m_named.colorSpaces, m_defaultSpaces);
    (fill ? m_state.fillSpaceName : m_state.strokeSpaceName) = name;
    // The standard sets the initial colour of the space; a pattern has none.
    const DOM::Tools::IPDFColorSpace& space = fill ? *m_state.fillSpace : *m_state.strokeSpace;
    // Whatever colour or pattern brush was set before stays in the state until SetColorN chooses a
    // pattern.
    if (space.GetFamily() == ColorFamily::Pattern) return;
    const std::vector<double> initial = DOM::Tools::InitialComponentsOf(space);
    m_state.SetColorComponents(initial, fill);
}

void EMFGraphics::SetGray(double gray, Paint paint) {
    if (m_state.colorsLocked) return;
    const double components[] = {gray};
    SetDeviceColor(ColorFamily::DeviceGray, components, paint);
}

void EMFGraphics::SetRGBColor(double r, double g, double b, Paint paint) {
    if (m_state.colorsLocked) return;
    const double components[] = {r, g, b};
    SetDeviceColor(ColorFamily::DeviceRGB, components, paint);
}

void EMFGraphics::SetCMYKColor(double c, double m, double y, double k, Paint paint) {
    if (m_state.colorsLocked) return;
    const double components[] = {c, m, y, k};
    SetDeviceColor(ColorFamily::DeviceCMYK, components, paint);
}

void EMFGraphics::SetColor(Components components, Paint paint) {
    if (m_state.colorsLocked) return;
    m_state.SetColorComponents(components, paint == Paint::Fill);
}

// Takes two forms: a pattern name in a Pattern space, with components only where that space has a
// base, or plain components in any other case. A missing space or an empty name goes the second
// way.
void EMFGraphics::SetColorN(std::string_view pattern, Components components, Paint paint) {
    if (m_state.colorsLocked) return;
    const bool fill = paint == Paint::Fill;
    const DOM::Tools::ColorSpacePtr& space = fill ? m_state.fillSpace : m_state.strokeSpace;
    if (space && space->GetFamily() == ColorFamily::Pattern && !pattern.empty()) {
        const uint32_t alpha = fill ? m_state.fillAlpha : m_state.strokeAlpha;
        const DOM::Tools::ColorSpacePtr base = space->GetBase();
        Gdiplus::Brush* const brush = GetPatternBrush(pattern, alpha, components, base);
        // The name is kept beside the brush because SetExtGState asks for the pattern by it again
        // when the gs operator changes the alpha.
        if (fill) {
            m_state.fillPatternName = pattern;
        } else {
            m_state.strokePatternName = pattern;
        }
        if (brush) {
            // The brush is stored after the components, so the one found here is what the state
            // ends with.
            if (base) m_state.SetColorComponents(components, fill);
            (fill ? m_state.fillPatternBrush : m_state.strokePatternBrush) = brush;
            return;
        }
        // An unknown pattern paints in the colour of the components, if they make one.
        if (base && components.size() == base->GetComponentCount()) {
            // With a base of three components, three numbers set the colour. With two numbers the
            // earlier colour stays, and only the brush is dropped below.
            const DOM::Tools::Argb color = base->GetColor(components, m_state.intent);
            (fill ? m_state.fillColor : m_state.strokeColor) = color;
        }
        (fill ? m_state.fillPatternBrush : m_state.strokePatternBrush) = nullptr;
        return;
    }
    m_state.SetColorComponents(components, fill);
}

// Applies to colours converted from now on; the colours already in the state are not converted
// again here.
void EMFGraphics::SetRenderingIntent(std::string_view name) {
    m_state.intent = DOM::Tools::GetRenderingIntent(name);
}

void EMFGraphics::SetLineWidth(double width) {
    m_state.line.width = width;
}

void EMFGraphics::SetDash(const DashPattern& dash) {
    m_state.line.dashes = dash.array;
    m_state.line.dashPhase = dash.phase;
}

// Numbers other than 0, 1 and 2 keep the join that was set before. SetExtGState cuts off
// fractions, so an LJ entry of 1.9 arrives as 1 and gives round joins.
void EMFGraphics::SetLineJoin(int32_t join) {
    switch (join) {
        case 0: m_state.line.join = Gdiplus::LineJoinMiter; break;
        case 1: m_state.line.join = Gdiplus::LineJoinRound; break;
        case 2: m_state.line.join = Gdiplus::LineJoinBevel; break;
        default: break;
    }
}

// As with joins, an unknown number keeps the earlier cap: after 1, a cap of 7 leaves the ends
// round.
void EMFGraphics::SetLineCap(int32_t cap) {
    switch (cap) {
        case 0: m_state.line.cap = Gdiplus::LineCapFlat; break;
        case 1: m_state.line.cap = Gdiplus::LineCapRound; break;
        case 2: m_state.line.cap = Gdiplus::LineCapSquare; break;
        default: break;
    }
}

void EMFGraphics::SetMiterLimit(double limit) {
    m_state.line.miterLimit = limit;
}

}  // namespace PDF::Content

#include "render/RenderContext.h"

namespace PDF::Content {
namespace {

/// The innermost binding of this thread; each holds the one it was made inside.
thread_local const SurfaceBinding* t_innermost = nullptr;
/// The same for the scopes of device traits.
thread_local DeviceTraitsScope* t_innermostTraits = nullptr;

}  // namespace

SurfaceBinding::SurfaceBinding(Gdiplus::Graphics& graphics, PixelSurface& surface)
    : m_graphics(graphics), m_surface(surface), m_outer(t_innermost) {
    t_innermost = this;
}

SurfaceBinding::~SurfaceBinding() {
    t_innermost = m_outer;
}

PixelSurface* SurfaceBinding::Find(const Gdiplus::Graphics& graphics) {
    for (const SurfaceBinding* binding = t_innermost; binding; binding = binding->m_outer) {
        if (&binding->m_graphics == &graphics) return &binding->m_surface;
    }
    return nullptr;
}

DeviceTraitsScope::DeviceTraitsScope(Gdiplus::Graphics& graphics) : m_graphics(graphics), m_outer(t_innermostTraits) {
    t_innermostTraits = this;
}

DeviceTraitsScope::~DeviceTraitsScope() {
    t_innermostTraits = m_outer;
}

DeviceTraits DeviceTraitsScope::Find(Gdiplus::Graphics& graphics) {
    // Scopes on one graphics see one device, so what one of them has read serves them all, the outer ones too.
    std::optional<DeviceTraits> traits;
    for (const DeviceTraitsScope* scope = t_innermostTraits; scope && !traits; scope = scope->m_outer) {
        if (&scope->m_graphics == &graphics) traits = scope->m_traits;
    }
    if (!traits) traits = ReadDeviceTraits(graphics);
    for (DeviceTraitsScope* scope = t_innermostTraits; scope; scope = scope->m_outer) {
        if (&scope->m_graphics == &graphics) scope->m_traits = traits;
    }
    return *traits;
}

}  // namespace PDF::Content

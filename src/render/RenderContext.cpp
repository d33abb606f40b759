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
    for (DeviceTraitsScope* scope = t_innermostTraits; scope; scope = scope->m_outer) {
        if (&scope->m_graphics != &graphics) continue;
        if (!scope->m_traits) scope->m_traits = ReadDeviceTraits(graphics);
        return *scope->m_traits;
    }
    return ReadDeviceTraits(graphics);
}

}  // namespace PDF::Content

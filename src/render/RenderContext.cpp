#include "render/RenderContext.h"

namespace PDF::Content {
namespace {

/// The innermost binding of this thread; each holds the one it was made inside.
thread_local const SurfaceBinding* t_innermost = nullptr;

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

}  // namespace PDF::Content

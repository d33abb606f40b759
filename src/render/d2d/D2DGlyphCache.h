#pragma once

#include <d2d1.h>

#include <map>
#include <tuple>
#include <utility>

#include "fonts/Font.h"
#include "platform/Com.h"

namespace Gdiplus {
class GraphicsPath;
}

namespace PDF::Content {

/// A geometry of the outline, in ems with y downwards; null when Direct2D refuses.
Win::ComPtr<ID2D1PathGeometry> CreateGeometry(ID2D1Factory& factory, const Gdiplus::GraphicsPath& outline);

/// The outlines of the glyphs that one drawing shows, as geometries of their factory, made once each.
class D2DGlyphCache {
public:
    /// Null for a glyph without an outline. The geometry belongs to the cache.
    ID2D1Geometry* Get(ID2D1Factory& factory, CPDFFont& font, CharCode code) {
        const auto [found, isNew] = m_glyphs.try_emplace({&factory, &font, code});
        if (isNew) {
            const GlyphOutline outline = font.GetGlyphOutline(code, true, nullptr);
            if (outline.kind == GlyphOutline::Kind::Path && outline.path)
                found->second = CreateGeometry(factory, *outline.path);
        }
        return found->second.Get();
    }

private:
    using Key = std::tuple<const ID2D1Factory*, const CPDFFont*, CharCode>;
    std::map<Key, Win::ComPtr<ID2D1PathGeometry>> m_glyphs;
};

}  // namespace PDF::Content

/*
 * Draws a text block on a GDI+ graphics, and gathers glyph outlines and quadrilaterals by the same
 * kind of walk: the block's methods at the end pass Layout a visitor, which receives records with
 * their glyph widths and matrices. The drawing visitor offers a glyph to the style's font
 * information first and otherwise draws it with GDI+ or GDI, as the draw flags say. Under GDI+,
 * glyphs that are alike wait in a run, so anything that draws or changes the transform in between
 * has to flush it, and Draw flushes the last one. Draw uses the layout as it stands, while the
 * other methods refresh it first.
 */
#include <mvpdf/Exceptions.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "platform/GdiPlus.h"
#include "platform/Handles.h"
#include "text/TextBlock.h"
#include "text/TextLayoutCache.h"

namespace PDF::Text {

namespace {

constexpr double kPointsPerInch = 72;
// The characters are Unicode and not glyph indices, hence the lookup. With realized advances GDI+
// reads the first position only and sets the other glyphs by their advances.
constexpr int kDriverStringOptions =
    Gdiplus::DriverStringOptionsCmapLookup | Gdiplus::DriverStringOptionsRealizedAdvance;

// In these page units a font of one point measures DPI / 72 units instead of one, which
// DrawWithGdiPlus scales back.
bool IsDeviceUnit(Gdiplus::Unit unit) {
    return unit == Gdiplus::UnitDisplay || unit == Gdiplus::UnitPixel;
}

Gdiplus::Color ToColor(uint32_t argb) {
    return Gdiplus::Color(static_cast<Gdiplus::ARGB>(argb));
}

/// The GDI+ fonts of the styles without one of their own, at an em of one point, kept for the drawing: a run of
/// glyphs waiting to be drawn holds one of them.
class CachedFonts {
public:
    // Returns the same pointer for the same face and style bits, which lets the run compare fonts
    // by address. The fonts belong to this cache.
    Gdiplus::Font* For(const CTextStyle& style) {
        const int bits = style.styleFlags & (CTextStyle::kBold | CTextStyle::kItalic);
        if (!m_fonts.empty() && m_fonts.back().Matches(style.faceName, bits)) return m_fonts.back().font.get();
        for (Entry& entry : m_fonts) {
            if (entry.Matches(style.faceName, bits)) return entry.font.get();
        }
        // The em is one point because the glyph matrix already carries the font size.
        auto font = std::make_unique<Gdiplus::Font>(style.faceName.c_str(), 1.0f, bits, Gdiplus::UnitPoint);
        // GDI+ knows installed families only, where the layout measured with the face that Windows shows in place of
        // one that is not installed: the text is drawn in that face too, rather than not at all.
        if (font->GetLastStatus() != Gdiplus::Ok) {
            const std::wstring shown = ShownFace(style);
            font = std::make_unique<Gdiplus::Font>(shown.c_str(), 1.0f, bits, Gdiplus::UnitPoint);
        }
        // Stored under the face that was asked for, even when another was substituted, so the next
        // character finds it without a second attempt. Growing the vector moves the owning
        // pointers but not the fonts, so the one a waiting run points to stays where it is.
        m_fonts.push_back({style.faceName, bits, std::move(font)});
        return m_fonts.back().font.get();
    }

private:
    struct Entry {
        std::wstring face;
        int bits = 0;
        std::unique_ptr<Gdiplus::Font> font;
        bool Matches(const std::wstring& name, int styleBits) const { return bits == styleBits && face == name; }
    };

    static std::wstring ShownFace(const CTextStyle& style) {
        const FontMetricsDC font(LogFontOf(style));
        wchar_t face[LF_FACESIZE] = {};
        // GetTextFaceW names the face that the device context really uses, which may differ from
        // the requested one.
        if (!font.GetDC() || GetTextFaceW(font.GetDC(), LF_FACESIZE, face) <= 0) return {};
        return face;
    }

    std::vector<Entry> m_fonts;
};

/// Draws each reported character on a GDI+ graphics.
class CTextDrawCallback final : public ITextCallback {
public:
    CTextDrawCallback(Gdiplus::Graphics* graphics, ITextSource* source, uint32_t flags)
        : m_graphics(graphics), m_source(source), m_flags(flags) {
        // Without the flag, or when the bounds cannot be read, m_visible stays empty and no glyph
        // is passed over.
        if (!graphics || !(flags & DrawFlag::kSkipClippedGlyphs)) return;
        Gdiplus::RectF visible;
        if (graphics->GetVisibleClipBounds(&visible) != Gdiplus::Ok) return;
        m_visible = Rect{visible.X, visible.Y, visible.X + visible.Width, visible.Y + visible.Height};
    }

    // A null graphics ends the walk at once. Records that draw nothing, such as line breaks, tabs
    // and those without a style, are skipped before any state is changed.
    bool OnChar(int, const CTextChar& record, double width, const Matrix& glyph) override {
        if (!m_graphics) return false;
        if ((record.flags & (CharFlag::kLineBreak | CharFlag::kTab)) || !record.style) return true;
        const CTextStyle& style = *record.style.Get();
        if (IsClippedOut(style, width, glyph)) return true;
        std::unique_ptr<Win::SavedGraphicsState> saved;
        if (!style.matrix.IsIdentity()) {
            // The waiting glyphs were placed under the present transform, so they have to be drawn
            // before the style's matrix joins it.
            Flush();
            saved = std::make_unique<Win::SavedGraphicsState>(*m_graphics);
            const Gdiplus::Matrix styleMatrix = Win::ToGdiPlus(style.matrix);
            m_graphics->MultiplyTransform(&styleMatrix);
        }
        IFontInfo* fontInfo = style.GetFontInfo();
        Gdiplus::Font* font = nullptr;
        if (fontInfo) {
            // DrawGlyph may paint directly, so the waiting glyphs go first to keep the painting
            // order of the text.
            Flush();
            if (fontInfo->DrawGlyph(*m_graphics, record.code, m_flags, glyph)) return true;
            font = fontInfo->GetGdiplusFont();
        }
        if (!font) font = m_font.For(style);
        const std::wstring text = TextOf(record, fontInfo);
        // DrawWithGdiPlus writes the first position without a test and so needs at least one
        // character.
        if (text.empty()) return true;
        if (m_flags & DrawFlag::kGdiPlus) {
            DrawWithGdiPlus(style, *font, text, glyph);
        } else {
            DrawWithGdi(style, *font, text, glyph);
        }
        return true;
    }

    /// Draws the glyphs that wait in the run.
    void Flush() {
        if (m_run.glyphs.empty()) return;
        const Gdiplus::SolidBrush brush(ToColor(m_run.color));
        const Gdiplus::Matrix shape = Win::ToGdiPlus(m_run.shape);
        // Realized advances are not asked for here: each glyph has its own position from the
        // layout, and GDI+ must use them all.
        m_graphics->DrawDriverString(reinterpret_cast<const UINT16*>(m_run.glyphs.c_str()),
                                     static_cast<INT>(m_run.glyphs.size()), m_run.font, &brush, m_run.positions.data(),
                                     Gdiplus::DriverStringOptionsCmapLookup, &shape);
        m_run.glyphs.clear();
        m_run.positions.clear();
    }

private:
    /// Whether the glyph's em box, grown by an em on every side for the parts of glyphs that reach out of it, lies
    /// wholly outside the visible clip.
    bool IsClippedOut(const CTextStyle& style, double width, const Matrix& glyph) const {
        // A style matrix would move the glyph further than this test can tell, so such glyphs are
        // always drawn.
        if (!m_visible || !style.matrix.IsIdentity()) return false;
        // In glyph space y runs downwards and the em box spans -1 to 0. For a width of 0.5 the
        // grown box reaches from -1 to 1.5 across and from -2 to 1 down.
        const Rect reach = glyph.Apply(Rect{-1, -2, width + 1, 1});
        return reach.right < m_visible->left || reach.left > m_visible->right || reach.top < m_visible->bottom ||
               reach.bottom > m_visible->top;
    }

    std::wstring TextOf(const CTextChar& record, IFontInfo* fontInfo) const {
        // Marked text may be several characters long; otherwise the result is a single one.
        if ((record.flags & CharFlag::kMarked) && !fontInfo && m_source) return m_source->GetMarkedText(record.code);
        return std::wstring(1, fontInfo ? fontInfo->MapChar(record.code) : static_cast<wchar_t>(record.code));
    }

    void DrawWithGdiPlus(const CTextStyle& style, const Gdiplus::Font& font, const std::wstring& text,
                         const Matrix& glyph) {
        Matrix drawing = glyph;
        const bool deviceUnits = IsDeviceUnit(m_graphics->GetPageUnit());
        if (deviceUnits) {
            // At 96 DPI the one-point font is 96 / 72 = 1.33 pixels high, and the factor 72 / 96 =
            // 0.75 brings it back to one unit. The scaling is applied before the glyph matrix, so
            // the glyph's position does not change.
            drawing = Matrix::Scaling(kPointsPerInch / m_graphics->GetDpiX(), kPointsPerInch / m_graphics->GetDpiY()) *
                      drawing;
        }
        const Gdiplus::PointF position(static_cast<Gdiplus::REAL>(drawing.e), static_cast<Gdiplus::REAL>(drawing.f));
        Matrix shape = drawing;
        // The position is passed separately; left in the matrix it would also make the shape of
        // every glyph differ, and no run could form.
        shape.e = shape.f = 0;
        // One character at a time, GDI+ takes most of a long text's drawing in its calls: the characters that share
        // a font, a colour and a shape go in one call, each at its own position.
        if (!(m_flags & DrawFlag::kDrawString) && text.size() == 1 && style.matrix.IsIdentity()) {
            if (m_run.glyphs.empty() || m_run.font != &font || m_run.color != style.color || !(m_run.shape == shape)) {
                Flush();
                m_run.font = &font;
                m_run.color = style.color;
                m_run.shape = shape;
            }
            m_run.glyphs.push_back(text[0]);
            m_run.positions.push_back(position);
            return;
        }
        Flush();
        const Gdiplus::SolidBrush brush(ToColor(style.color));
        if (m_flags & DrawFlag::kDrawString) {
            const Win::SavedGraphicsState saved(*m_graphics);
            const double em = deviceUnits ? m_graphics->GetDpiY() / kPointsPerInch : 1;
            // DrawString takes the corner of a layout box and not a baseline, so the text is moved
            // up by one em first: 1.33 pixels at 96 DPI, which the scaling turns into one unit.
            const Gdiplus::Matrix world = Win::ToGdiPlus(Matrix::Translation(0, -em) * drawing);
            m_graphics->MultiplyTransform(&world);
            DrawString({0, 0}, brush, font, *m_graphics, text.c_str(), static_cast<int>(text.size()));
            return;
        }
        // The glyphs go to their position, and the matrix only shapes them: not every GDI+ moves glyphs by
        // the matrix's translation.
        std::vector<Gdiplus::PointF> positions(text.size());
        // The other positions stay at zero and are not read, because of the realized advances.
        positions[0] = position;
        const Gdiplus::Matrix shaping = Win::ToGdiPlus(shape);
        m_graphics->DrawDriverString(reinterpret_cast<const UINT16*>(text.c_str()), static_cast<INT>(text.size()),
                                     &font, &brush, positions.data(), kDriverStringOptions, &shaping);
    }

    void DrawWithGdi(const CTextStyle& style, const Gdiplus::Font& font, const std::wstring& text,
                     const Matrix& glyph) {
        Flush();
        const Win::SavedGraphicsState saved(*m_graphics);
        const Gdiplus::Matrix world = Win::ToGdiPlus(glyph);
        m_graphics->MultiplyTransform(&world);
        // One world unit is now one em: its length on the device is the height of the GDI font.
        Gdiplus::PointF points[2] = {{0, 0}, {0, 1}};
        // Only the length of the em is taken from the matrix. Together with the font description
        // and the clip it is read before GetHDC, since GDI+ refuses calls on the graphics until
        // ReleaseHDC.
        m_graphics->TransformPoints(Gdiplus::CoordinateSpaceDevice, Gdiplus::CoordinateSpaceWorld, points, 2);
        const Gdiplus::PointF origin = points[0];
        LOGFONTW logFont{};
        font.GetLogFontW(m_graphics, &logFont);
        const double em = std::hypot(points[1].X - origin.X, points[1].Y - origin.Y);
        Gdiplus::Region clip;
        m_graphics->GetClip(&clip);
        // GDI does not know the GDI+ clip, so it is handed over as a region. An infinite clip
        // needs none, and the null region then leaves the device context as it is.
        Win::UniqueRegion region(clip.IsInfinite(m_graphics) ? nullptr : clip.GetHRGN(m_graphics));
        HDC dc = m_graphics->GetHDC();
        if (!dc) return;
        {
            // The inner block makes the font deselected and deleted and the device context
            // restored before ReleaseHDC gives it back.
            const Win::SavedDC savedDC(dc);
            if (region) SelectClipRgn(dc, region.Get());
            // A negative height asks for the em height and not the cell height. An em of 12.4
            // pixels gives -12; one of 0.2 rounds to 0, which would mean a default size, so it is
            // raised to -1.
            logFont.lfHeight = -std::max(1L, std::lround(em));
            logFont.lfWidth = 0;
            const Win::UniqueFont gdiFont(CreateFontIndirectW(&logFont));
            const Win::SelectedObject selected(dc, gdiFont.Get());
            if (GetTextAlign(dc) != TA_BASELINE) SetTextAlign(dc, TA_BASELINE);
            if (GetBkMode(dc) != TRANSPARENT) SetBkMode(dc, TRANSPARENT);
            // COLORREF holds red in the lowest byte, so the parts are taken out singly: 0xFF112233
            // becomes RGB(0x11, 0x22, 0x33). GDI text has no alpha, and that byte is dropped.
            const COLORREF color = RGB((style.color >> 16) & 0xFF, (style.color >> 8) & 0xFF, style.color & 0xFF);
            if (GetTextColor(dc) != color) SetTextColor(dc, color);
            ExtTextOutW(dc, static_cast<int>(origin.X), static_cast<int>(origin.Y), 0, nullptr, text.c_str(),
                        static_cast<UINT>(text.size()), nullptr);
        }
        m_graphics->ReleaseHDC(dc);
    }

    Gdiplus::Graphics* m_graphics;
    ITextSource* m_source;
    uint32_t m_flags;
    CachedFonts m_font;
    /// Glyphs of one font, colour and shape that wait to be drawn in one call.
    struct {
        const Gdiplus::Font* font = nullptr;
        uint32_t color = 0;
        Matrix shape;
        std::wstring glyphs;
        std::vector<Gdiplus::PointF> positions;
    } m_run;
    /// In world units, when glyphs outside it are passed over.
    std::optional<Rect> m_visible;
};

/// Gathers the glyph outlines of the reported characters.
class CTextPathCallback final : public ITextCallback {
public:
    explicit CTextPathCallback(Gdiplus::GraphicsPath& path) : m_path(path) {}

    bool OnChar(int, const CTextChar& record, double, const Matrix& glyph) override {
        if ((record.flags & (CharFlag::kLineBreak | CharFlag::kTab)) || !record.style) return true;
        IFontInfo* fontInfo = record.style->GetFontInfo();
        // Without font information there is no outline to ask for, so such characters add nothing
        // to the path.
        if (!fontInfo) return true;
        // The returned path is owned here, so transforming it in place changes nothing that the
        // font keeps.
        const std::unique_ptr<Gdiplus::GraphicsPath> outline(fontInfo->GetGlyphPath(record.code));
        if (!outline) return true;
        const Gdiplus::Matrix transform = Win::ToGdiPlus(glyph);
        outline->Transform(&transform);
        Win::AddPath(m_path, *outline);
        return true;
    }

private:
    Gdiplus::GraphicsPath& m_path;
};

/// Appends the quadrilateral of each glyph of a range to a selection.
class CTextQuadsCallback final : public ITextCallback {
public:
    CTextQuadsCallback(CTextBlock& block, MV_PDF_LIB::ISelection& selection, int first, int end)
        : m_block(block), m_selection(selection), m_first(first), m_end(end) {}

    bool OnChar(int index, const CTextChar& record, double width, const Matrix& glyph) override {
        if (index < m_first) return true;
        // Relies on a walk in rising order of index: for the range 2 to 5 it reports 2, 3 and 4
        // and ends at 5. Line breaks and tabs are not filtered out, unlike in the other two
        // visitors.
        if (index >= m_end) return false;
        if (!record.style) return true;
        const Rect corners = m_block.GetGlyphRect(record, width);
        // The corners run around the box from the top left, and each is transformed by itself, so
        // a rotated or slanted glyph keeps its true shape.
        const Point points[4] = {{corners.left, corners.top},
                                 {corners.right, corners.top},
                                 {corners.right, corners.bottom},
                                 {corners.left, corners.bottom}};
        MV_PDF_LIB::PDF_Quad quad{};
        for (int i = 0; i < 4; ++i) {
            const Point p = glyph.Apply(points[i]);
            quad.points[i] = {p.x, p.y};
        }
        m_selection.InsertQuad(m_selection.GetQuadCount(), &quad);
        return true;
    }

private:
    CTextBlock& m_block;
    MV_PDF_LIB::ISelection& m_selection;
    int m_first;
    int m_end;
};

}  // namespace

void DrawString(Gdiplus::PointF origin, const Gdiplus::Brush& brush, const Gdiplus::Font& font,
                Gdiplus::Graphics& graphics, const wchar_t* text, int length) {
    // A box of zero width and height makes GDI+ neither wrap nor cut the text.
    const Gdiplus::RectF layout(origin.X, origin.Y, 0, 0);
    graphics.DrawString(text, length, &font, layout, nullptr, &brush);
}

int CTextBlock::Draw(Gdiplus::Graphics* graphics, const Matrix* matrix, uint32_t drawFlags) {
    if (m_flags & kHidden) return m_flags;
    CTextDrawCallback visitor(graphics, m_textSource, drawFlags);
    Layout(matrix, visitor);
    visitor.Flush();
    return m_flags;
}

int CTextBlock::DrawInBox(Gdiplus::Graphics* graphics, Point origin, uint32_t drawFlags) {
    if (m_flags & kHidden) return m_flags;
    if (!graphics) return m_flags;
    // Draw does not refresh the layout, and the placement offset depends on it as well.
    UpdateLayout();
    const Gdiplus::RectF box(static_cast<Gdiplus::REAL>(origin.x), static_cast<Gdiplus::REAL>(origin.y), m_boxWidth,
                             m_boxHeight);
    // The narrowed clip stays on the graphics after the call.
    if (drawFlags & DrawFlag::kClipToBox) graphics->IntersectClip(box);
    const Gdiplus::SolidBrush background(ToColor(m_background));
    // Painted before the text so that it lies underneath. The initial background of 0 has an alpha
    // of 0 and shows nothing under normal blending.
    graphics->FillRectangle(&background, box);
    const Point offset = GetPlacementOffset();
    const Matrix placement = Matrix::Translation(origin.x + offset.x, origin.y + offset.y);
    return Draw(graphics, &placement, drawFlags);
}

void CTextBlock::GetRangeQuads(int first, int end, MV_PDF_LIB::ISelection* selection, const Matrix* matrix) {
    if (!selection) throw MV_PDF_LIB::IExceptionBadPtr();
    UpdateLayout();
    if (first >= end) return;
    const Point offset = GetPlacementOffset();
    Matrix placement = Matrix::Translation(offset.x, offset.y);
    // The placement comes first and the caller's matrix after it: an offset of 10 under a scaling
    // by 2 ends up as 20.
    if (matrix) placement = placement * *matrix;
    CTextQuadsCallback visitor(*this, *selection, first, end);
    Layout(&placement, visitor);
}

// The placement offset is not added here, unlike in GetRangeQuads; a caller who wants it puts it
// into the matrix.
void CTextBlock::GetGlyphPaths(Gdiplus::GraphicsPath& path, const Matrix* matrix) {
    UpdateLayout();
    CTextPathCallback visitor(path);
    Layout(matrix, visitor);
}

}  // namespace PDF::Text

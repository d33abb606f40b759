// Text of the Direct2D renderer: outlines as cached geometries, DirectWrite glyph runs and Type 3 procedures.

#include <dwrite.h>

#include "fonts/Font.h"
#include "fonts/programs/IPDFFont.h"
#include "objects/Dictionary.h"
#include "objects/StreamObject.h"
#include "platform/GdiPlus.h"
#include "render/TextAdvance.h"
#include "render/d2d/D2DGlyphCache.h"
#include "render/d2d/D2DGraphics.h"
#include "render/d2d/D2DRender.h"

namespace PDF::Content {
namespace {

constexpr CharCode kSpace = 32;
/// The shear of a synthetic italic.
constexpr double kItalicShear = 0.3;
// The value of GetDrawChar at which DrawGlyphRun draws nothing.
constexpr uint16_t kNoCharacter = 0xFFFF;

/// Paints a Type 3 glyph's procedure with a renderer nested in the text's.
class Type3Painter final : public IType3Painter {
public:
    // Target, state and context are held by reference, so the painter must not outlive the call it
    // is made for.
    Type3Painter(ID2D1RenderTarget& target, const D2DGraphicsState& state, CPDFDictionary* resources,
                 const Matrix& glyphToUser, RenderContext& context)
        : m_target(target), m_state(state), m_resources(resources), m_glyphToUser(glyphToUser), m_context(context) {}

    void PaintGlyph(CPDFStream& procedure, CPDFDictionary* resources, const Matrix& toGlyphSpace) override {
        D2D1_MATRIX_3X2_F saved{};
        m_target.GetTransform(&saved);
        // The procedure's coordinates go through glyph space to user space and then through the
        // transform the target already has.
        const D2D1_MATRIX_3X2_F transform = ToD2D(toGlyphSpace * m_glyphToUser * FromD2D(saved));
        m_target.SetTransform(&transform);
        // Glyph procedures are drawn without the caller's options.
        RenderStreamD2D(m_target, procedure, resources ? resources : m_resources, &m_state, RenderOption::None,
                        m_context, false);
        // The next glyph builds its transform on this one, so leaving the glyph's own in place
        // would add them up.
        m_target.SetTransform(&saved);
    }

private:
    ID2D1RenderTarget& m_target;
    const D2DGraphicsState& m_state;
    CPDFDictionary* m_resources;
    Matrix m_glyphToUser;
    RenderContext& m_context;
};

}  // namespace

// The cache is made at the first glyph that needs an outline.
D2DGlyphCache& RenderContext::D2DGlyphs() {
    if (!d2dGlyphs) d2dGlyphs = std::make_shared<D2DGlyphCache>();
    return *d2dGlyphs;
}

// Translates a GDI+ path, a list of points with a type byte each, into figures of a Direct2D sink.
// An empty path gives an empty geometry; null is returned only when Direct2D reports a failure.
Win::ComPtr<ID2D1PathGeometry> CreateGeometry(ID2D1Factory& factory, const Gdiplus::GraphicsPath& outline) {
    Win::ComPtr<ID2D1PathGeometry> geometry;
    Win::ComPtr<ID2D1GeometrySink> sink;
    if (FAILED(factory.CreatePathGeometry(geometry.Put())) || FAILED(geometry->Open(sink.Put()))) return nullptr;
    sink->SetSegmentFlags(D2D1_PATH_SEGMENT_NONE);
    const Gdiplus::FillMode mode = outline.GetFillMode();
    sink->SetFillMode(mode == Gdiplus::FillModeWinding ? D2D1_FILL_MODE_WINDING : D2D1_FILL_MODE_ALTERNATE);
    const INT count = outline.GetPointCount();
    std::vector<Gdiplus::PointF> points(static_cast<size_t>(std::max(count, 0)));
    std::vector<BYTE> types(points.size());
    if (count > 0) {
        outline.GetPathPoints(points.data(), count);
        outline.GetPathTypes(types.data(), count);
    }
    const auto point = [&](size_t i) { return D2D1_POINT_2F{points[i].X, points[i].Y}; };
    // Each BeginFigure needs its EndFigure before the next one starts or the sink is closed.
    bool open = false;
    // GDI+ marks closing on the last point of a figure, so the figure can be ended only once that
    // point is known. With the types start, line, line with close, start, the second start at
    // index 3 calls end(2), which finds the mark and closes the figure.
    const auto end = [&](size_t last) {
        if (open)
            sink->EndFigure((types[last] & Gdiplus::PathPointTypeCloseSubpath) ? D2D1_FIGURE_END_CLOSED
                                                                               : D2D1_FIGURE_END_OPEN);
        open = false;
    };
    for (size_t i = 0; i < points.size(); ++i) {
        switch (types[i] & Gdiplus::PathPointTypePathTypeMask) {
            case Gdiplus::PathPointTypeStart:
                if (i > 0) end(i - 1);
                sink->BeginFigure(point(i), D2D1_FIGURE_BEGIN_FILLED);
                open = true;
                break;
            case Gdiplus::PathPointTypeLine:
                if (open) sink->AddLine(point(i));
                break;
            case Gdiplus::PathPointTypeBezier:
                // A curve takes three points, two controls and an end: from index 1 it uses 1, 2
                // and 3, and the loop goes on at 4. A curve cut short by the end of the list is
                // dropped.
                if (open && i + 2 < points.size()) sink->AddBezier({point(i), point(i + 1), point(i + 2)});
                i += 2;
                break;
            default: break;
        }
    }
    if (!points.empty()) end(points.size() - 1);
    // The sink's drawing calls return nothing; an error in any of them comes out here.
    return SUCCEEDED(sink->Close()) ? geometry : nullptr;
}

// Both matrices are set, because MoveText starts from the line matrix and showing text moves only
// the text matrix.
void D2DGraphics::SetTextMatrix(const Matrix& matrix) {
    m_textMatrix = matrix;
    m_lineMatrix = matrix;
}

// Mode 2 fills and strokes, 5 strokes and adds to the clip, 7 only adds to the clip. Mode 3 and
// values outside 0 to 7 switch off all three, but ShowText still advances through the text.
void D2DGraphics::SetTextRenderMode(int32_t mode) {
    static constexpr bool kFills[] = {true, false, true, false, true, false, true, false};
    static constexpr bool kStrokes[] = {false, true, true, false, false, true, true, false};
    const bool known = mode >= 0 && mode <= 7;
    m_state->fillText = known && kFills[mode];
    m_state->strokeText = known && kStrokes[mode];
    m_state->clipText = known && mode >= 4;
}

// The shift is counted from the start of the line, not from where the last text ended. With ty =
// -14 and SetLeading, the leading becomes 14, and NextLine then moves down by 14 again.
void D2DGraphics::MoveText(double tx, double ty, TextMove move) {
    if (move == TextMove::SetLeading) SetLeading(-ty);
    m_lineMatrix = Matrix::Translation(tx, ty) * m_lineMatrix;
    m_textMatrix = m_lineMatrix;
}

void D2DGraphics::NextLine() {
    MoveText(0, -m_state->leading, TextMove::KeepLeading);
}

void D2DGraphics::BeginText() {
    m_textMatrix = {};
    m_lineMatrix = {};
    m_textClip.clear();
}

// The glyphs gathered by DrawGlyph become a single clip here, as clipping by each in turn would
// leave only what they have in common. Text that added no outline leaves the clip alone.
void D2DGraphics::EndText() {
    if (!m_textClip.empty() && m_target && m_factory) {
        std::vector<ID2D1Geometry*> geometries;
        for (const Win::ComPtr<ID2D1Geometry>& geometry : m_textClip)
            geometries.push_back(geometry.Get());
        Win::ComPtr<ID2D1GeometryGroup> group;
        if (SUCCEEDED(m_factory->CreateGeometryGroup(D2D1_FILL_MODE_WINDING, geometries.data(),
                                                     static_cast<UINT32>(geometries.size()), group.Put())))
            PushClip(*group.Get());
    }
    m_textClip.clear();
}

// An unknown name leaves no font, and showing text then neither paints nor advances.
void D2DGraphics::SetFont(std::string_view name, double size) {
    m_state->font = m_named.fonts ? As<CPDFFont>(m_named.fonts->Get(name)) : nullptr;
    m_state->fontSize = size;
}

void D2DGraphics::ShowTextArray(std::span<const TextArrayItem> items) {
    if (!m_state->font) return;
    const bool vertical = m_state->font->GetWritingMode() == 1;
    // Adjustments are thousandths of the font size and are subtracted. At size 10 and a horizontal
    // scaling of 1, an adjustment of 120 moves by 120 * -0.01 = -1.2, to the left. Vertical text
    // moves along y, and the horizontal scaling doesn't touch it.
    const double unit = -m_state->fontSize * 0.001 * (vertical ? 1 : m_state->horizontalScaling);
    for (const TextArrayItem& item : items) {
        const double move = item.adjustment * unit;
        m_textMatrix = (vertical ? Matrix::Translation(0, move) : Matrix::Translation(move, 0)) * m_textMatrix;
        ShowText(item.bytes);
    }
}

// Paints the codes one by one and advances the text matrix after each, also when nothing is
// visible, since later text is placed from where this one ends.
void D2DGraphics::ShowText(std::string_view bytes) {
    if (!m_state->font) return;
    CPDFFont& font = *m_state->font;
    const D2DGraphicsState& state = *m_state;
    const bool drawing = state.fillText || state.strokeText || state.clipText;
    if (drawing) font.Load();
    // Glyph runs serve plain filled text only; stroking and clipping need outlines. The font is
    // loaded first, before its face is asked for.
    const bool directWrite = Has(m_options, RenderOption::GdiText) && state.fillText && !state.strokeText &&
                             !state.clipText && font.GetDWriteFontFace();
    const bool vertical = font.GetWritingMode() == 1;
    const bool type3 = font.GetFontType() == FontType::Type3;
    const bool slanted = drawing && (font.GetSyntheticStyle() & IPDFFont::kStyleItalic);
    // Glyph coordinates have a unit em with y pointing down, hence the negative scale. At size 12
    // with a rise of 3, the point (0, -1) above the baseline goes to 12 + 3 = 15.
    const Matrix base{state.fontSize * state.horizontalScaling, 0, 0, -state.fontSize, 0, state.rise};
    const TextSpacing spacing{state.fontSize, state.charSpacing, state.wordSpacing, state.horizontalScaling};

    // The soft mask covers what the text paints; it is not part of a text clip.
    const bool masked = (state.fillText || state.strokeText) && m_drawingTarget && PushSoftMask();
    IPDFFontEncoding& encoding = font.GetEncoding();
    std::string_view rest = bytes;
    CharCode code = 0;
    while (encoding.NextCode(rest, code)) {
        const GlyphMetrics metrics = font.GetGlyphMetrics(code);
        if (drawing) {
            // A vertical glyph hangs from its origin by its position vector, which is in glyph space: the
            // horizontal scaling scales its shift with the glyph.
            const Matrix hung = vertical ? Matrix::Translation(-metrics.originX, metrics.originY) * base : base;
            const Matrix glyph = hung * m_textMatrix;
            if (type3) {
                if (m_drawingTarget)
                    DrawType3Glyph(font, code, slanted ? Matrix{1, 0, -kItalicShear, 1, 0, 0} * glyph : glyph);
            } else if (directWrite) {
                DrawGlyphRun(font, code, glyph);
            } else {
                DrawGlyph(font, code, glyph, slanted);
            }
        }
        // Word spacing belongs to the one-byte code 32 only; a two-byte code with the same value
        // doesn't get it.
        const bool wordSpace = code == kSpace && encoding.GetCodeLength(code) == 1;
        m_textMatrix = GlyphAdvance(metrics, spacing, wordSpace, vertical) * m_textMatrix;
    }
    // One push covers the whole string, and no return lies between it and this pop.
    if (masked) PopSoftMask();
}

void D2DGraphics::DrawType3Glyph(CPDFFont& font, uint32_t code, const Matrix& glyphToUser) {
    // Invisible text stays invisible, whatever its glyphs are made of.
    if (!m_state->fillText && !m_state->strokeText) return;
    Type3Painter painter(*m_drawingTarget.Get(), *m_state, m_resources, glyphToUser, *m_context);
    // The glyph is painted by the callback into the painter during this call, so the returned
    // outline isn't used.
    font.GetGlyphOutline(code, true, &painter);
}

void D2DGraphics::DrawGlyphRun(CPDFFont& font, uint32_t code, const Matrix& glyphToUser) {
    IDWriteFontFace* const face = font.GetDWriteFontFace();
    const uint16_t character = font.GetDrawChar(code);
    if (!m_drawingTarget || !face || character == kNoCharacter) return;
    const UINT32 codePoint = character;
    UINT16 index = 0;
    // Index 0 is the glyph for missing characters and is not drawn.
    if (FAILED(face->GetGlyphIndices(&codePoint, 1, &index)) || index == 0) return;
    ID2D1Brush* const brush = GetBrush(Paint::Fill);
    if (!brush) return;
    const FLOAT advance = 0;
    const DWRITE_GLYPH_OFFSET offset{0, 0};
    // The size is 1 because the matrix already holds the font size. The advance is 0 as each run
    // has a single glyph and ShowText does the moving.
    const DWRITE_GLYPH_RUN run{face, 1.0f, 1, &index, &advance, &offset, FALSE, 0};
    SetTransform(glyphToUser * m_state->ctm);
    m_drawingTarget->DrawGlyphRun({0, 0}, &run, brush, DWRITE_MEASURING_MODE_NATURAL);
    // The ctm is put back, as the painting that follows expects the target in user space.
    SetTransform(m_state->ctm);
}

void D2DGraphics::DrawGlyph(CPDFFont& font, uint32_t code, const Matrix& glyphToUser, bool slanted) {
    const D2DGraphicsState& state = *m_state;
    // A clip needs the outline even where there is no target to paint on.
    if (!m_factory || (!state.clipText && !(m_drawingTarget && (state.fillText || state.strokeText)))) return;
    // The cached outline is free of size and position. It is placed by transforming the geometry,
    // not the target, so the pen of a stroke isn't scaled along with the glyph.
    ID2D1Geometry* const outline = m_context->D2DGlyphs().Get(*m_factory.Get(), font, code);
    if (!outline) return;
    // As y points down, the negative shear leans the top to the right: a point at y = -1 moves by
    // 0.3.
    const Matrix placement = slanted ? Matrix{1, 0, -kItalicShear, 1, 0, 0} * glyphToUser : glyphToUser;
    const D2D1_MATRIX_3X2_F transform = ToD2D(placement);
    Win::ComPtr<ID2D1TransformedGeometry> placed;
    if (FAILED(m_factory->CreateTransformedGeometry(outline, &transform, placed.Put()))) return;
    if (m_drawingTarget) {
        if (state.fillText) {
            if (ID2D1Brush* const brush = GetBrush(Paint::Fill)) m_drawingTarget->FillGeometry(placed.Get(), brush);
        }
        if (state.strokeText) {
            // The function hands over the same glyph as a GDI+ path in user space, or null if the
            // glyph has no path, and does its work only when called.
            StrokeGeometry(*placed.Get(), [&] {
                const GlyphOutline glyph = font.GetGlyphOutline(code, true, nullptr);
                if (glyph.kind != GlyphOutline::Kind::Path || !glyph.path)
                    return std::unique_ptr<Gdiplus::GraphicsPath>();
                // The copy is transformed so that the font's own path stays unplaced.
                std::unique_ptr<Gdiplus::GraphicsPath> figures(glyph.path->Clone());
                const Gdiplus::Matrix toUser = Win::ToGdiPlus(placement);
                if (figures) figures->Transform(&toUser);
                return figures;
            });
        }
    }
    if (state.clipText) m_textClip.emplace_back(placed);
}

}  // namespace PDF::Content

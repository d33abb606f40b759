// The text operators of the GDI+ renderer and the drawing of glyphs.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "fonts/programs/IPDFFont.h"
#include "objects/StreamObject.h"
#include "render/DeviceTransform.h"
#include "render/EMFGraphics.h"
#include "render/TextAdvance.h"

namespace PDF::Content {
namespace {

/// Codes of a single byte that take the word spacing.
constexpr CharCode kSpace = 32;
/// How far a synthetic italic leans, and how wide the pen of a synthetic bold is, in ems.
constexpr double kItalicShear = 0.3;
constexpr double kBoldPenWidth = 0.02;
/// The most points of glyph outlines that are filled as one path. Filling takes time that grows with the square of
/// a path's figures under Wine's GDI+, and a string that a damaged file leaves open can run to the end of the
/// content.
constexpr size_t kLargestTextPath = 8192;

enum RenderMode : int {
    kFill = 0,
    kStroke = 1,
    kFillStroke = 2,
    kInvisible = 3,
    kFillClip = 4,
    kStrokeClip = 5,
    kFillStrokeClip = 6,
    kClip = 7,
};

bool Fills(int mode) {
    return mode == kFill || mode == kFillStroke || mode == kFillClip || mode == kFillStrokeClip;
}
bool Strokes(int mode) {
    return mode == kStroke || mode == kFillStroke || mode == kStrokeClip || mode == kFillStrokeClip;
}
bool Clips(int mode) {
    return mode >= kFillClip && mode <= kClip;
}

}  // namespace

/// Draws the procedures of Type 3 glyphs with a nested renderer.
class EMFGraphics::Type3Painter final : public IType3Painter {
public:
    Type3Painter(EMFGraphics& renderer, const Matrix& glyphToUser) : m_renderer(renderer), m_glyphToUser(glyphToUser) {}

    void PaintGlyph(CPDFStream& procedure, CPDFDictionary* resources, const Matrix& toGlyphSpace) override {
        Gdiplus::Graphics* const target = m_renderer.m_target;
        if (!target) return;
        const Win::SavedGraphicsState saved(*target);
        const Gdiplus::Matrix transform = Win::ToGdiPlus(toGlyphSpace * m_glyphToUser);
        target->MultiplyTransform(&transform, Gdiplus::MatrixOrderPrepend);
        EMFGraphicsState state;
        state.Assign(m_renderer.m_state, EMFGraphicsState::Copy::ColorsOnly);
        state.fillAlpha = m_renderer.m_state.fillAlpha;
        state.strokeAlpha = m_renderer.m_state.strokeAlpha;
        RenderStream(*target, procedure, resources ? resources : m_renderer.m_resources, &state, RenderOption::None,
                     *m_renderer.m_context, false);
    }

private:
    EMFGraphics& m_renderer;
    Matrix m_glyphToUser;
};

void EMFGraphics::SetTextMatrix(const Matrix& matrix) {
    m_text.textMatrix = matrix;
    m_text.lineMatrix = matrix;
}

void EMFGraphics::MoveText(double tx, double ty, TextMove move) {
    if (move == TextMove::SetLeading) SetLeading(-ty);
    m_text.lineMatrix = Matrix::Translation(tx, ty) * m_text.lineMatrix;
    m_text.textMatrix = m_text.lineMatrix;
}

void EMFGraphics::NextLine() {
    MoveText(0, -m_state.leading, TextMove::KeepLeading);
}

void EMFGraphics::BeginText() {
    m_text.textMatrix = {};
    m_text.lineMatrix = {};
    m_text.pendingAdjustment = 0;
    m_text.inTextObject = true;
}

void EMFGraphics::EndText() {
    PaintTextPath();
    if (m_text.clipPath.GetPointCount() > 0 && m_target) {
        Gdiplus::GraphicsPath storage;
        NarrowClip(BoundToDevice(*m_target, KnownClip(), m_text.clipPath, storage, PathPaint::Fill));
    }
    m_text.paintPoints.clear();
    m_text.paintTypes.clear();
    m_text.clipPath.Reset();
    m_text.textMatrix = {};
    m_text.lineMatrix = {};
    m_text.inTextObject = false;
}

void EMFGraphics::SetFont(std::string_view name, double size) {
    m_state.font = m_named.fonts ? As<CPDFFont>(m_named.fonts->Get(name)) : nullptr;
    m_state.fontSize = size;
}

void EMFGraphics::ShowText(std::string_view bytes) {
    DrawString(bytes);
    PaintTextPath();
    FlushTextRun();
}

void EMFGraphics::ShowTextArray(std::span<const TextArrayItem> items) {
    for (const TextArrayItem& item : items) {
        m_text.pendingAdjustment = item.adjustment;
        DrawString(item.bytes);
    }
    PaintTextPath();
    FlushTextRun();
}

void EMFGraphics::DrawString(std::string_view bytes) {
    CPDFFont* const font = m_state.font;
    if (!font) return;
    const double h = m_state.fontSize * m_state.horizontalScaling;
    const double v = m_state.fontSize;
    const bool vertical = font->GetWritingMode() == 1;
    if (m_text.pendingAdjustment != 0) {
        const double shift = -m_text.pendingAdjustment / 1000;
        m_text.textMatrix =
            (vertical ? Matrix::Translation(0, shift * v) : Matrix::Translation(shift * h, 0)) * m_text.textMatrix;
        m_text.pendingAdjustment = 0;
    }
    if (bytes.empty()) return;
    DrawGlyphs(bytes);
}

void EMFGraphics::DrawGlyphs(std::string_view bytes) {
    CPDFFont& font = *m_state.font;
    const double size = m_state.fontSize;
    const double h = size * m_state.horizontalScaling;
    const double v = size;
    const double rise = m_state.rise;
    const int mode = m_state.renderMode;
    const bool vertical = font.GetWritingMode() == 1;
    const bool type3 = font.GetFontType() == FontType::Type3;
    const int synthetic = m_target ? font.GetSyntheticStyle() : 0;
    const double descent = GetDescent(font);
    const Matrix italic = (synthetic & IPDFFont::kStyleItalic) ? Matrix{1, 0, -kItalicShear, 1, 0, 0} : Matrix{};
    const bool driverStrings = Has(m_options, RenderOption::DriverStrings) &&
                               !Has(m_options, RenderOption::ThinLinesSolid) && !m_state.softMask;
    const bool opaqueSolid = !m_state.fillPatternBrush && m_state.fillAlpha == kOpaque && !m_state.softMask;
    const bool stencilText = Has(m_options, RenderOption::StencilText) && opaqueSolid && mode == kFill &&
                             !(synthetic & IPDFFont::kStyleBold);

    const bool smallText = AllowsSmallText(mode, type3, synthetic, driverStrings);
    const Matrix toDevice = smallText ? GetDeviceTransform(*m_target) : Matrix{};
    // A glyph that lies wholly outside the clip paints nothing, but its outline would still be made and filled: a
    // field's appearance may hold pages of text of which its box shows a few lines. Text that clips, and Type 3
    // glyphs, whose procedures may paint anywhere, are always drawn.
    const std::optional<Gdiplus::Rect> visible =
        m_target && !type3 && !Clips(mode) ? GetClipBounds(true) : std::optional<Gdiplus::Rect>();
    const Matrix userToDevice = visible ? GetDeviceTransform(*m_target) : Matrix{};
    const auto outsideClip = [&](const Rect& box) {
        if (!visible) return false;
        // An em on every side: glyphs reach beyond their advance, by their accents, swashes and slant.
        const double margin = std::max(std::abs(h), std::abs(v));
        const Rect reach = (m_text.textMatrix * userToDevice).Apply(box.Inflated(margin, margin));
        return reach.right < visible->X || reach.left > visible->GetRight() || reach.top < visible->Y ||
               reach.bottom > visible->GetBottom();
    };

    IPDFFontEncoding& encoding = font.GetEncoding();
    std::string_view rest = bytes;
    CharCode code = 0;
    while (encoding.NextCode(rest, code)) {
        const GlyphMetrics metrics = font.GetGlyphMetrics(code);
        // From ems with y downwards to text space.
        Matrix glyphToText{h, 0, 0, -v, 0, rise};
        Rect box;
        if (vertical) {
            // The position vector is in glyph space, so the horizontal scaling scales its shift with the glyph.
            glyphToText = Matrix::Translation(-metrics.originX, metrics.originY) * glyphToText;
            box = {-metrics.originX * h, (descent - metrics.originY) * v + rise, 0, 0};
            box.right = box.left + std::abs(metrics.advance) * h;
            box.top = box.bottom + std::abs(metrics.verticalAdvance) * v;
        } else {
            box = {0, descent * v + rise, std::abs(metrics.advance) * h, descent * v + rise + v};
        }

        if (AcceptGlyph(box) && m_target && !outsideClip(box)) {
            const Matrix glyphToUser = glyphToText * m_text.textMatrix;
            if (type3) {
                // Invisible text stays invisible, whatever its glyphs are made of.
                if (mode != kInvisible && mode != kClip) {
                    Type3Painter painter(*this, italic * glyphToUser);
                    font.GetGlyphOutline(code, true, &painter);
                }
            } else if (!smallText || !AddSmallGlyph(font, code, italic * glyphToUser * toDevice)) {
                // Fill-only text may go to the Windows font of the PDF font: as one driver string a glyph, or as
                // GDI text output of the whole string.
                const bool gdiText = !driverStrings && mode == kFill && AllowsGdiText(glyphToUser);
                const bool outlinesOnly = !((driverStrings || gdiText) && mode == kFill);
                const GlyphOutline outline = font.GetGlyphOutline(code, outlinesOnly, nullptr);
                if (outline.kind == GlyphOutline::Kind::GdiplusFont) {
                    if (driverStrings) {
                        DrawDriverGlyph(font, code, glyphToUser);
                    } else {
                        AddGdiGlyph(font, code, glyphToUser);
                    }
                } else if (outline.kind == GlyphOutline::Kind::Path && outline.path && stencilText) {
                    AddStencilGlyph(*outline.path, italic * glyphToUser);
                } else if (outline.kind == GlyphOutline::Kind::Path && outline.path) {
                    AddGlyphOutline(*outline.path, italic * glyphToUser, Clips(mode),
                                    mode != kInvisible && mode != kClip);
                    if ((synthetic & IPDFFont::kStyleBold) && mode == kFill) {
                        m_boldGlyphs.push_back({outline.path, italic * glyphToUser});
                    }
                    // Each glyph is painted on its own all the same, so that a long string may be painted in parts.
                    if (m_text.paintPoints.size() > kLargestTextPath) PaintTextPath();
                }
            }
        }

        const bool space = code == kSpace && encoding.GetCodeLength(code) == 1;
        const TextSpacing spacing{size, m_state.charSpacing, m_state.wordSpacing, m_state.horizontalScaling};
        m_text.textMatrix = GlyphAdvance(metrics, spacing, space, vertical) * m_text.textMatrix;
    }
}

double EMFGraphics::GetDescent(CPDFFont& font) {
    const auto [found, isNew] = m_context->descents.try_emplace(&font, 0);
    if (isNew) {
        const FontDescription description = font.GetFontDescription(false);
        if (description.ascent != description.descent) {
            found->second = description.descent / (description.ascent - description.descent);
        }
    }
    return found->second;
}

void EMFGraphics::DrawDriverGlyph(CPDFFont& font, CharCode code, const Matrix& glyphToUser) {
    Gdiplus::Font* const face = font.GetGdiplusFont();
    const uint16_t character = font.GetDrawChar(code);
    if (!face || character == kNoUnicode) return;
    const Win::SavedGraphicsState saved(*m_target);
    const Gdiplus::Matrix toUser = Win::ToGdiPlus(glyphToUser);
    m_target->MultiplyTransform(&toUser, Gdiplus::MatrixOrderPrepend);
    // The face is one point high, which a page in pixels makes dpi / 72 units.
    const Gdiplus::Unit unit = m_target->GetPageUnit();
    const bool inPixels = unit == Gdiplus::UnitPixel || unit == Gdiplus::UnitDisplay;
    const Gdiplus::Matrix toPoints(inPixels ? 72 / m_target->GetDpiX() : 1, 0, 0,
                                   inPixels ? 72 / m_target->GetDpiY() : 1, 0, 0);
    const Gdiplus::PointF origin(0, 0);
    const auto draw = [&](const Gdiplus::Brush& brush) {
        m_target->DrawDriverString(&character, 1, face, &brush, &origin, Gdiplus::DriverStringOptionsCmapLookup,
                                   &toPoints);
    };
    if (m_state.fillPatternBrush) {
        PrepareBrush(*m_state.fillPatternBrush);
        draw(*m_state.fillPatternBrush);
    } else {
        draw(Gdiplus::SolidBrush(ToGdiPlusColor(m_state.GetFillColor())));
    }
}

void EMFGraphics::AddGlyphOutline(const Gdiplus::GraphicsPath& outline, const Matrix& glyphToUser, bool clip,
                                  bool paint) {
    if (paint) {
        const INT count = outline.GetPointCount();
        std::vector<Gdiplus::PointF>& points = m_text.paintPoints;
        std::vector<BYTE>& types = m_text.paintTypes;
        const size_t first = points.size();
        if (count > 0) {
            points.resize(first + static_cast<size_t>(count));
            types.resize(points.size());
            if (outline.GetPathPoints(&points[first], count) == Gdiplus::Ok &&
                outline.GetPathTypes(&types[first], count) == Gdiplus::Ok) {
                for (size_t i = first; i < points.size(); ++i)
                    points[i] = Win::ToGdiPlus(glyphToUser.Apply(Win::FromGdiPlus(points[i])));
                // Each glyph starts a figure of its own.
                types[first] = Gdiplus::PathPointTypeStart;
            } else {
                points.resize(first);
                types.resize(first);
            }
        }
    }
    if (!clip) return;
    std::unique_ptr<Gdiplus::GraphicsPath> copy(outline.Clone());
    if (!copy || copy->GetLastStatus() != Gdiplus::Ok) return;
    const Gdiplus::Matrix transform = Win::ToGdiPlus(glyphToUser);
    copy->Transform(&transform);
    Win::AddPath(m_text.clipPath, *copy);
}

void EMFGraphics::PaintTextPath() {
    const int mode = m_state.renderMode;
    if (m_target && !m_text.paintPoints.empty()) {
        // A stroke keeps its curves, or the corners of its lines would show.
        if (!Strokes(mode)) {
            const Matrix toDevice = GetDeviceTransform(*m_target);
            const Matrix textToDevice = m_text.textMatrix * toDevice;
            const double em = m_state.fontSize * std::max(std::abs(m_state.horizontalScaling), 1.0);
            const double stretch = LargestStretch(toDevice);
            if (em * LargestStretch(textToDevice) <= kSmallEm && stretch > 0) {
                Win::FlattenCurves(m_text.paintPoints, m_text.paintTypes, kFlatness / stretch, kLinesPerCurve);
            }
        }
        Gdiplus::GraphicsPath path(m_text.paintPoints.data(), m_text.paintTypes.data(),
                                   static_cast<INT>(m_text.paintPoints.size()), Gdiplus::FillModeWinding);
        if (path.GetLastStatus() == Gdiplus::Ok) {
            PaintWithSoftMask([&] {
                if (Fills(mode)) FillPathWithState(path, m_state);
                if (Strokes(mode)) StrokePathWithState(path, m_state);
            });
        }
        if (!m_boldGlyphs.empty() && !m_state.fillPatternBrush) {
            // A face that lacks the bold style is thickened by an outline in the fill colour.
            Gdiplus::Pen pen(ToGdiPlusColor(m_state.GetFillColor()), static_cast<Gdiplus::REAL>(kBoldPenWidth));
            const Win::SavedGraphicsState saved(*m_target);
            Gdiplus::Matrix world;
            m_target->GetTransform(&world);
            for (const auto& [outline, glyphToUser] : m_boldGlyphs) {
                const Gdiplus::Matrix transform = Win::ToGdiPlus(glyphToUser * Win::FromGdiPlus(world));
                m_target->SetTransform(&transform);
                // Drawing leaves the font's path as it is.
                Win::StrokePath(*m_target, pen, *outline);
            }
        }
    }
    m_boldGlyphs.clear();
    m_text.paintPoints.clear();
    m_text.paintTypes.clear();
    PaintSmallText();
}

}  // namespace PDF::Content

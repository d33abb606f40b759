/*
 * Writes brushes into page content as colour operators and changes their state under undo. A solid
 * brush writes its colour directly, while a pattern or gradient brush registers a pattern object
 * as a resource, selects the Pattern space and then names that resource. The setters keep one
 * order: reject null, return when nothing changes, record the old state, assign, mark modified.
 * The Write methods do not write the opacity held in the state.
 */
#include "richedit/Brush.h"

#include "content/Graphics.h"
#include "content/colour/ColorSpace.h"
#include "document/Document.h"
#include "objects/Dictionary.h"
#include "objects/Scalars.h"
#include "objects/StreamObject.h"
#include "pages/Drawable.h"
#include "platform/GdiPlus.h"
#include "richedit/ContentTools.h"
#include "richedit/Gradient.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

using PDF::Content::Paint;
using PDF::DOM::Tools::ColorSpacePtr;

// Maps a byte channel to the 0 to 1 range of the colour operators: 51 gives 0.2.
constexpr double kByteScale = 255.0;
constexpr std::string_view kPatternSpace = "Pattern";

/// Tiling patterns that paint their own colours, with spacing held constant.
constexpr int kTilingPattern = 1;
constexpr int kColouredPaint = 1;
constexpr int kConstantSpacing = 2;
constexpr int kShadingPattern = 2;

Paint PaintOf(bool stroke) {
    return stroke ? Paint::Stroke : Paint::Fill;
}

// Device families need no object; other spaces are built from theirs. Null means that there is no
// space object to build from, as for a colour that the host set.
ColorSpacePtr SpaceOf(const PdfColor& color) {
    switch (color.family) {
        case PDF::DOM::Tools::ColorFamily::DeviceGray:
        case PDF::DOM::Tools::ColorFamily::DeviceRGB:
        case PDF::DOM::Tools::ColorFamily::DeviceCMYK: return PDF::DOM::Tools::CreateDeviceColorSpace(color.family);
        default: return color.space ? PDF::DOM::Tools::CreateColorSpace(color.space) : nullptr;
    }
}

// The alpha is left out: channels 51, 102 and 153 are written as 0.2 0.4 0.6 whatever the opacity.
void WriteRgb(PDF::Content::IGraphics& sink, PDF::DOM::Tools::Argb color, Paint paint) {
    sink.SetRGBColor(PDF::DOM::Tools::RedOf(color) / kByteScale, PDF::DOM::Tools::GreenOf(color) / kByteScale,
                     PDF::DOM::Tools::BlueOf(color) / kByteScale, paint);
}

}  // namespace

// Keeps the components as page content gave them and derives the colour that GetColor answers.
// Without a space to convert with, that colour stays the default opaque black.
CSolidBrush::CSolidBrush(PdfColor color) {
    m_state.pdf = std::move(color);
    if (const ColorSpacePtr space = SpaceOf(m_state.pdf)) m_state.color = space->GetColor(m_state.pdf.components);
}

void CSolidBrush::SetColor(const uint32_t* color) {
    if (!color) throw IExceptionBadPtr();
    const double opacity = PDF::DOM::Tools::AlphaOf(*color) / kByteScale;
    // Setting the colour already held, at the same opacity, returns here, so that a CMYK colour
    // from a page is not replaced by its RGB form. An opacity of 0.5 from SetOpacity equals no
    // byte alpha, as 0.5 * 255 is 127.5.
    if (opacity == m_state.opacity &&
        (*color & PDF::DOM::Tools::kColorMask) == (m_state.color & PDF::DOM::Tools::kColorMask))
        return;
    SaveUndo();
    m_state.opacity = opacity;
    m_state.color = *color;
    // Drops the page's own colour, since Write prefers it to the RGB value and would go on writing
    // the old one.
    m_state.pdf = {};
    SetModified(true);
}

// Device colours use their own operators. One with fewer components than its operator takes writes
// nothing, and the current colour of the sink stays.
void CSolidBrush::Write(Writer& writer, WriterState&, bool stroke) {
    PDF::Content::IGraphics& sink = writer.Sink();
    const Paint paint = PaintOf(stroke);
    const PdfColor& pdf = m_state.pdf;
    const std::vector<double>& c = pdf.components;
    // False also when the brush has no space object or the writer has no document; both then end
    // in plain RGB.
    const bool spaceOfTarget = pdf.space && &pdf.space->GetDocument() == writer.Document();
    switch (pdf.family) {
        case PDF::DOM::Tools::ColorFamily::None:
            if (!spaceOfTarget) return WriteRgb(sink, m_state.color, paint);
            break;
        case PDF::DOM::Tools::ColorFamily::DeviceGray:
            if (!c.empty()) sink.SetGray(c[0], paint);
            return;
        case PDF::DOM::Tools::ColorFamily::DeviceRGB:
            if (c.size() >= 3) sink.SetRGBColor(c[0], c[1], c[2], paint);
            return;
        case PDF::DOM::Tools::ColorFamily::DeviceCMYK:
            if (c.size() >= 4) sink.SetCMYKColor(c[0], c[1], c[2], c[3], paint);
            return;
        default: break;
    }
    // A space of another document cannot be named here: the colour it gives is written instead.
    if (!spaceOfTarget) return WriteRgb(sink, m_state.color, paint);
    // The space goes first, as the components are read in it. Without components the space's
    // initial colour holds.
    sink.SetColorSpace(writer.Register(pdf.space, PDF::ResourceCategory::ColorSpace), paint);
    if (!c.empty()) sink.SetColorN({}, c, paint);
}

// A change inside the drawing does not mark the brush itself, so the drawing is asked too.
bool CPatternBrush::IsModifiedDeep() {
    return IsModified() || (m_state.drawing && m_state.drawing.Get()->IsModifiedDeep());
}

void CPatternBrush::SetDrawing(IDrawing* drawing) {
    if (!drawing) throw IExceptionBadPtr();
    if (drawing == m_state.drawing.Get()) return;
    // Recorded before the Reset: the saved state holds its own reference to the old drawing, which
    // undo puts back.
    SaveUndo();
    m_state.drawing.Reset(drawing);
    SetModified(true);
}

void CPatternBrush::SetXStep(double step) {
    if (step == m_state.xStep) return;
    SaveUndo();
    m_state.xStep = step;
    SetModified(true);
}

void CPatternBrush::SetYStep(double step) {
    if (step == m_state.yStep) return;
    SaveUndo();
    m_state.yStep = step;
    SetModified(true);
}

void CPatternBrush::Write(Writer& writer, WriterState& state, bool stroke) {
    IDrawing* drawing = m_state.drawing.Get();
    // Checked before anything is written, so a brush that cannot be written leaves the colour
    // space of the sink alone.
    if (!drawing || !writer.Document()) return;
    const Paint paint = PaintOf(stroke);
    writer.Sink().SetColorSpace(kPatternSpace, paint);
    // Brushes with the same drawing and steps, clones among them, share one cell. The steps belong
    // to the key because they are entries of the cell: one drawing with steps 10 and 20 needs two.
    const auto key = std::make_tuple(static_cast<IBaseObject*>(drawing), m_state.xStep, m_state.yStep);
    auto found = state.patterns.find(key);
    if (found == state.patterns.end()) {
        auto* cell = writer.Document()->New<PDF::CPDFStream>();
        drawing->Save(cell);
        // The drawing fills the stream; these entries make a tiling pattern of it.
        PDF::CPDFDictionary& pattern = cell->GetDictionary();
        pattern.SetNumber("XStep", m_state.xStep);
        pattern.SetNumber("YStep", m_state.yStep);
        pattern.SetNumber("PatternType", kTilingPattern);
        pattern.SetNumber("PaintType", kColouredPaint);
        pattern.SetNumber("TilingType", kConstantSpacing);
        found = state.patterns.emplace(key, writer.Register(cell, PDF::ResourceCategory::Pattern)).first;
    }
    writer.Sink().SetColorN(found->second, {}, paint);
}

bool CGradientBrush::IsModifiedDeep() {
    return IsModified() || (m_state.gradient && m_state.gradient.Get()->IsModifiedDeep());
}

void CGradientBrush::SetGradient(IGradient* gradient) {
    if (!gradient) throw IExceptionBadPtr();
    if (gradient == m_state.gradient.Get()) return;
    SaveUndo();
    m_state.gradient.Reset(gradient);
    SetModified(true);
}

void CGradientBrush::GetMatrix(Gdiplus::Matrix* matrix) {
    if (!matrix) throw IExceptionBadPtr();
    const PDF::Matrix& m = m_state.matrix;
    matrix->SetElements(static_cast<float>(m.a), static_cast<float>(m.b), static_cast<float>(m.c),
                        static_cast<float>(m.d), static_cast<float>(m.e), static_cast<float>(m.f));
}

// The comparison is exact and the incoming elements are floats: a held 0.1 that went out through
// GetMatrix comes back slightly different and counts as a change.
void CGradientBrush::SetMatrix(const Gdiplus::Matrix* matrix) {
    if (!matrix) throw IExceptionBadPtr();
    const PDF::Matrix value = Win::FromGdiPlus(*matrix);
    if (value == m_state.matrix) return;
    SaveUndo();
    m_state.matrix = value;
    SetModified(true);
}

void CGradientBrush::Write(Writer& writer, WriterState&, bool stroke) {
    IGradient* gradient = m_state.gradient.Get();
    PDF::CPDFDocument* document = writer.Document();
    if (!gradient || !document) return;
    // The shading is obtained before the Pattern space is selected, so that a gradient without one
    // writes nothing.
    PDF::CPDFObject* shading = AsGradientTools(gradient)->GetShading(*document);
    if (!shading) return;
    const Paint paint = PaintOf(stroke);
    writer.Sink().SetColorSpace(kPatternSpace, paint);
    auto* pattern = document->New<PDF::CPDFDictionary>();
    pattern->SetNumber("PatternType", kShadingPattern);
    pattern->SetReference("Shading", shading);
    // The matrix belongs to the pattern, which PDF places in the space of the page or form and not
    // in the transform current at the paint operator.
    pattern->SetMatrix(m_state.matrix);
    writer.Sink().SetColorN(writer.Register(pattern, PDF::ResourceCategory::Pattern), {}, paint);
}

IBrush* CreateBrush(int32_t kind) {
    // The return type is spelled out because the cases return pointers to different classes.
    return MakeOrRaise([&]() -> IBrush* {
        switch (kind) {
            case kBrushSolid: return new CSolidBrush();
            case kBrushPattern: return new CPatternBrush();
            case kBrushGradient: return new CGradientBrush();
            default: throw IExceptionInvalidUse();
        }
    });
}

}  // namespace MV_PDF_LIB::RichEdit

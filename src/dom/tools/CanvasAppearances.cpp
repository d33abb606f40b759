/*
 * Fills form XObjects with text outlines, a bitmap, a converted metafile or a copied icon. The
 * first three builders share one sequence: reset the form, write the content, set the box with its
 * rotation, then put the opacity in front. The icon builder instead replaces the form's entries
 * and data with copies from a template, so box and matrix come from there, and recolours the
 * loaded operators in place. A null form ends each builder at once.
 */
#include "dom/tools/CanvasAppearances.h"

#include <cmath>
#include <memory>

#include "content/OpContentStream.h"
#include "content/Operators.h"
#include "content/Page.h"
#include "document/Document.h"
#include "dom/tools/StdAnnotsTemplates.h"
#include "emf/MetafileImport.h"
#include "objects/Objects.h"
#include "pages/Image.h"
#include "pages/StreamDrawable.h"
#include "platform/GdiPlus.h"
#include "platform/Handles.h"

namespace PDF::DOM::Tools {
namespace {

using Content::Paint;

constexpr double kPointsPerInch = 72;
constexpr double kMillimetresPerInch = 25.4;
/// A metafile's frame is in hundredths of a millimetre.
constexpr double kPointsPerFrameUnit = kPointsPerInch / (100 * kMillimetresPerInch);
/// How close a colour of an icon must be to its key colour to take the owner's colour.
constexpr double kKeyColorTolerance = 0.001;
/// Notes recolour their yellow, all other icons their key colour.
constexpr double kNoteKey[] = {1, 1, 0};

struct Components {
    double red, green, blue;
};

// The lowest byte is red: 0x000080FF gives red 1, green 128 / 255 = 0.502 and blue 0.
Components Unpack(uint32_t color) {
    return {(color & 0xFF) / 255.0, (color >> 8 & 0xFF) / 255.0, (color >> 16 & 0xFF) / 255.0};
}

// All three components must match. Neighbouring 8-bit levels lie about 0.0039 apart, so the
// tolerance absorbs rounding in the content without catching the next shade.
bool IsKey(std::span<const double, 3> numbers, const Components& key) {
    return std::abs(numbers[0] - key.red) < kKeyColorTolerance &&
           std::abs(numbers[1] - key.green) < kKeyColorTolerance &&
           std::abs(numbers[2] - key.blue) < kKeyColorTolerance;
}

/// Gives every colour operator in the key colour the owner's colour.
class Recolouring final : public Content::IOperatorVisitor {
public:
    Recolouring(const Components& key, const Components& color) : m_key(key), m_color(color) {}

    // The operators rg and RG set the RGB fill and stroke colours. Operators of other kinds, such
    // as those for gray or CMYK, are not handled here and keep their colours.
    void Visit(Content::Op::rg& op) override { Replace(op.numbers); }
    void Visit(Content::Op::RG& op) override { Replace(op.numbers); }

private:
    void Replace(std::array<double, 3>& numbers) {
        if (!IsKey(numbers, m_key)) return;
        numbers = {m_color.red, m_color.green, m_color.blue};
    }

    Components m_key;
    Components m_color;
};

/// The frame of the metafile in points, measured from the lower left corner of its reference device; all zeros
/// without a readable header.
Rect MeasureMetafile(HENHMETAFILE metafile, double dpiX, double dpiY) {
    ENHMETAHEADER header{};
    if (GetEnhMetaFileHeader(metafile, sizeof header, &header) == 0) return {};
    double resolution = dpiY;
    // One missing resolution is enough to fall back on the device's own: 1000 pixels over 254 mm
    // give 100 dots per inch. Only the vertical resolution enters the result, since it is needed
    // just to flip y.
    if (dpiX == 0 || dpiY == 0) {
        if (header.szlMillimeters.cy == 0) return {};
        resolution = header.szlDevice.cy * kMillimetresPerInch / header.szlMillimeters.cy;
    }
    // Written as a negation so that NaN is rejected too.
    if (!(resolution > 0)) return {};
    const RECTL& frame = header.rclFrame;
    const double x = frame.left * kPointsPerFrameUnit;
    const double width = frame.right * kPointsPerFrameUnit - x;
    const double bottom = frame.bottom * kPointsPerFrameUnit;
    const double height = bottom - frame.top * kPointsPerFrameUnit;
    // Metafile y runs downwards from the top of the device, PDF y upwards. With 1080 device pixels
    // at 96 dots the device is 810 points high; a frame from 0 to 2540 is 72 points high and so
    // spans y from 738 to 810.
    const double y = header.szlDevice.cy * kPointsPerInch / resolution - bottom;
    return {x, y, x + width, y + height};
}

}  // namespace

CTextAppearance::CTextAppearance(std::wstring text, std::wstring family, int style, double size, uint32_t color,
                                 double opacity, double rotation)
    : CAppearance(opacity, rotation),
      m_text(std::move(text)),
      m_family(std::move(family)),
      m_style(style),
      m_size(size),
      m_color(color) {}

void CTextAppearance::Build(CPDFStream* form, IProgress*) {
    if (!form) return;
    ResetFormXObject(*form);
    // Empty text leaves a reset form, without outlines and without a new box.
    if (m_text.empty()) return;
    Content::OpContentStream& sink = GetFormContent(*form);
    const Components color = Unpack(m_color);
    // The colour has to come before the path, because PDF allows no colour operator between the
    // construction of a path and its painting.
    sink.SetRGBColor(color.red, color.green, color.blue, Paint::Fill);

    // GDI+ must be running while its objects exist. Declared first, the session is destroyed last,
    // after the fonts, paths and graphics below.
    const Win::GdiPlusSession session;
    const Win::WindowDC screen;
    Gdiplus::Graphics graphics(screen.Get());
    const auto size = static_cast<Gdiplus::REAL>(m_size);
    const Gdiplus::FontFamily family(m_family.c_str());
    const Gdiplus::Font font(&family, size, m_style, Gdiplus::UnitPoint);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    std::unique_ptr<Gdiplus::StringFormat> format(Gdiplus::StringFormat::GenericTypographic()->Clone());
    // Without this flag trailing spaces would not count towards the measured width, and the box
    // would end at the last visible letter.
    format->SetFormatFlags(format->GetFormatFlags() | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    Gdiplus::GraphicsPath path;
    const auto length = static_cast<INT>(m_text.size());
    path.AddString(m_text.c_str(), length, &family, font.GetStyle(), size, Gdiplus::PointF(0, 0), format.get());
    // Measuring in points puts the box in the same unit as the path, whose em size was given in
    // points.
    graphics.SetPageUnit(Gdiplus::UnitPoint);
    Gdiplus::RectF measured;
    graphics.MeasureString(m_text.c_str(), length, &font, Gdiplus::PointF(0, 0), format.get(), &measured);
    const double width = measured.Width;
    const double height = measured.Height;
    // Maps y to height - y, as GDI+ counts downwards and PDF upwards. At a height of 20, a point
    // at 0 moves to 20 and one at 15 to 5.
    const Gdiplus::Matrix flip(1, 0, 0, -1, 0, static_cast<Gdiplus::REAL>(height));
    path.Transform(&flip);

    Gdiplus::PathData data;
    path.GetPathData(&data);
    for (INT i = 0; i < data.Count; ++i) {
        const Gdiplus::PointF& p = data.Points[i];
        // The type byte also carries flags such as the end of a subpath. They are masked off and
        // need no operator, since filling closes open subpaths by itself.
        const BYTE kind = data.Types[i] & Gdiplus::PathPointTypePathTypeMask;
        if (kind == Gdiplus::PathPointTypeStart) {
            sink.MoveTo(p.X, p.Y);
        } else if (kind == Gdiplus::PathPointTypeLine) {
            sink.LineTo(p.X, p.Y);
        } else if (kind == Gdiplus::PathPointTypeBezier && i + 2 < data.Count) {
            const Gdiplus::PointF& q = data.Points[i + 1];
            const Gdiplus::PointF& r = data.Points[i + 2];
            sink.CurveTo(p.X, p.Y, q.X, q.Y, r.X, r.Y);
            // A Bézier segment takes three points; the loop's own step accounts for the third.
            i += 2;
        }
    }
    // Text made only of spaces can give no points, and a fill operator needs a path before it.
    if (data.Count > 0) sink.Fill(Content::FillRule::NonZero);
    SetFormBBox(0, 0, width, height, rotation, *form);
    SetAppearanceOpacity(opacity, *form);
}

CBitmapAppearance::CBitmapAppearance(Gdiplus::Bitmap* bitmap, double opacity, double rotation)
    : CAppearance(opacity, rotation), m_bitmap(bitmap) {}

void CBitmapAppearance::Build(CPDFStream* form, IProgress*) {
    if (!form) return;
    ResetFormXObject(*form);
    if (!m_bitmap) return;
    const double dpiX = m_bitmap->GetHorizontalResolution();
    const double dpiY = m_bitmap->GetVerticalResolution();
    // Pixels divided by dots per inch give inches: 300 pixels at 150 dots are 2 inches, or 144
    // points.
    const double width = (dpiX == 0 ? m_bitmap->GetWidth() : m_bitmap->GetWidth() / dpiX) * kPointsPerInch;
    const double height = (dpiY == 0 ? m_bitmap->GetHeight() : m_bitmap->GetHeight() / dpiY) * kPointsPerInch;

    auto* image = form->New<CPDFImage>();
    image->SetBitmap(*m_bitmap);
    // The reset has just emptied the resources, so the new dictionary displaces no other XObject.
    CPDFDictionary* xobjects = StreamDrawable::Of(*form).GetResources(true)->SetNewDictionary("XObject");
    xobjects->SetReference("I0", image);
    Content::OpContentStream& sink = GetFormContent(*form);
    // PDF paints an image into the unit square, so this matrix stretches it to the full width and
    // height.
    sink.ConcatMatrix({width, 0, 0, height, 0, 0});
    sink.PaintXObject("I0");
    SetFormBBox(0, 0, width, height, rotation, *form);
    SetAppearanceOpacity(opacity, *form);
}

CEMFAppearance::CEMFAppearance(HENHMETAFILE metafile, double opacity, double rotation, double dpiX, double dpiY)
    : CAppearance(opacity, rotation), m_metafile(metafile), m_dpiX(dpiX), m_dpiY(dpiY) {}

void CEMFAppearance::Build(CPDFStream* form, IProgress* progress) {
    if (!form) return;
    ResetFormXObject(*form);
    if (!m_metafile) return;
    // The frame is measured with the same resolutions that the import gets, so that the box fits
    // the converted content.
    const Rect frame = MeasureMetafile(m_metafile, m_dpiX, m_dpiY);
    Emf::ImportMetafile(StreamDrawable::Of(*form), m_metafile, m_dpiX, m_dpiY, progress);
    SetFormBBox(frame.left, frame.bottom, frame.right, frame.top, rotation, *form);
    SetAppearanceOpacity(opacity, *form);
}

CStandardAnnotationAppearance::CStandardAnnotationAppearance(uint32_t typeCode, std::string iconName, uint32_t color,
                                                             double opacity)
    : CAppearance(opacity, 0), m_typeCode(typeCode), m_iconName(std::move(iconName)), m_color(color) {}

void CStandardAnnotationAppearance::Build(CPDFStream* form, IProgress*) {
    // Cleared first, so that a repeated Build that finds no icon does not report the success of an
    // earlier one.
    m_built = false;
    if (!form) return;
    CPDFDocument& document = form->GetDocument();
    uint32_t keyColor = 0;
    // The lookup comes before any change to the form and also fills in the key colour that
    // recolouring needs.
    CPDFStream* icon = GetStandardTemplates(document).GetTemplate(m_iconName, document, m_typeCode, keyColor);
    if (!icon) return;

    // The form gets copies of the icon's entries: resources that icons shared would take one icon's opacity into
    // every other.
    form->Uncompress();
    CPDFDictionary& entries = form->GetDictionary();
    entries.Clear();
    icon->Uncompress();
    CloneMap copies;
    for (const auto& [key, value] : icon->GetDictionary()) {
        // The data is copied uncompressed, so the icon's length and filter entries would not
        // describe it.
        if (key == "Length" || key == "Filter" || key == "DecodeParms") continue;
        entries.SetKey(key, CPDFObject::CloneToDocument(nullptr, value, document, &copies));
    }
    const ByteSpan content = icon->GetData();
    form->SetData(Bytes(content.begin(), content.end()));
    StreamDrawable& drawable = StreamDrawable::Of(*form);
    // The content is read anew from the copied data, which is then what the form holds.
    drawable.GetContent()->Load(form->GetData());
    drawable.LoadContent();
    SetAppearanceOpacity(opacity, *form);

    // Type 0x2 is the text note, whose key is yellow whatever key colour the template reported.
    const Components key = m_typeCode == 0x2 ? Components{kNoteKey[0], kNoteKey[1], kNoteKey[2]} : Unpack(keyColor);
    Recolouring recolouring(key, Unpack(m_color));
    Content::OpContentStream& operators = drawable.GetContent()->GetContentStream();
    operators.Accept(recolouring);
    // The visitor changes operands in place. The edit mark makes the changed operators, not the
    // copied data, count as the content when the form is saved.
    operators.SetEdited(true);
    m_built = true;
}

}  // namespace PDF::DOM::Tools

/*
 * Reads and writes a control's font, colours, quadding and rotation, and draws the overlay that
 * goes on top of the widget. The setters write dictionary entries at once: /MK on the widget, /DA
 * and /Q on the terminal field. None of them calls UpdateAppearance or RebuildAppearance, so an
 * existing appearance stream has to be renewed separately. Name, weight and italic take another
 * path: they edit the description of the font object that GetFont finds, not /DA.
 * DrawControlOverlay is the way in for drawing; it gets the control from ControlOf and leaves the
 * choice of picture to the virtual GetOverlayPicture.
 */
#include <gdiplus.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "document/Document.h"
#include "document/StandardStorage.h"
#include "document/forms/FieldTree.h"
#include "document/forms/FormInterface.h"
#include "dom/annotations/DefaultAppearance.h"
#include "dom/controls/Controls.h"
#include "dom/tools/StdAnnotsTemplates.h"
#include "fonts/Font.h"
#include "objects/Objects.h"
#include "pages/StreamDrawable.h"
#include "platform/Com.h"
#include "platform/GdiPlus.h"
#include "render/RenderStream.h"

namespace PDF::DOM::Controls {
namespace {

/// The drop-down button of a combo box where the pack has no picture for it.
constexpr Gdiplus::ARGB kDropDownGray = 0xFFA9A9A9;
/// Rectangles thinner than this draw no overlay.
constexpr double kSmallestOverlaySide = 0.0001;
constexpr size_t kFaceNameLength = LF_FACESIZE - 1;

/// A rotation brought into 0 to 359 and down to a quarter turn.
int QuarterTurnOf(int degrees) {
    // The remainder of a negative number is negative in C++, hence the added 360: -90 becomes 270.
    // The integer division rounds down, so 135 gives 90, and 450 gives 90 as well.
    return ((degrees % 360) + 360) % 360 / 90 * 90;
}

/// Draws a form XObject with its /Matrix, clipped to its /BBox, in the graphics' current space.
void RenderForm(Gdiplus::Graphics& graphics, CPDFStream& form) {
    Content::RenderContext context;
    Content::RenderStream(graphics, form, nullptr, nullptr, Content::RenderOption{}, context);
}

}  // namespace

// When field and widget share one dictionary, the annotation's own actions interface serves as the
// field's; a separate field dictionary gets it from its field interface.
PDFQUORVEL::IActions* CPDFControl::GetFieldActions() const {
    CPDFDictionary* field = GetField(false);
    if (!field) return nullptr;
    if (auto* annotation = Annotations::AsAnnotation(field)) return &annotation->GetActionsInterface();
    return GetFieldInterface(*field).GetActions();
}

void CPDFControl::Recalculate() const {
    RecalculateFields(GetDocument(), false);
}

std::string CPDFControl::GetFontResourceName() const {
    return Annotations::GetDAFontName(GetDefaultAppearance());
}

// Toggles need the symbol font because their check or bullet is a character of ZapfDingbats.
CPDFFont* CPDFControl::GetDefaultFont() const {
    const ControlKind kind = GetKind();
    const bool symbol = kind == ControlKind::CheckBox || kind == ControlKind::RadioButton;
    return CPDFFont::CreateStandardType1Font(GetDocument(), symbol ? "ZapfDingbats" : "Helvetica");
}

void CPDFControl::SetFontDictionary(CPDFFont* font) {
    if (!font) return;
    CPDFDocument& document = GetDocument();
    // The string starts from the effective /DA, which may come from a parent or the form, but the
    // result is stored on the terminal field. The field thus gets its own entry, and other fields
    // that inherit the old one keep it.
    CPDFString* appearance =
        Annotations::EnterFontResource(GetDefaultResources(true), font, document, GetDefaultAppearance());
    GetField(true)->SetKey("DA", appearance);
}

void CPDFControl::SetFont(const LOGFONTW& description) {
    CPDFString* appearance = Annotations::SetDAFontFromLogFont(GetDefaultResources(true), GetDocument(),
                                                               GetDefaultAppearance(), description);
    GetField(true)->SetKey("DA", appearance);
}

bool CPDFControl::IsRoundRadioBullet() const {
    if (GetKind() != ControlKind::RadioButton) return false;
    CPDFFont* font = GetFont();
    if (!font || font->GetNameOr("Subtype", "") != "Type1" || font->GetBaseFontName() != "ZapfDingbats") return false;
    // The cast relies on the kind test at the top: only a radio button gets here. U+25CF is the
    // black circle.
    return static_cast<const CPDFToggleButton&>(*this).GetCaptionText() == L"\x25CF";
}

void CPDFControl::SetQuadding(int quadding) {
    CPDFDictionary* field = GetField(true);
    field->SetKey("Q", field->New<CPDFNumber>(static_cast<double>(quadding)));
}

void CPDFControl::SetRotation(int degrees) {
    CPDFDictionary* look = m_widget.GetOrCreateDictionary("MK");
    look->SetKey("R", look->New<CPDFNumber>(static_cast<double>(QuarterTurnOf(degrees))));
}

void CPDFControl::SetMKColor(std::string_view key, const RGB* color) {
    CPDFDictionary* look = m_widget.GetOrCreateDictionary("MK");
    if (!color) {
        // Without a colour the key is removed rather than set to some neutral value, so that
        // GetBorderColor and GetBackgroundColor report that there is none.
        if (look->HasKey(key)) look->RemoveKey(key);
        return;
    }
    // Three components make the entry an RGB colour, as /MK tells colour spaces apart by the
    // number of components.
    look->SetNumbers(key, {color->red, color->green, color->blue});
}

void CPDFControl::SetTextColor(const RGB& color) {
    GetField(true)->SetKey("DA", Annotations::SetDAColor(m_widget.GetStore(), GetDefaultAppearance(), color));
}

void CPDFControl::SetFontSize(double size) {
    // The font has to be entered first: SetFontDictionary stores a new /DA, and the
    // GetDefaultAppearance call below must read that one. In the other order the size would be
    // worked into a string that names no usable font.
    if (!GetFont()) SetFontDictionary(GetDefaultFont());
    GetField(true)->SetKey("DA", Annotations::SetDAFontSize(m_widget.GetStore(), GetDefaultAppearance(), size));
}

// The three readers share one sequence: find the font, call ResolveSystemFont, then ask for the
// description, which may still be null. They differ without a font: this one throws, the weight is
// 0 and italic is false.
std::wstring CPDFControl::GetFontName() const {
    CPDFFont* font = GetFont();
    if (!font) throw Win::ComError(E_POINTER);
    font->ResolveSystemFont();
    const LOGFONTW* description = font->GetLogFontPtr();
    return description ? description->lfFaceName : L"";
}

int CPDFControl::GetFontWeight() const {
    CPDFFont* font = GetFont();
    if (!font) return 0;
    font->ResolveSystemFont();
    const LOGFONTW* description = font->GetLogFontPtr();
    return description ? description->lfWeight : 0;
}

bool CPDFControl::GetItalic() const {
    CPDFFont* font = GetFont();
    if (!font) return false;
    font->ResolveSystemFont();
    const LOGFONTW* description = font->GetLogFontPtr();
    return description && description->lfItalic != 0;
}

// Does nothing without a font or a description. SetLogFont receives the whole structure, so the
// attributes that `change` leaves alone go back with their current values.
template <class Change>
void CPDFControl::ChangeFont(Change change) {
    CPDFFont* font = GetFont();
    if (!font) return;
    font->ResolveSystemFont();
    const LOGFONTW* current = font->GetLogFontPtr();
    if (!current) return;
    LOGFONTW description = *current;
    change(description);
    font->SetLogFont(description);
}

void CPDFControl::SetFontName(std::wstring_view face) {
    ChangeFont([face](LOGFONTW& description) {
        // At most 31 characters fit before the terminator, and longer names are cut. The view need
        // not end in a null character, so the terminator is written separately.
        const size_t length = std::min(face.size(), kFaceNameLength);
        std::wmemcpy(description.lfFaceName, face.data(), length);
        description.lfFaceName[length] = L'\0';
    });
}

void CPDFControl::SetFontWeight(int weight) {
    ChangeFont([weight](LOGFONTW& description) { description.lfWeight = weight; });
}

void CPDFControl::SetItalic(bool italic) {
    ChangeFont([italic](LOGFONTW& description) { description.lfItalic = italic ? TRUE : FALSE; });
}

int CPDFControl::GetAppearanceMode() const {
    const std::string_view mode = m_widget.GetAppearanceMode();
    // Modes other than "D" and "R" count as normal.
    return mode == "D" ? 1 : mode == "R" ? 2 : 0;
}

void CPDFControl::SetAppearanceMode(int mode) {
    switch (mode) {
        case 0: m_widget.SetAppearanceMode("N"); break;
        case 1: m_widget.SetAppearanceMode("D"); break;
        case 2: m_widget.SetAppearanceMode("R"); break;
        default: break;
    }
}

void CPDFControl::Draw(Gdiplus::Graphics& graphics) {
    const AnnotRect rect = GetRect();
    if (std::abs(rect.right - rect.left) < kSmallestOverlaySide ||
        std::abs(rect.top - rect.bottom) < kSmallestOverlaySide)
        return;
    const bool combo = GetKind() == ControlKind::ComboBox;
    const int pictureCode = GetOverlayPicture();
    // A negative code means no picture. A combo box still goes on without one, since it has the
    // gray square to fall back on.
    CPDFStream* picture = pictureCode < 0 ? nullptr : GetStandardStorage(GetDocument()).GetStandardItem(pictureCode);
    if (!combo && !picture) return;

    // The overlay is drawn in the widget's rotated frame.
    Gdiplus::Matrix turn;
    // The corners are turned back by the widget's rotation, and their bounds give the field as its
    // text sees it. With /R 90, a field from (100, 200) to (180, 220) gets the bounds 200 to 220
    // across and -180 to -100 up, so width is 20 and height 80.
    turn.Rotate(static_cast<Gdiplus::REAL>(-GetRotation()));
    Gdiplus::PointF corners[4] = {{static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.bottom)},
                                  {static_cast<Gdiplus::REAL>(rect.right), static_cast<Gdiplus::REAL>(rect.bottom)},
                                  {static_cast<Gdiplus::REAL>(rect.right), static_cast<Gdiplus::REAL>(rect.top)},
                                  {static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top)}};
    turn.TransformPoints(corners, 4);
    double left = corners[0].X, right = corners[0].X, bottom = corners[0].Y, top = corners[0].Y;
    for (const Gdiplus::PointF& corner : corners) {
        left = std::min<double>(left, corner.X);
        right = std::max<double>(right, corner.X);
        bottom = std::min<double>(bottom, corner.Y);
        top = std::max<double>(top, corner.Y);
    }
    const Win::SavedGraphicsState saved(graphics);
    // The inverse leads from the turned frame back to the page. It is prepended so that it applies
    // to the drawn coordinates before the transform already in place. The corners must be computed
    // before this, as the same matrix object is inverted.
    turn.Invert();
    graphics.MultiplyTransform(&turn, Gdiplus::MatrixOrderPrepend);

    const double width = right - left;
    const double height = top - bottom;
    if (!combo) {
        // Other overlays are drawn at their own size from the field's top left corner.
        SnapTransformToPixels(graphics);
        // The top left corner of the picture's box on that of the field, upright in a space whose y goes up.
        const Rect box = picture->GetDictionary().GetRect("BBox");
        // The height is negative on purpose: the rectangle starts at the field's top and runs
        // downwards. A box 20 high yields -20.
        DrawFormInRect(Gdiplus::RectF(static_cast<Gdiplus::REAL>(left), static_cast<Gdiplus::REAL>(top),
                                      static_cast<Gdiplus::REAL>(box.right - box.left),
                                      static_cast<Gdiplus::REAL>(box.bottom - box.top)),
                       picture, graphics);
        return;
    }
    const double border = GetBorderWidth();
    // The clip is given in the turned frame, so it must follow MultiplyTransform. It cuts off a
    // button that is wider than the field. The smaller y, `bottom`, is the origin because the
    // height here is positive.
    graphics.IntersectClip(Gdiplus::RectF(static_cast<Gdiplus::REAL>(left), static_cast<Gdiplus::REAL>(bottom),
                                          static_cast<Gdiplus::REAL>(width), static_cast<Gdiplus::REAL>(height)));
    if (!picture) {
        // The square fills the height inside the border. With height 20 and border 1 the side is
        // 18, and it spans right - 19 to right - 1.
        const double side = height - 2 * border;
        Gdiplus::SolidBrush gray{Gdiplus::Color(kDropDownGray)};
        graphics.FillRectangle(&gray, static_cast<Gdiplus::REAL>(right - border - side),
                               static_cast<Gdiplus::REAL>(bottom + border), static_cast<Gdiplus::REAL>(side),
                               static_cast<Gdiplus::REAL>(side));
        return;
    }
    const Rect box = picture->GetDictionary().GetRect("BBox");
    // A box without height would make the scale below divide by zero.
    if (box.top == box.bottom) return;
    // The button fills the inner height at the right end of the field.
    const double scale = (height - 2 * border) / (box.top - box.bottom);
    // For a box from (0, 0) to (40, 40), height 22 and border 1, the scale is 0.5 and the picture
    // 20 wide. With right at 200, dx is 179 and the picture ends at 199, one border width inside
    // the field.
    const double dx = right - (box.right - box.left) * scale - border - box.left;
    const double dy = bottom + border - box.bottom;
    // GDI+ prepends both calls by default, so points are scaled first and then moved; dx and dy
    // are therefore in field units, not picture units.
    graphics.TranslateTransform(static_cast<Gdiplus::REAL>(dx), static_cast<Gdiplus::REAL>(dy));
    graphics.ScaleTransform(static_cast<Gdiplus::REAL>(scale), static_cast<Gdiplus::REAL>(scale));
    // Snapping comes last so that it rounds the complete translation, dx and dy included.
    SnapTransformToPixels(graphics);
    RenderForm(graphics, *picture);
}

int CPDFControl::GetOverlayPicture() const {
    return GetKind() == ControlKind::ComboBox ? static_cast<int>(Tools::StandardPicture::ComboBox) : -1;
}

// A field without a signature dictionary does get a picture. Overlay indices count from 1: index 1
// gives EmptySignature itself and index 3 the picture two after it, so the order of the
// StandardPicture values matters here.
int CPDFSignature::GetOverlayPicture() const {
    // A value that was neither verified nor made here says nothing of its state, so it shows no picture.
    if (!GetState().isSigned && !GetCertificate() && GetSignatureDictionary(false)) return -1;
    // The pictures of the states follow the empty one in the order of the overlay indices.
    return static_cast<int>(Tools::StandardPicture::EmptySignature) + GetOverlayIndex() - 1;
}

// Drawing may create the control, as ControlOf makes a missing one. Annotations without a control
// are skipped.
void DrawControlOverlay(CPDFAnnotation& widget, Gdiplus::Graphics& graphics, bool signatures) {
    CPDFControl* control = ControlOf(widget);
    if (!control || (control->GetKind() == ControlKind::Signature && !signatures)) return;
    control->Draw(graphics);
}

void SnapTransformToPixels(Gdiplus::Graphics& graphics) {
    Gdiplus::Matrix transform;
    graphics.GetTransform(&transform);
    Gdiplus::REAL elements[6];
    transform.GetElements(elements);
    // Scale and rotation stay as they are. Adding a half and taking the floor rounds to the
    // nearest whole number on both sides of zero: 10.4 gives 10, 10.5 gives 11 and -3.7 gives -4.
    Gdiplus::Matrix snapped(elements[0], elements[1], elements[2], elements[3], std::floor(elements[4] + 0.5f),
                            std::floor(elements[5] + 0.5f));
    graphics.SetTransform(&snapped);
}

}  // namespace PDF::DOM::Controls

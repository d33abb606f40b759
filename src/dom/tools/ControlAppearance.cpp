/*
 * Writes the PDF content that shows a form control in one state: up, rollover or down, on or off.
 * The constructor copies what it needs from the control, and Build then picks one of three routes:
 * a barcode image, a ready-made themed picture, or drawing from scratch. The drawn route goes from
 * back to front, background, border, then caption, check symbol or text, since later operators
 * paint over earlier ones. Rotation has to be settled first, because it can swap the width and
 * height that the drawing methods receive.
 */
#include "dom/tools/ControlAppearance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/Limits.h"
#include "content/Graphics.h"
#include "content/Operands.h"
#include "content/Operators.h"
#include "document/Document.h"
#include "document/Library.h"
#include "dom/controls/Controls.h"
#include "dom/tools/Barcode.h"
#include "dom/tools/StdAnnotsTemplates.h"
#include "dom/tools/TextBlockWriter.h"
#include "fonts/DocumentFonts.h"
#include "fonts/Font.h"
#include "fonts/FontDescription.h"
#include "objects/Objects.h"
#include "pages/Image.h"
#include "pages/StreamDrawable.h"
#include "platform/CriticalSection.h"
#include "resources/EngineResources.h"
#include "text/TextBlock.h"

namespace PDF::DOM::Tools {
namespace {

using Annotations::BorderStyle;
using Content::FillRule;
using Content::IGraphics;
using Content::Paint;
using Controls::ControlKind;

/// A pressed control is a quarter darker; the bullet of a round radio button is the ZapfDingbats code 0x6C.
constexpr double kPressedDarkening = 0.25;
constexpr wchar_t kBullet = 0x25CF;
/// Captions of push buttons are spaced as text lines are.
constexpr double kCaptionLineHeight = 1.35;
/// The miter limit of the default graphics state.
constexpr double kDefaultMiterLimit = 10;
// Turns bitmap pixels into page units: 300 pixels at a resolution of 150 come to 300 * 72 / 150 =
// 144 points.
constexpr double kPointsPerInch = 72;

// Handle length, for radius 1, that puts the middle of a quarter curve exactly on the circle. The
// middle of a cubic is (P0 + 3 P1 + 3 P2 + P3) / 8, so its x is (4 + 3k) / 8; setting that to cos
// 45° gives k = (cos 45° - 0.5) * 8 / 3, about 0.5523.
const double kCircleKappa = (std::cos(std::numbers::pi / 4) - 0.5) * 8 / 3;

// Takes the same amount off each component, so 0.8 becomes 0.55. The border methods also use it
// for the shaded side of a bevel that is not pressed.
void SetDarkened(IGraphics& sink, const Annotations::RGB& color, Paint paint) {
    sink.SetRGBColor(color.red - kPressedDarkening, color.green - kPressedDarkening, color.blue - kPressedDarkening,
                     paint);
}

// These two styles have a shading strip as wide as the border just inside it. Content therefore
// has to keep clear of twice the border width, which is why the drawing methods double their inset
// for them.
bool IsRaised(BorderStyle style) {
    return style == BorderStyle::Beveled || style == BorderStyle::Inset;
}

}  // namespace

// Adds a path of four quarter curves, counterclockwise from (r, 0), around the origin. Callers
// move the origin to the centre beforehand and fill or stroke the path afterwards.
void AppendCircle(IGraphics& sink, double r) {
    const double k = r * kCircleKappa;
    sink.MoveTo(r, 0);
    sink.CurveTo(r, k, k, r, 0, r);
    sink.CurveTo(-k, r, -r, k, -r, 0);
    sink.CurveTo(-r, -k, -k, -r, 0, -r);
    sink.CurveTo(k, -r, r, -k, r, 0);
}

// Without a control the arguments and the members' initial values stand. With one, the control's
// own kind replaces the argument, and the later casts depend on that kind matching the real class.
CControlAppearance::CControlAppearance(ControlKind kind, const Annotations::AnnotRect& rect, int mode, bool on,
                                       Controls::CPDFControl* control, bool themed)
    : kind(kind), rect(rect), mode(mode), on(on), themed(themed), m_control(control) {
    if (!control) return;
    this->kind = control->GetKind();
    hasBorderColor = control->GetBorderColor(borderColor);
    hasBackground = control->GetBackgroundColor(background);
    borderWidth = control->GetBorderWidth();
    borderStyle = control->GetBorderStyle();
    dashes = control->GetDashes();
    rotation = control->GetRotation();
    textColor = control->GetTextColor();
    fontSize = control->GetFontSize();
    font = control->GetFont();
    if (this->kind == ControlKind::PushButton) {
        const auto& button = static_cast<const Controls::CPDFPushButton&>(*control);
        caption = button.GetCaption(mode);
        icon = button.GetIcon(mode);
        // The normal state's caption and icon step in only when this mode has neither. A mode with
        // just an icon keeps it and gets no caption from the normal state.
        if (caption.empty() && !icon) {
            caption = button.GetCaption(0);
            icon = button.GetIcon(0);
        }
        CaptureLayout(*control);
    } else if (this->kind == ControlKind::CheckBox || this->kind == ControlKind::RadioButton) {
        caption = static_cast<const Controls::CPDFToggleButton&>(*control).GetCaptionText();
        if (caption.empty()) caption = this->kind == ControlKind::CheckBox ? L"\x2714" : std::wstring(1, kBullet);
        // Tested after the default caption is filled in, so a radio button without a caption also
        // counts as round if its font is ZapfDingbats. A round button gets circles for background,
        // border and mark instead of rectangles and a glyph.
        round = this->kind == ControlKind::RadioButton && font && font->GetBaseFontName() == "ZapfDingbats" &&
                caption == std::wstring(1, kBullet);
    }
}

// Valid for push buttons only, because of the unchecked cast. The numbers are cast straight to the
// enums, so the enumerators of CaptionLayout and IconScale must keep the numeric values that the
// button's layout uses.
void CControlAppearance::CaptureLayout(const Controls::CPDFControl& control) {
    const Controls::PushButtonLayout captured = static_cast<const Controls::CPDFPushButton&>(control).CaptureLayout();
    layout = static_cast<CaptionLayout>(captured.captionLayout);
    scaleWhen = static_cast<IconScale>(captured.scaleWhen);
    proportional = captured.scaleType == 0;
    iconOffsetX = captured.horizontalOffset;
    iconOffsetY = captured.verticalOffset;
    fitBounds = captured.fitBounds;
}

// Lets the callers draw upright: for quarter turns it swaps width and height, and the matrix turns
// the result back onto the widget. For 100 x 20 at 90 degrees the BBox becomes 20 x 100; its
// corner (0, 0) lands on (100, 0) and (20, 100) on (0, 20). The matrix needs the widget's sizes,
// so it is written before the swap, and the BBox after it.
void CControlAppearance::SetRotationMatrix(CPDFStream& form, double& width, double& height) const {
    CPDFDictionary& dictionary = form.GetDictionary();
    switch (rotation) {
        case 90:
            dictionary.SetNumbers("Matrix", {0, 1, -1, 0, width, 0});
            std::swap(width, height);
            break;
        case 180: dictionary.SetNumbers("Matrix", {-1, 0, 0, -1, width, height}); break;
        case 270:
            dictionary.SetNumbers("Matrix", {0, -1, 1, 0, 0, height});
            std::swap(width, height);
            break;
        // Dropping the key matters for a form that is built again: a matrix from an earlier
        // rotation would otherwise still turn the new content.
        default: dictionary.RemoveKey("Matrix"); break;
    }
    dictionary.SetRect("BBox", Rect{0, 0, width, height});
}

void CControlAppearance::Build(CPDFStream* form, IProgress*) {
    if (!form) return;
    // The absolute values accept a rectangle whose corners come in either order.
    double width = std::abs(rect.right - rect.left);
    double height = std::abs(rect.top - rect.bottom);
    if (kind == ControlKind::EditBox && m_control &&
        static_cast<Controls::CPDFEditBox*>(m_control)->GetPaperMetaData()) {
        BuildBarcode(*form, width, height);
        return;
    }
    // When there is no theme picture the call returns false before touching the form, and the
    // control is drawn from scratch below.
    if (themed && m_control && BuildFromTheme(*form, width, height)) {
        // Check boxes and radio buttons are finished here, as their on state is part of the
        // picture chosen. Only a push button still needs something drawn on top.
        if (kind != ControlKind::PushButton || !on) return;
        // A themed button draws its caption and icon over the picture, in widget units.
        DrawCaption(*form, width, height);
        return;
    }
    ResetFormXObject(*form);
    // Must come before any drawing, as it may exchange width and height, and all that follows uses
    // the exchanged values.
    SetRotationMatrix(*form, width, height);
    IGraphics& sink = GetFormContent(*form);
    DrawBackground(sink, width, height);
    if (round)
        DrawRoundBorder(sink, width, height);
    else
        DrawBorder(sink, width, height);
    if (on && kind == ControlKind::PushButton) DrawCaption(*form, width, height);
    if (on && (kind == ControlKind::CheckBox || kind == ControlKind::RadioButton))
        DrawCheckSymbol(*form, width, height);
    if (!m_control) return;
    // Rich text takes the place of the plain text below; running both would show the value twice.
    if (kind == ControlKind::EditBox && static_cast<Controls::CPDFEditBox*>(m_control)->ShowsRichValue()) {
        DrawRichValue(*form, width, height);
        return;
    }
    if (kind == ControlKind::EditBox || kind == ControlKind::ListBox || kind == ControlKind::ComboBox)
        static_cast<Controls::CPDFEditableControl*>(m_control)->BuildTextContent(*form);
}

// Relies on StandardPicture listing six consecutive pictures for a check box or radio button and
// three for a push button. The modes are not in picture order: mode 1 is down, the third picture,
// and mode 2 is rollover, the second. A check box that is on in mode 1 gives first + 3 + 2.
int CControlAppearance::ThemePicture(bool normal) const {
    // By kind, the pictures of the normal, rollover and down states, off then on.
    const int first = kind == ControlKind::PushButton ? static_cast<int>(StandardPicture::PushButtonNormal)
                      : kind == ControlKind::CheckBox ? static_cast<int>(StandardPicture::CheckBoxNormal)
                                                      : static_cast<int>(StandardPicture::RadioButtonNormal);
    const int state = normal ? 0 : mode == 2 ? 1 : mode == 1 ? 2 : 0;
    const int checked = kind != ControlKind::PushButton && on ? 3 : 0;
    return first + checked + state;
}

// Needs a control. Every test that can fail comes before the form is reset, so a false result
// leaves it as it was and the caller can still draw it another way.
bool CControlAppearance::BuildFromTheme(CPDFStream& form, double width, double height) {
    if (kind != ControlKind::PushButton && kind != ControlKind::CheckBox && kind != ControlKind::RadioButton)
        return false;
    CPDFDocument& document = m_control->GetDocument();
    CStdAnnotsTemplates& templates = GetStandardTemplates(document);
    CPDFStream* picture = templates.GetPicture(document, ThemePicture(false));
    // A pack without a picture for this state falls back to the normal one, with the same on or
    // off state.
    if (!picture) picture = templates.GetPicture(document, ThemePicture(true));
    if (!picture) return false;

    ResetFormXObject(form);
    CPDFDictionary& dictionary = form.GetDictionary();
    dictionary.Merge(picture->GetDictionary());
    // These entries describe how the picture's own bytes are stored. The form gets its content as
    // operators, so keeping them would describe data it does not hold.
    for (std::string_view key : {"Filter", "DecodeParms", "Length"})
        dictionary.RemoveKey(key);
    // The picture stays as the pack made it: what a caption adds goes into resources of this stream's own.
    auto* resources = dictionary.New<CPDFDictionary>();
    if (const CPDFDictionary* shared = picture->GetDictionary().GetDictionary("Resources")) resources->Merge(*shared);
    dictionary.SetKey("Resources", resources);

    StreamDrawable::Of(*picture).GetLoadedContent().CopyTo(StreamDrawable::Of(form).GetLoadedContent());
    Content::OpContentStream& sink = GetFormContent(form);
    // The tag and the save go in front of the picture's operators, and the restore goes after
    // them. The pair keeps the picture's colours, clips and matrices from affecting a caption
    // drawn later; the tag is what IsThemedAppearance looks for.
    sink.SetCursor(sink.GetOperators().GetFirst());
    sink.MarkedContentPoint(kThemeTag);
    sink.SaveState();
    sink.SetCursor(nullptr);
    sink.RestoreState();
    const Rect box = dictionary.GetRect("BBox");
    // Maps widget units to the picture's BBox for what is drawn afterwards. With a 100 x 20 widget
    // and a box of 50 x 20 at the origin, x is scaled by 0.5 and y by 1, so (100, 20) lands on
    // (50, 20). A zero side would divide by zero, so the matrix is then left out.
    if (width != 0 && height != 0)
        sink.ConcatMatrix(
            {(box.right - box.left) / width, 0, 0, (box.top - box.bottom) / height, box.left, box.bottom});
    return true;
}

// Lays the text out in a box inset by twice the border on the left and right and once at top and
// bottom. A beveled border of width 1 counts as 2, so a 100 x 20 widget gives a 92 x 16 box placed
// at (4, 2). The offsets passed to the writer must match the box size.
void CControlAppearance::DrawRichValue(CPDFStream& form, double width, double height) {
    const double border = borderWidth * (IsRaised(borderStyle) ? 2 : 1);
    // Quadding counts from 0, the placements of the text block from 1.
    const int placement = m_control->GetQuadding() + 1;
    Text::CTextBlock block;
    block.SetHorizontalPlacement(placement);
    block.SetAlignment(placement);
    block.SetVerticalPlacement(1);
    block.SetWrapMode(0);
    block.SetBoxSize(static_cast<float>(width - 4 * border), static_cast<float>(height - 2 * border));
    static_cast<Controls::CPDFEditBox*>(m_control)->LoadRichText(block);
    CPDFTextBlockWriter(block, form, true, true, 2 * border, border);
}

// Scans the content for the marked point that BuildFromTheme inserts, so it depends on the content
// itself and not on any entry in the dictionary.
bool IsThemedAppearance(CPDFStream* form) {
    if (!form) return false;
    for (const Content::IOperator& op : StreamDrawable::Of(*form).GetLoadedContent().GetOperatorList()) {
        const auto* point = op.As<Content::Op::MP>();
        if (point && point->name == kThemeTag) return true;
    }
    return false;
}

void CControlAppearance::DrawBackground(IGraphics& sink, double width, double height) {
    // A pressed bevel shows its state through the swapped shading in the border methods, so its
    // background keeps its colour. In the other pressed cases a fill is painted even if the
    // control has no background of its own.
    const bool pressed = IsDown() && borderStyle != BorderStyle::Beveled &&
                         !(kind == ControlKind::RadioButton && borderStyle == BorderStyle::Underline);
    if (!hasBackground && !pressed) return;
    if (pressed)
        SetDarkened(sink, background, Paint::Fill);
    else
        sink.SetRGBColor(background.red, background.green, background.blue, Paint::Fill);
    if (round) {
        sink.SaveState();
        sink.ConcatMatrix({1, 0, 0, 1, width / 2, height / 2});
        // The shorter side sets the size: in a 30 x 20 box the circle has radius 10 around (15,
        // 10).
        AppendCircle(sink, std::min(width, height) / 2);
        sink.Fill(FillRule::NonZero);
        sink.RestoreState();
    } else {
        sink.Rectangle(0, 0, width, height);
        sink.Fill(FillRule::NonZero);
    }
}

// Draws the shading first, then the coloured line. The shading appears even without a border
// colour, because the test for the colour comes after it.
void CControlAppearance::DrawBorder(IGraphics& sink, double w, double h) {
    const double bw = borderWidth;
    if (IsRaised(borderStyle)) {
        const bool beveled = borderStyle == BorderStyle::Beveled;
        if (IsDown()) {
            if (beveled)
                SetDarkened(sink, background, Paint::Fill);
            else
                sink.SetGray(0, Paint::Fill);
        } else {
            sink.SetGray(beveled ? 1 : 0.5, Paint::Fill);
        }
        // The upper left strip, an L shape between bw and 2 * bw from the edges with mitred ends.
        // The second polygon is its counterpart at the lower right. For a bevel the light side is
        // up here and the dark one below, and pressing exchanges them.
        sink.MoveTo(bw, bw);
        sink.LineTo(bw, h - bw);
        sink.LineTo(w - bw, h - bw);
        sink.LineTo(w - 2 * bw, h - 2 * bw);
        sink.LineTo(2 * bw, h - 2 * bw);
        sink.LineTo(2 * bw, 2 * bw);
        sink.Fill(FillRule::NonZero);
        if (IsDown())
            sink.SetGray(1, Paint::Fill);
        else if (beveled)
            SetDarkened(sink, background, Paint::Fill);
        else
            sink.SetGray(0.75, Paint::Fill);
        sink.MoveTo(w - bw, h - bw);
        sink.LineTo(w - bw, bw);
        sink.LineTo(bw, bw);
        sink.LineTo(2 * bw, 2 * bw);
        sink.LineTo(w - 2 * bw, 2 * bw);
        sink.LineTo(w - 2 * bw, h - 2 * bw);
        sink.Fill(FillRule::NonZero);
    }
    // A PDF line of width 0 is still drawn, as thin as the device allows, so no width has to mean
    // no stroke at all.
    if (!hasBorderColor || bw <= 0) return;
    sink.SetRGBColor(borderColor.red, borderColor.green, borderColor.blue, Paint::Stroke);
    sink.SetLineWidth(bw);
    if (borderStyle == BorderStyle::Underline) {
        sink.MoveTo(0, bw / 2);
        sink.LineTo(w, bw / 2);
        sink.CloseStroke();
        return;
    }
    if (borderStyle == BorderStyle::Dashed) sink.SetDash({dashes, 0});
    // A stroke spreads half its width to each side of the path. Insetting by bw / 2 puts its outer
    // edge exactly on the box, where the BBox would cut off anything further out.
    sink.Rectangle(bw / 2, bw / 2, w - bw, h - bw);
    if (kind == ControlKind::EditBox && m_control &&
        (borderStyle == BorderStyle::Solid || borderStyle == BorderStyle::Dashed)) {
        const uint32_t cells = static_cast<Controls::CPDFEditBox*>(m_control)->GetMaxLen();
        const uint32_t flags = m_control->GetFieldFlags();
        using Controls::FieldFlag;
        // Dividers need at least two cells, and the upper limit keeps a huge maximum length from
        // producing an equally huge path.
        if (cells > 1 && cells <= limits::kCombDividers && Controls::Has(flags, FieldFlag::Comb) &&
            !Controls::Has(flags, FieldFlag::Multiline) && !Controls::Has(flags, FieldFlag::Password) &&
            !Controls::Has(flags, FieldFlag::FileSelect)) {
            for (uint32_t i = 1; i < cells; ++i) {
                // Cells are equally wide: 5 cells over a width of 100 put dividers at 20, 40, 60
                // and 80. They join the rectangle's path, so the one stroke below draws both in
                // the same colour and dashes.
                const double x = i * w / cells;
                sink.MoveTo(x, h - bw);
                sink.LineTo(x, bw / 2);
            }
        }
    }
    sink.CloseStroke();
}

// The outline and the shading are rings that touch. In a 20 x 20 box with width 2 the outline has
// radius 9 and covers 8 to 10, while the shading has radius 10 - 3 = 7 and covers 6 to 8.
void CControlAppearance::DrawRoundBorder(IGraphics& sink, double w, double h) {
    const double bw = borderWidth;
    // Set outside the colour test because the shading arcs are stroked with this width too, even
    // when there is no outline.
    sink.SetLineWidth(bw);
    if (hasBorderColor) {
        sink.SetRGBColor(borderColor.red, borderColor.green, borderColor.blue, Paint::Stroke);
        // The saved state confines the dashes as well as the shifted origin, so the shading arcs
        // come out solid.
        sink.SaveState();
        if (borderStyle == BorderStyle::Dashed) sink.SetDash({dashes, 0});
        sink.ConcatMatrix({1, 0, 0, 1, w / 2, h / 2});
        AppendCircle(sink, (std::min(w, h) - bw) / 2);
        sink.CloseStroke();
        sink.RestoreState();
    }
    if (!IsRaised(borderStyle)) return;
    const bool beveled = borderStyle == BorderStyle::Beveled;
    const double p = std::min(w, h) / 2 - 1.5 * bw;
    const double k = p * kCircleKappa;
    const double u = std::numbers::sqrt2 / 2;
    if (IsDown()) {
        if (beveled)
            SetDarkened(sink, background, Paint::Stroke);
        else
            sink.SetGray(0, Paint::Stroke);
    } else {
        sink.SetGray(beveled ? 1 : 0.5, Paint::Stroke);
    }
    sink.SaveState();
    // Turns by 45 degrees around the centre, so that the half circle from (p, 0) to (-p, 0) runs
    // from the upper right over the upper left to the lower left. The second arc covers the other
    // half.
    sink.ConcatMatrix({u, u, -u, u, w / 2, h / 2});
    sink.MoveTo(p, 0);
    sink.CurveTo(p, k, k, p, 0, p);
    sink.CurveTo(-k, p, -p, k, -p, 0);
    // The arc is left open: closing it would draw a line across the button.
    sink.Stroke();
    sink.RestoreState();
    if (IsDown())
        sink.SetGray(1, Paint::Stroke);
    else if (beveled)
        SetDarkened(sink, background, Paint::Stroke);
    else
        sink.SetGray(0.75, Paint::Stroke);
    sink.SaveState();
    sink.ConcatMatrix({u, u, -u, u, w / 2, h / 2});
    sink.MoveTo(-p, 0);
    sink.CurveTo(-p, -k, -k, -p, 0, -p);
    sink.CurveTo(k, -p, p, -k, p, 0);
    sink.Stroke();
    sink.RestoreState();
}

// Returns null only when the control has no font. The result may be a substitute, so callers must
// take the resource name, the character codes and the widths from the returned font and not from
// the member.
CPDFFont* CControlAppearance::FontFor(CPDFStream& form, std::wstring_view text) {
    if (!font) return nullptr;
    CPDFFont* chosen = font;
    if (!chosen->CanEncode(text)) {
        chosen->ResolveSystemFont();
        LOGFONTW substitute{};
        chosen->GetLogFont(substitute);
        chosen = &DocumentFonts::Of(form.GetDocument()).GetFontForLogFont(substitute);
    }
    return chosen;
}

void CControlAppearance::DrawCheckSymbol(CPDFStream& form, double w, double h) {
    // The round mark is drawn as a path and needs no font. Other marks are skipped altogether when
    // there is no caption or font.
    CPDFFont* shown = round || caption.empty() ? nullptr : FontFor(form, caption);
    if (!round && !shown) return;
    IGraphics& sink = GetFormContent(form);
    const double d = borderWidth * (IsRaised(borderStyle) ? 2 : 1);
    sink.SetRGBColor(textColor.red, textColor.green, textColor.blue, Paint::Fill);
    sink.SaveState();
    if (round) {
        sink.ConcatMatrix({1, 0, 0, 1, w / 2, h / 2});
        // Half the radius left inside the border: a 20 x 20 box with a solid border of 1 gives (10
        // - 1) / 2 = 4.5.
        AppendCircle(sink, (std::min(w, h) / 2 - d) / 2);
        sink.Fill(FillRule::NonZero);
        sink.RestoreState();
        return;
    }
    const std::string name = StreamDrawable::Of(form).MakeResourceName(shown, ResourceCategory::Font);
    sink.Rectangle(d, d, w - 2 * d, h - 2 * d);
    sink.Clip(FillRule::NonZero);
    // A clip takes effect only once its path is ended; this ends it without painting anything.
    sink.EndPath();
    const double available = w - 4 * d;
    double size = fontSize != 0 ? fontSize : h - 4 * d;
    const std::string codes = shown->MakeTextString(caption);
    double textWidth = shown->GetTextWidth(codes) * size;
    // Only an automatic size shrinks to fit. With 16 units available, size 16 and a text 20 wide,
    // it becomes 16 * 16 / 20 = 12.8. A fixed size stays, and the clip cuts what sticks out.
    if (fontSize == 0 && textWidth > available && textWidth > 0) {
        size = available * size / textWidth;
        textWidth = available;
    }
    // Moves a pressed mark right and down by the border width. It follows the clip, so the clipped
    // area itself stays in place.
    if (IsDown()) sink.ConcatMatrix({1, 0, 0, 1, borderWidth, -borderWidth});
    sink.BeginText();
    sink.SetFont(name, size);
    const FontDescription description = shown->GetFontDescription(false);
    const double extent = description.ascent - description.descent;
    // The descent as a share of the font's full height, normally negative, so subtracting q * size
    // lifts the baseline. With ascent 800 and descent -200, q is -0.2; for h = 20, d = 1 and size
    // 10 the baseline is at 2 + 2 + 3 = 7.
    const double q = extent != 0 ? description.descent / extent : 0;
    sink.MoveText((available - textWidth) / 2 + 2 * d, 2 * d - q * size + (h - 4 * d - size) / 2,
                  Content::TextMove::KeepLeading);
    sink.SetLeading(size);
    sink.ShowText(codes);
    sink.EndText();
    sink.RestoreState();
}

// Places the caption and icon in one box or splits it between them, then draws the icon first so
// that an overlaid caption stays on top. After BuildFromTheme the same widget units work, thanks
// to the matrix set there.
void CControlAppearance::DrawCaption(CPDFStream& form, double w, double h) {
    CPDFFont* shown = caption.empty() || layout == CaptionLayout::IconOnly ? nullptr : FontFor(form, caption);
    CPDFStream* shownIcon = layout == CaptionLayout::CaptionOnly ? nullptr : icon;
    if (!shown && !shownIcon) return;
    IGraphics& sink = GetFormContent(form);
    const double d = fitBounds ? 0 : borderWidth * (IsRaised(borderStyle) ? 2 : 1);
    Rect iconBox{2 * d, 2 * d, w - 2 * d, h - 2 * d};
    Rect captionBox = iconBox;
    double available = w - 4 * d;
    double size = fontSize;
    // An automatic size starts from the height, or a third of it when caption and icon are
    // stacked; side by side, the caption may take a third of the width. With 40 units of room the
    // start is 40 / 1.35, about 29.6, or about 9.9 when stacked.
    if (size == 0) {
        double room = h - 4 * d;
        if (layout == CaptionLayout::Below || layout == CaptionLayout::Above) room /= 3;
        if (layout == CaptionLayout::Right || layout == CaptionLayout::Left) available = (w - 4 * d) / 3;
        size = room / kCaptionLineHeight;
    }
    std::string name;
    std::string codes;
    double textWidth = 0;
    if (shown) {
        name = StreamDrawable::Of(form).MakeResourceName(shown, ResourceCategory::Font);
        codes = shown->MakeTextString(caption);
        textWidth = shown->GetTextWidth(codes) * size;
        if (fontSize == 0 && textWidth > available && textWidth > 0) {
            size = available * size / textWidth;
            textWidth = available;
        }
    }
    const double lineHeight = kCaptionLineHeight * size;
    // Splitting is needed only if both are shown; alone, either gets the full box. Each assignment
    // moves the icon's edge and gives the caption the same edge: with a line height of 13.5 and a
    // bottom of 2, a caption below ends at 15.5, where the icon begins. In other layouts the two
    // overlap.
    if (shown && shownIcon) {
        switch (layout) {
            case CaptionLayout::Below: captionBox.top = iconBox.bottom += lineHeight; break;
            case CaptionLayout::Above: captionBox.bottom = iconBox.top -= lineHeight; break;
            case CaptionLayout::Right: captionBox.left = iconBox.right -= textWidth; break;
            case CaptionLayout::Left: captionBox.right = iconBox.left += textWidth; break;
            default: break;
        }
    }
    sink.SaveState();
    sink.Rectangle(d, d, w - 2 * d, h - 2 * d);
    sink.Clip(FillRule::NonZero);
    sink.EndPath();
    if (IsDown()) sink.ConcatMatrix({1, 0, 0, 1, borderWidth, -borderWidth});
    if (shownIcon) DrawIcon(form, *shownIcon, iconBox);
    if (shown) {
        const FontDescription description = shown->GetFontDescription(false);
        const double extent = description.ascent - description.descent;
        const double q = extent != 0 ? description.descent / extent : 0;
        sink.SetRGBColor(textColor.red, textColor.green, textColor.blue, Paint::Fill);
        sink.BeginText();
        sink.SetFont(name, size);
        sink.MoveText(captionBox.left + (captionBox.Width() - textWidth) / 2,
                      captionBox.bottom - q * size + (captionBox.Height() - size) / 2, Content::TextMove::KeepLeading);
        sink.SetLeading(lineHeight);
        sink.ShowText(codes);
        sink.EndText();
    }
    sink.RestoreState();
}

void CControlAppearance::DrawIcon(CPDFStream& form, CPDFStream& picture, const Rect& box) {
    IGraphics& sink = GetFormContent(form);
    const std::string name = StreamDrawable::Of(form).MakeResourceName(&picture, ResourceCategory::XObject);
    sink.SaveState();
    sink.Rectangle(box.left, box.bottom, box.Width(), box.Height());
    sink.Clip(FillRule::NonZero);
    sink.EndPath();
    const CPDFDictionary& dictionary = picture.GetDictionary();
    const Rect bounds = dictionary.GetBBox().Normalized();
    const double iconWidth = bounds.Width();
    const double iconHeight = bounds.Height();
    double kx = iconWidth != 0 ? box.Width() / iconWidth : 1;
    double ky = iconHeight != 0 ? box.Height() / iconHeight : 1;
    // One larger side makes an icon bigger, but both must be smaller for it to count as smaller. A
    // 30 x 10 icon in a 20 x 20 box is therefore bigger.
    const bool bigger = iconWidth > box.Width() || iconHeight > box.Height();
    const bool smaller = iconWidth < box.Width() && iconHeight < box.Height();
    const bool scaled = scaleWhen == IconScale::Always || (scaleWhen == IconScale::WhenBigger && bigger) ||
                        (scaleWhen == IconScale::WhenSmaller && smaller);
    if (!scaled) kx = ky = 1;
    // The smaller factor keeps the whole icon inside: 10 x 20 in a 40 x 40 box gives 4 and 2, so
    // both become 2.
    if (proportional) kx = ky = std::min(kx, ky);
    Matrix placement = Matrix::Translation(-bounds.left, -bounds.bottom);
    if (const std::optional<Matrix> inverse = dictionary.GetMatrix().Inverted()) placement = placement * *inverse;
    placement = placement * Matrix{kx, 0, 0, ky, 0, 0};
    // The offsets are shares of the space left over: 0 is left or bottom, 1 is right or top. With
    // 20 units to spare, 0.5 shifts the icon by 10. An unscaled icon larger than the box makes the
    // space negative and is cut by the clip.
    placement = placement * Matrix::Translation(box.left + (box.Width() - kx * iconWidth) * iconOffsetX,
                                                box.bottom + (box.Height() - ky * iconHeight) * iconOffsetY);
    sink.ConcatMatrix(placement);
    // The icon draws in the default state, not with the dashes and width of the border drawn before it.
    sink.SetGray(0, Paint::Fill);
    sink.SetGray(0, Paint::Stroke);
    sink.SetFlatness(0);
    sink.SetLineCap(0);
    sink.SetDash({{}, 0});
    sink.SetLineJoin(0);
    sink.SetLineWidth(1);
    sink.SetMiterLimit(kDefaultMiterLimit);
    sink.PaintXObject(name);
    sink.RestoreState();
}

// Ends in either the centred bitmap or the placeholder, so the form is never left blank. The lock
// is held until the method returns.
void CControlAppearance::BuildBarcode(CPDFStream& form, double w, double h) {
    auto& box = static_cast<Controls::CPDFEditBox&>(*m_control);
    MV_PDF_LIB::IBarcode& settings = box.GetBarcode();
    const double resolution = settings.GetResolution();
    CEngineResources& resources = CPDFLibrary::GetEngineResources();
    // The host's generator is entered by one document at a time.
    const Win::Lock lock = resources.Lock();
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    // A resolution of zero or less yields no bitmap, which also keeps the divisions below away
    // from zero.
    if (resolution > 0) bitmap = RenderBarcode(box, resources.GetBarcodeGenerator(), resolution);
    double imageWidth = 0;
    double imageHeight = 0;
    if (bitmap) {
        imageWidth = bitmap->GetWidth() * kPointsPerInch / resolution;
        imageHeight = bitmap->GetHeight() * kPointsPerInch / resolution;
    }
    ResetFormXObject(form);
    SetRotationMatrix(form, w, h);
    IGraphics& sink = GetFormContent(form);
    if (imageWidth != 0 && imageHeight != 0) {
        auto* image = form.GetDictionary().New<CPDFImage>();
        if (image->SetBitmap(*bitmap)) {
            CPDFDictionary* objects = StreamDrawable::Of(form).GetResources(true)->SetNewDictionary("XObject");
            objects->SetReference("I0", image);
            // An image is painted into the unit square, so the matrix gives it its size in points
            // and centres it. No save is needed, since nothing is drawn after it.
            sink.ConcatMatrix({imageWidth, 0, 0, imageHeight, (w - imageWidth) / 2, (h - imageHeight) / 2});
            sink.PaintXObject("I0");
            return;
        }
    }
    DrawBarcodePlaceholder(sink, w, h);
}

// A white box with a red frame and both diagonals, stroked as one path. The half unit inset keeps
// the line of width 1 within the box.
void CControlAppearance::DrawBarcodePlaceholder(IGraphics& sink, double w, double h) {
    sink.SetRGBColor(1, 1, 1, Paint::Fill);
    sink.Rectangle(0, 0, w, h);
    sink.Fill(FillRule::NonZero);
    sink.SetRGBColor(1, 0, 0, Paint::Stroke);
    sink.SetLineWidth(1);
    sink.Rectangle(0.5, 0.5, w - 1, h - 1);
    sink.MoveTo(0.5, 0.5);
    sink.LineTo(w - 0.5, h - 0.5);
    sink.MoveTo(w - 0.5, 0.5);
    sink.LineTo(0.5, h - 0.5);
    sink.CloseStroke();
}

}  // namespace PDF::DOM::Tools

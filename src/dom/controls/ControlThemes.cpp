/*
 * Carries control styles between theme templates and controls: the Read functions fill a style
 * from a named section, the Apply functions write it through the control's setters, and
 * CaptureControlStyle takes the shared part back from a control. The functions for text, push and
 * toggle controls first call the shared one and then add their own values. Theme values are text,
 * and numbers that can't be read become 0. Applying a style changes dictionary entries and fonts
 * but does not itself ask for a new appearance.
 */
#include "dom/controls/ControlThemes.h"

#include <charconv>
#include <cstdlib>
#include <cwchar>

#include "dom/tools/StdAnnotsTemplates.h"
#include "fonts/encodings/BaseEncodings.h"
#include "platform/Text.h"

namespace PDF::DOM::Controls {
namespace {

constexpr LONG kBoldWeight = FW_BOLD;
constexpr LONG kNormalWeight = FW_NORMAL;
constexpr size_t kFaceNameLength = LF_FACESIZE - 1;
/// Themes of this version and above carry alignment and font.
constexpr int kFontThemeVersion = 2;
constexpr uint8_t kFirstOrnament = 0x80;
constexpr uint8_t kLastOrnament = 0x8D;

// The fields not set here stay zero, so the font is upright and has no height of its own.
LOGFONTW DefaultThemeFont() {
    LOGFONTW font{};
    std::wcscpy(font.lfFaceName, L"Arial");
    font.lfWeight = kNormalWeight;
    font.lfCharSet = DEFAULT_CHARSET;
    return font;
}

/// The leading decimal integer; 0 when the text does not begin with one.
int ReadInteger(const std::string& text) {
    int value = 0;
    // On failure from_chars leaves `value` alone, so the initial 0 is the result, also for a
    // number too large for int. It accepts no leading space or plus sign: "12pt" gives 12, but "
    // 12" gives 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

double ReadReal(const std::string& text) {
    // Unlike from_chars, strtod skips leading white space and takes its decimal separator from the
    // current C locale.
    return text.empty() ? 0 : std::strtod(text.c_str(), nullptr);
}

/// "#RRGGBB"; black for anything else.
RGB ReadColor(const std::string& text) {
    unsigned value = 0;
    if (text.size() < 2 || text[0] != '#' ||
        std::from_chars(text.data() + 1, text.data() + text.size(), value, 16).ec != std::errc()) {
        return {};
    }
    // Each byte is scaled to the range 0 to 1: "#FF8000" gives red 1, green 128 / 255, about
    // 0.502, and blue 0.
    return {(value >> 16 & 0xFF) / 255.0, (value >> 8 & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

// The theme has only a flag for bold, so the weight becomes 700 for any number but zero and 400
// otherwise. Height and character set keep what `font` held before.
void ReadThemeFont(const Tools::CStdAnnotsTemplates& templates, std::string_view section, LOGFONTW& font) {
    font.lfWeight = ReadInteger(templates.GetValue(section, "Bold")) != 0 ? kBoldWeight : kNormalWeight;
    font.lfItalic = static_cast<BYTE>(ReadInteger(templates.GetValue(section, "Italic")) & 0xFF);
    const std::wstring face = Win::FromAnsi(templates.GetValue(section, "FontName"));
    const size_t length = std::min(face.size(), kFaceNameLength);
    std::wmemcpy(font.lfFaceName, face.data(), length);
    font.lfFaceName[length] = L'\0';
}

// A version that can't be read counts as 0, and so as a theme without fonts.
bool HasFontTheme(const Tools::CStdAnnotsTemplates& templates) {
    return ReadInteger(templates.GetValue("Theme", "Version")) >= kFontThemeVersion;
}

}  // namespace

// The default font matters for themes below the font version: reading them leaves `font`
// untouched, and ApplyTextControlStyle sets it regardless.
TextControlStyle::TextControlStyle() : font(DefaultThemeFont()) {}

PushButtonStyle::PushButtonStyle() : font(DefaultThemeFont()) {}

// The dashes are not read from the theme; `style` keeps those it came with.
void ReadControlStyle(const Tools::CStdAnnotsTemplates& templates, std::string_view section, ControlStyle& style) {
    style.borderColor = ReadColor(templates.GetValue(section, "BorderColor"));
    style.hasBorder = ReadInteger(templates.GetValue(section, "Border")) != 0;
    style.backgroundColor = ReadColor(templates.GetValue(section, "BackgroundColor"));
    style.hasBackground = ReadInteger(templates.GetValue(section, "Background")) != 0;
    style.borderWidth = ReadInteger(templates.GetValue(section, "BorderWidth"));
    style.borderStyle = ReadInteger(templates.GetValue(section, "BorderStyle"));
    style.orientation = ReadInteger(templates.GetValue(section, "Orientation"));
    style.fontSize = ReadReal(templates.GetValue(section, "FontSize"));
    style.textColor = ReadColor(templates.GetValue(section, "TextColor"));
}

void ReadTextControlStyle(const Tools::CStdAnnotsTemplates& templates, std::string_view section,
                          TextControlStyle& style) {
    ReadControlStyle(templates, section, style);
    // For older themes, alignment and font stay as the caller passed them in.
    if (!HasFontTheme(templates)) return;
    style.textAlignment = ReadInteger(templates.GetValue(section, "TextAlignment"));
    ReadThemeFont(templates, section, style.font);
}

void ReadPushButtonStyle(const Tools::CStdAnnotsTemplates& templates, std::string_view section,
                         PushButtonStyle& style) {
    ReadControlStyle(templates, section, style);
    if (!HasFontTheme(templates)) return;
    style.layout.captionLayout = ReadInteger(templates.GetValue(section, "CaptionLayout"));
    style.layout.scaleWhen = ReadInteger(templates.GetValue(section, "IconScaleCondition"));
    style.layout.scaleType = ReadInteger(templates.GetValue(section, "IconScaleType"));
    style.layout.horizontalOffset = ReadReal(templates.GetValue(section, "HorizontalIconOffset"));
    style.layout.verticalOffset = ReadReal(templates.GetValue(section, "VerticalIconOffset"));
    style.layout.fitBounds = ReadInteger(templates.GetValue(section, "IgnoreBorderWidth")) != 0;
    ReadThemeFont(templates, section, style.font);
}

void ReadToggleButtonStyle(const Tools::CStdAnnotsTemplates& templates, std::string_view section,
                           ToggleButtonStyle& style) {
    ReadControlStyle(templates, section, style);
    // The caption is kept as the theme's raw character code; ApplyToggleButtonStyle translates it
    // to Unicode.
    style.checkCaption = Win::FromAnsi(templates.GetValue(section, "CheckCaption"));
}

void ApplyControlStyle(CPDFControl& control, const ControlStyle& style) {
    // Border and background differ when switched off: a missing border removes the control's
    // border colour, while a missing background leaves the present one in place.
    control.SetBorderColor(style.hasBorder ? &style.borderColor : nullptr);
    if (style.hasBackground) control.SetBackgroundColor(&style.backgroundColor);
    control.SetBorderWidth(style.borderWidth);
    control.SetBorderStyle(static_cast<BorderStyle>(style.borderStyle));
    control.GetWidget().SetBorder(style.dashes);
    control.SetRotation(style.orientation);
}

void ApplyTextControlStyle(const TextControlStyle& style, CPDFControl& control) {
    ApplyControlStyle(control, style);
    control.SetTextColor(style.textColor);
    // Colour, size and font all live in /DA, and each setter starts from the string that the one
    // before it stored. If the field names no usable font, SetFontSize enters the default one, and
    // SetFont below then selects the theme's.
    control.SetFontSize(style.fontSize);
    control.SetQuadding(style.textAlignment);
    control.SetFont(style.font);
}

void ApplyPushButtonStyle(const PushButtonStyle& style, CPDFPushButton& button) {
    ApplyControlStyle(button, style);
    button.SetTextColor(style.textColor);
    button.SetFontSize(style.fontSize);
    button.ApplyLayout(style.layout);
    button.SetFont(style.font);
}

// No font is set from the style, because the caption is a ZapfDingbats character and would not
// show as the same sign in a text font.
void ApplyToggleButtonStyle(const ToggleButtonStyle& style, CPDFToggleButton& toggle) {
    ApplyControlStyle(toggle, style);
    toggle.SetTextColor(style.textColor);
    toggle.SetFontSize(style.fontSize);
    // Without a check in the theme, the toggle keeps the one that it has.
    const std::wstring caption = ZapfDingbatsCharToText(style.checkCaption);
    if (!caption.empty()) toggle.SetCaptionText(caption);
}

// Text colour, font size and font are not captured and keep their values in `style`. Without a
// border or background, the colour still gets the getter's default, black or white, and the flag
// tells that it does not count.
void CaptureControlStyle(ControlStyle& style, const CPDFControl& control) {
    style.hasBorder = control.GetBorderColor(style.borderColor);
    style.hasBackground = control.GetBackgroundColor(style.backgroundColor);
    style.borderWidth = control.GetBorderWidth();
    style.borderStyle = static_cast<int>(control.GetBorderStyle());
    style.dashes = control.GetDashes();
    style.orientation = control.GetRotation();
}

std::wstring ZapfDingbatsCharToText(std::wstring_view text) {
    if (text.empty()) return {};
    // Only the first character counts, and of it only the low byte, which keeps the index within
    // the 256 codes. The letter "l", 0x6C, gives U+25CF, the bullet that IsRoundRadioBullet looks
    // for.
    const auto code = static_cast<uint8_t>(text.front() & 0xFF);
    // The font's ornaments between 0x80 and 0x8D have no character of their own.
    if (code >= kFirstOrnament && code <= kLastOrnament) return {};
    const uint16_t character = GetEncodingTable(BaseEncoding::ZapfDingbats)[code];
    // A code without a character gives an empty string, which makes ApplyToggleButtonStyle leave
    // the caption alone.
    return character == 0 ? std::wstring() : std::wstring(1, static_cast<wchar_t>(character));
}

}  // namespace PDF::DOM::Controls

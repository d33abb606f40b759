#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "dom/controls/Controls.h"

namespace PDF::DOM::Tools {
class CStdAnnotsTemplates;
}

// Control themes: the look of each kind of control as the annotation pack's index sets it, read into records that
// a new control takes over, and captured from a control for its appearance.
namespace PDF::DOM::Controls {

/// What every kind's theme holds.
struct ControlStyle {
    bool hasBorder = false;
    RGB borderColor;
    bool hasBackground = false;
    RGB backgroundColor;
    double borderWidth = 1;
    int borderStyle = 0;
    std::vector<double> dashes;
    int orientation = 0;
    RGB textColor;
    /// 0 follows the box.
    double fontSize = 0;
};

/// Edit, list and combo boxes.
struct TextControlStyle : ControlStyle {
    TextControlStyle();
    /// A /Q value.
    int textAlignment = 0;
    LOGFONTW font;
};

struct PushButtonStyle : ControlStyle {
    PushButtonStyle();
    PushButtonLayout layout;
    LOGFONTW font;
};

/// Check boxes and radio buttons.
struct ToggleButtonStyle : ControlStyle {
    /// A character of the ZapfDingbats font's own codes.
    std::wstring checkCaption;
};

/// Every field of the record is read, from the section's keys or as 0 where a key is missing.
void ReadControlStyle(const Tools::CStdAnnotsTemplates& templates, std::string_view section, ControlStyle& style);
/// The alignment and the font are read only from themes of a version above 1.
void ReadTextControlStyle(const Tools::CStdAnnotsTemplates& templates, std::string_view section,
                          TextControlStyle& style);
void ReadPushButtonStyle(const Tools::CStdAnnotsTemplates& templates, std::string_view section, PushButtonStyle& style);
void ReadToggleButtonStyle(const Tools::CStdAnnotsTemplates& templates, std::string_view section,
                           ToggleButtonStyle& style);

/// Border colour or none, background colour when the theme has one, border width, style and dashes, rotation.
void ApplyControlStyle(CPDFControl& control, const ControlStyle& style);
void ApplyTextControlStyle(const TextControlStyle& style, CPDFControl& control);
void ApplyPushButtonStyle(const PushButtonStyle& style, CPDFPushButton& button);
void ApplyToggleButtonStyle(const ToggleButtonStyle& style, CPDFToggleButton& toggle);

/// The control's border, background, dashes and rotation; the text colour and size stay as they are.
void CaptureControlStyle(ControlStyle& style, const CPDFControl& control);

/// The character that a code of the ZapfDingbats font shows, from the low byte of the text's first character; empty
/// for a code that shows none.
std::wstring ZapfDingbatsCharToText(std::wstring_view text);

}  // namespace PDF::DOM::Controls

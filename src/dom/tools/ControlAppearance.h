#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dom/annotations/Annotation.h"
#include "dom/tools/Appearance.h"

namespace PDF {
class CPDFFont;

namespace Content {
class IGraphics;
}
}  // namespace PDF

namespace PDF::DOM::Controls {
class CPDFControl;
enum class ControlKind : int;
}  // namespace PDF::DOM::Controls

namespace PDF::DOM::Tools {

/// Where a push button's caption goes beside its icon (/MK /TP).
enum class CaptionLayout : int { CaptionOnly = 0, IconOnly, Below, Above, Right, Left, Over };
/// When an icon is scaled into its box (/MK /IF /SW).
enum class IconScale : int { Always = 0, Never, WhenBigger, WhenSmaller };

/// Draws one appearance stream of a form control's widget: normal, down or rollover, on or off. Background and
/// border come from the control's style, then the check symbol or the push button's caption, then the text of text
/// and choice fields. A barcode field gets the symbol that the host's generator renders; a themed button, check box
/// or radio button a copy of the standard picture of its state.
class CControlAppearance final : public CAppearance {
public:
    /// `mode` is 0 normal, 1 down, 2 rollover. Without a control only the kind's box is drawn.
    CControlAppearance(Controls::ControlKind kind, const Annotations::AnnotRect& rect, int mode, bool on,
                       Controls::CPDFControl* control, bool themed);

    void Build(CPDFStream* form, IProgress* progress) override;

    Controls::ControlKind kind;
    Annotations::AnnotRect rect;
    int mode;
    bool on;
    bool themed;
    bool hasBorderColor = false;
    Annotations::RGB borderColor;
    bool hasBackground = false;
    Annotations::RGB background{1, 1, 1};
    double borderWidth = 1;
    Annotations::BorderStyle borderStyle = Annotations::BorderStyle::Solid;
    std::vector<double> dashes;
    int rotation = 0;
    Annotations::RGB textColor;
    double fontSize = 0;
    /// A radio button drawn as a circle: ZapfDingbats with the bullet as its caption.
    bool round = false;
    std::wstring caption;
    CPDFFont* font = nullptr;
    /// Push buttons: the icon of the state, and how it and the caption share the box.
    CPDFStream* icon = nullptr;
    CaptionLayout layout = CaptionLayout::CaptionOnly;
    IconScale scaleWhen = IconScale::Always;
    bool proportional = true;
    double iconOffsetX = 0.5;
    double iconOffsetY = 0.5;
    /// The icon fills the box to its edge, border or not.
    bool fitBounds = false;

private:
    bool IsDown() const { return mode == 1; }
    void DrawBackground(Content::IGraphics& sink, double width, double height);
    void DrawBorder(Content::IGraphics& sink, double width, double height);
    void DrawRoundBorder(Content::IGraphics& sink, double width, double height);
    void DrawCheckSymbol(CPDFStream& form, double width, double height);
    void CaptureLayout(const Controls::CPDFControl& control);
    void DrawCaption(CPDFStream& form, double width, double height);
    void DrawIcon(CPDFStream& form, CPDFStream& picture, const Rect& box);
    /// The symbol that the host's generator renders of the value, centred at its own size; without one, a box
    /// with a red cross.
    void BuildBarcode(CPDFStream& form, double width, double height);
    void DrawBarcodePlaceholder(Content::IGraphics& sink, double width, double height);
    /// The standard picture of the kind, state and mode; with `normal`, that of the normal mode.
    int ThemePicture(bool normal) const;
    /// The form becomes a copy of the standard picture, tagged as themed; false when the pack has none.
    bool BuildFromTheme(CPDFStream& form, double width, double height);
    void DrawRichValue(CPDFStream& form, double width, double height);
    /// Sets /Matrix for the rotation and swaps `width` and `height` for a quarter turn.
    void SetRotationMatrix(CPDFStream& form, double& width, double& height) const;
    /// The font to show `text` in: the control's, or the system's face for it when the control's cannot encode it.
    CPDFFont* FontFor(CPDFStream& form, std::wstring_view text);

    Controls::CPDFControl* m_control;
};

/// The tag of the marked-content point that begins an appearance made from the standard pictures.
inline constexpr std::string_view kThemeTag = "MVTheme";

/// Whether the appearance was made from the standard pictures. False for null.
bool IsThemedAppearance(CPDFStream* form);

/// A circle of radius `radius` about the origin, as four Bézier curves.
void AppendCircle(Content::IGraphics& sink, double radius);

}  // namespace PDF::DOM::Tools

#pragma once

#include <stdint.h>

namespace MV_PDF_LIB::QuickViewer {

/// What a colour preference holds: 0x00BBGGRR. The top byte is ignored and colours are drawn opaque.
using ColorRef = uint32_t;

/// What ILayoutPreferences::SetPopupNoteMode takes.
enum PopupNoteMode : int {
    /// Open popup notes are neither drawn nor found.
    kPopupNotesHidden = 0,
    /// Open popup notes are drawn, and a click opens one for reading.
    kPopupNotesReadOnly = 1,
    /// Open popup notes are drawn, and a click opens one for editing.
    kPopupNotesEditable = 2,
};

/// What ILayoutPreferences::SetInterpolation takes; any other value draws as kInterpolationBilinear.
enum ImageInterpolation : int {
    kInterpolationNearest = 0,
    kInterpolationDefault = 1,
    kInterpolationBilinear = 2,
    kInterpolationBicubic = 3,
};

/// What ILayoutPreferences::SetTextRendering takes; any other value draws as kTextAntiAliased.
enum TextRendering : int {
    kTextOneBitPerPixel = 0,
    kTextAntiAliased = 1,
    kTextClearType = 2,
    /// Anti-aliased, and pages are drawn without kDrawScreenText.
    kTextWithoutScreenFlags = 10,
};

/// The viewer's options. Setters store without checks; the layout manager reads most values where it uses
/// them, and copies the scroll steps, the resolution and the selection and page colours when the host calls
/// ILayoutManager::PreferencesChanged. Sizes are in screen pixels at zoom 1.
struct ILayoutPreferences {
    /// Space left and right of the pages (7).
    virtual int GetHorizontalMargin() = 0;
    virtual void SetHorizontalMargin(int pixels) = 0;
    /// Space above the first row and below the last (7).
    virtual int GetVerticalMargin() = 0;
    virtual void SetVerticalMargin(int pixels) = 0;
    /// Around the pages (light grey).
    virtual ColorRef GetBackgroundColor() = 0;
    virtual void SetBackgroundColor(ColorRef color) = 0;
    /// A frame around the whole window; 0 for none (0).
    virtual int GetFrameWidth() = 0;
    virtual void SetFrameWidth(int pixels) = 0;
    virtual ColorRef GetFrameColor() = 0;
    virtual void SetFrameColor(ColorRef color) = 0;
    /// Between pages and between rows (10).
    virtual int GetPageGap() = 0;
    virtual void SetPageGap(int pixels) = 0;
    /// Behind every page (white).
    virtual ColorRef GetPageColor() = 0;
    virtual void SetPageColor(ColorRef color) = 0;
    /// The border around each page (1, black).
    virtual int GetBorderWidth() = 0;
    virtual void SetBorderWidth(int pixels) = 0;
    virtual ColorRef GetBorderColor() = 0;
    virtual void SetBorderColor(ColorRef color) = 0;
    /// The shadow right of and below each page (2, dark grey).
    virtual int GetShadowSize() = 0;
    virtual void SetShadowSize(int pixels) = 0;
    virtual ColorRef GetShadowColor() = 0;
    virtual void SetShadowColor(ColorRef color) = 0;
    /// Screen pixels per inch at zoom 1 (72).
    virtual int GetResolution() = 0;
    virtual void SetResolution(int dpi) = 0;
    /// Scroll steps of the lines (20) and the pages (300).
    virtual int GetHorizontalLineStep() = 0;
    virtual void SetHorizontalLineStep(int pixels) = 0;
    virtual int GetVerticalLineStep() = 0;
    virtual void SetVerticalLineStep(int pixels) = 0;
    virtual int GetHorizontalPageStep() = 0;
    virtual void SetHorizontalPageStep(int pixels) = 0;
    virtual int GetVerticalPageStep() = 0;
    virtual void SetVerticalPageStep(int pixels) = 0;
    /// Lines a wheel notch scrolls (3); the setter stores at most 10.
    virtual unsigned GetWheelLines() = 0;
    virtual void SetWheelLines(unsigned lines) = 0;
    /// Whether the arrow and page keys, and the wheel, scroll (both on).
    virtual bool GetKeyboardScrolling() = 0;
    virtual void SetKeyboardScrolling(bool on) = 0;
    virtual bool GetWheelScrolling() = 0;
    virtual void SetWheelScrolling(bool on) = 0;
    /// The most views that the history keeps behind the newest one (100).
    virtual unsigned GetHistoryLength() = 0;
    virtual void SetHistoryLength(unsigned views) = 0;
    /// Text and picture selections and find results, with their alpha 0 to 255 (80).
    virtual ColorRef GetSelectionColor() = 0;
    virtual void SetSelectionColor(ColorRef color) = 0;
    virtual int GetSelectionOpacity() = 0;
    virtual void SetSelectionOpacity(int alpha) = 0;
    /// AnnotationType bits of the annotations drawn over the pages (all).
    virtual unsigned GetAnnotationMask() = 0;
    virtual void SetAnnotationMask(unsigned mask) = 0;
    /// Whether links are followed and show the link cursor (on).
    virtual bool GetLinksEnabled() = 0;
    virtual void SetLinksEnabled(bool on) = 0;
    /// AnnotationType bits of the annotations that the mouse finds (links only). With kHitSelection (mvpdf/viewer/
    /// Input.h) the mouse also finds the text or picture selection, which then comes before the annotations in it
    /// and on which a press starts no tool.
    virtual unsigned GetHitTestMask() = 0;
    virtual void SetHitTestMask(unsigned mask) = 0;
    /// Event type bits that the viewer acts on (0x1, mouse up).
    virtual unsigned GetEventMask() = 0;
    virtual void SetEventMask(unsigned mask) = 0;
    /// Action type bits that the viewer carries out (0x21, GoTo and URI). URIs open without confirmation; a launch
    /// action (0x8) reaches only the host's event callback, which carries it out if it will.
    virtual unsigned GetActionMask() = 0;
    virtual void SetActionMask(unsigned mask) = 0;
    /// Whether form fields can be filled (off).
    virtual bool GetFormFilling() = 0;
    virtual void SetFormFilling(bool on) = 0;
    /// A PopupNoteMode (kPopupNotesHidden).
    virtual int GetPopupNoteMode() = 0;
    virtual void SetPopupNoteMode(int mode) = 0;
    /// An ImageInterpolation (kInterpolationBilinear).
    virtual int GetInterpolation() = 0;
    virtual void SetInterpolation(int mode) = 0;
    /// A TextRendering (kTextAntiAliased).
    virtual int GetTextRendering() = 0;
    virtual void SetTextRendering(int mode) = 0;
    /// Whether pages are rendered through Direct2D (off).
    virtual bool GetUseDirect2D() = 0;
    virtual void SetUseDirect2D(bool on) = 0;
    /// Whether a text selection shows as character outlines while it is dragged (off).
    virtual bool GetSelectionAsPolygons() = 0;
    virtual void SetSelectionAsPolygons(bool on) = 0;
    /// Whether fillable form fields are tinted (off).
    virtual bool GetHighlightFields() = 0;
    virtual void SetHighlightFields(bool on) = 0;
    /// Whether widgets are framed and labelled with their field names, hidden ones included (off).
    virtual bool GetShowFieldFrames() = 0;
    virtual void SetShowFieldFrames(bool on) = 0;
    /// Whether the wait cursor shows while pages are rendered (off).
    virtual bool GetBusyCursor() = 0;
    virtual void SetBusyCursor(bool on) = 0;
    /// Whether the viewer's icon is drawn in the middle of the window on the first paint after a refresh (off).
    virtual bool GetCenterIcon() = 0;
    virtual void SetCenterIcon(bool on) = 0;

protected:
    ~ILayoutPreferences() = default;
};

}  // namespace MV_PDF_LIB::QuickViewer

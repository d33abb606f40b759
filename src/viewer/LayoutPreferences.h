/*
 * Holds the viewer's display, scrolling, interaction and rendering settings as plain values behind
 * the ILayoutPreferences interface. A newly built object is complete at once, because the defaults
 * sit beside the fields and no constructor or loading step is needed. Data takes one short path: a
 * setter stores a value and the matching getter hands it back on the next call. The wheel line
 * count is the one value altered on the way in. Nothing here redraws, notifies or saves, so
 * whoever changes a setting must also bring about its visible effect.
 */
#pragma once

#include <mvpdf/viewer/Preferences.h>

namespace MV_PDF_LIB::QuickViewer {

/// The largest number of lines a wheel notch scrolls.
inline constexpr unsigned kMostWheelLines = 10;

/// The preferences that every layout manager owns and uses until the host installs its own.
class CLayoutPreferences final : public ILayoutPreferences {
public:
    // Getters are virtual and return copies, so a reader sees a change only when it asks again;
    // code that keeps a value across calls works with the old one. The fields have no lock, so use
    // from several threads needs synchronisation by the caller. Setters store numbers as given,
    // negative ones included, which leaves range checks to the readers.
    int GetHorizontalMargin() override { return m_horizontalMargin; }
    void SetHorizontalMargin(int value) override { m_horizontalMargin = value; }
    int GetVerticalMargin() override { return m_verticalMargin; }
    void SetVerticalMargin(int value) override { m_verticalMargin = value; }
    ColorRef GetBackgroundColor() override { return m_backgroundColor; }
    void SetBackgroundColor(ColorRef value) override { m_backgroundColor = value; }
    int GetFrameWidth() override { return m_frameWidth; }
    void SetFrameWidth(int value) override { m_frameWidth = value; }
    ColorRef GetFrameColor() override { return m_frameColor; }
    void SetFrameColor(ColorRef value) override { m_frameColor = value; }
    int GetPageGap() override { return m_pageGap; }
    void SetPageGap(int value) override { m_pageGap = value; }
    ColorRef GetPageColor() override { return m_pageColor; }
    void SetPageColor(ColorRef value) override { m_pageColor = value; }
    int GetBorderWidth() override { return m_borderWidth; }
    void SetBorderWidth(int value) override { m_borderWidth = value; }
    ColorRef GetBorderColor() override { return m_borderColor; }
    void SetBorderColor(ColorRef value) override { m_borderColor = value; }
    int GetShadowSize() override { return m_shadowSize; }
    void SetShadowSize(int value) override { m_shadowSize = value; }
    ColorRef GetShadowColor() override { return m_shadowColor; }
    void SetShadowColor(ColorRef value) override { m_shadowColor = value; }
    int GetResolution() override { return m_resolution; }
    void SetResolution(int value) override { m_resolution = value; }
    int GetHorizontalLineStep() override { return m_horizontalLineStep; }
    void SetHorizontalLineStep(int value) override { m_horizontalLineStep = value; }
    int GetVerticalLineStep() override { return m_verticalLineStep; }
    void SetVerticalLineStep(int value) override { m_verticalLineStep = value; }
    int GetHorizontalPageStep() override { return m_horizontalPageStep; }
    void SetHorizontalPageStep(int value) override { m_horizontalPageStep = value; }
    int GetVerticalPageStep() override { return m_verticalPageStep; }
    void SetVerticalPageStep(int value) override { m_verticalPageStep = value; }
    unsigned GetWheelLines() override { return m_wheelLines; }
    // Larger requests are cut down rather than refused: 3 stays 3, 10 stays 10 and 25 becomes 10.
    // A caller that needs the effective number must read it back. The limit lives in this setter
    // and not in the interface, so another implementation of ILayoutPreferences is not bound by
    // it.
    void SetWheelLines(unsigned value) override { m_wheelLines = value < kMostWheelLines ? value : kMostWheelLines; }
    bool GetKeyboardScrolling() override { return m_keyboardScrolling; }
    void SetKeyboardScrolling(bool value) override { m_keyboardScrolling = value; }
    bool GetWheelScrolling() override { return m_wheelScrolling; }
    void SetWheelScrolling(bool value) override { m_wheelScrolling = value; }
    unsigned GetHistoryLength() override { return m_historyLength; }
    void SetHistoryLength(unsigned value) override { m_historyLength = value; }
    ColorRef GetSelectionColor() override { return m_selectionColor; }
    void SetSelectionColor(ColorRef value) override { m_selectionColor = value; }
    int GetSelectionOpacity() override { return m_selectionOpacity; }
    void SetSelectionOpacity(int value) override { m_selectionOpacity = value; }
    unsigned GetAnnotationMask() override { return m_annotationMask; }
    // The mask is kept bit for bit. The page drawing in CLayoutTools adds kMaskSelections to
    // whatever it reads here, so clearing that bit does not turn selections off there.
    void SetAnnotationMask(unsigned value) override { m_annotationMask = value; }
    bool GetLinksEnabled() override { return m_linksEnabled; }
    void SetLinksEnabled(bool value) override { m_linksEnabled = value; }
    unsigned GetHitTestMask() override { return m_hitTestMask; }
    void SetHitTestMask(unsigned value) override { m_hitTestMask = value; }
    unsigned GetEventMask() override { return m_eventMask; }
    void SetEventMask(unsigned value) override { m_eventMask = value; }
    unsigned GetActionMask() override { return m_actionMask; }
    void SetActionMask(unsigned value) override { m_actionMask = value; }
    bool GetFormFilling() override { return m_formFilling; }
    void SetFormFilling(bool value) override { m_formFilling = value; }
    int GetPopupNoteMode() override { return m_popupNoteMode; }
    void SetPopupNoteMode(int value) override { m_popupNoteMode = value; }
    int GetInterpolation() override { return m_interpolation; }
    void SetInterpolation(int value) override { m_interpolation = value; }
    int GetTextRendering() override { return m_textRendering; }
    void SetTextRendering(int value) override { m_textRendering = value; }
    bool GetUseDirect2D() override { return m_useDirect2D; }
    void SetUseDirect2D(bool value) override { m_useDirect2D = value; }
    bool GetSelectionAsPolygons() override { return m_selectionAsPolygons; }
    void SetSelectionAsPolygons(bool value) override { m_selectionAsPolygons = value; }
    bool GetHighlightFields() override { return m_highlightFields; }
    void SetHighlightFields(bool value) override { m_highlightFields = value; }
    bool GetShowFieldFrames() override { return m_showFieldFrames; }
    void SetShowFieldFrames(bool value) override { m_showFieldFrames = value; }
    bool GetBusyCursor() override { return m_busyCursor; }
    void SetBusyCursor(bool value) override { m_busyCursor = value; }
    bool GetCenterIcon() override { return m_centerIcon; }
    void SetCenterIcon(bool value) override { m_centerIcon = value; }

private:
    int m_horizontalMargin = 7;
    int m_verticalMargin = 7;
    // Colours carry their top byte as FF by default. CLayoutTools passes the background and page
    // colours through OpaqueArgb before filling with them, so a different top byte in these two is
    // not relied on there.
    ColorRef m_backgroundColor = 0xFFD3D3D3;
    int m_frameWidth = 0;
    ColorRef m_frameColor = 0xFF000000;
    int m_pageGap = 10;
    ColorRef m_pageColor = 0xFFFFFFFF;
    int m_borderWidth = 1;
    ColorRef m_borderColor = 0xFF000000;
    int m_shadowSize = 2;
    ColorRef m_shadowColor = 0xFFA9A9A9;
    int m_resolution = 72;
    int m_horizontalLineStep = 20;
    int m_verticalLineStep = 20;
    int m_horizontalPageStep = 300;
    int m_verticalPageStep = 300;
    // The initialiser bypasses SetWheelLines, so a new default has to be kept within
    // kMostWheelLines by hand.
    unsigned m_wheelLines = 3;
    bool m_keyboardScrolling = true;
    bool m_wheelScrolling = true;
    unsigned m_historyLength = 100;
    ColorRef m_selectionColor = 0xFFA9A9A9;
    int m_selectionOpacity = 80;
    // Bits 0 to 27 are set and the top four are clear. Bit 31, which stands for the selections, is
    // therefore absent from the default and is added at the point of drawing.
    unsigned m_annotationMask = 0x0FFFFFFF;
    bool m_linksEnabled = true;
    unsigned m_hitTestMask = 1;
    unsigned m_eventMask = 1;
    // Two separate bits are set here, 0x20 and 0x01, so test it with a bitwise AND and not by
    // comparing the whole value.
    unsigned m_actionMask = 0x21;
    bool m_formFilling = false;
    // The three modes from here on are stored as int because the interface passes them so; the
    // compiler will not reject a number that matches none of the named constants.
    int m_popupNoteMode = kPopupNotesHidden;
    int m_interpolation = kInterpolationBilinear;
    int m_textRendering = kTextAntiAliased;
    bool m_useDirect2D = false;
    bool m_selectionAsPolygons = false;
    bool m_highlightFields = false;
    bool m_showFieldFrames = false;
    bool m_busyCursor = false;
    bool m_centerIcon = false;
};

}  // namespace MV_PDF_LIB::QuickViewer

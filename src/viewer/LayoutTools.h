#pragma once

#include <mvpdf/Geometry.h>
#include <mvpdf/viewer/Tools.h>

#include <string>

#include "platform/GdiPlus.h"

namespace MV_PDF_LIB::QuickViewer {

class CLayoutManager;

/// How a ruler's ticks are spaced: a label every `labelStep` ruler units, `distance` pixels apart, with
/// `subdivisions` ticks between labels of which every `middlePeriod`-th is longer.
struct RulerTicks {
    double labelStep = 1;
    double distance = 0;
    int subdivisions = 1;
    int middlePeriod = 1;
};

/// The spacing for a ruler style at `unitsPerPixel` ruler units a screen pixel.
RulerTicks ComputeRulerTicks(int style, double unitsPerPixel);

class CLayoutTools final : public ILayoutTools2 {
public:
    explicit CLayoutTools(CLayoutManager* layout) : m_layout(layout) {}

    bool IsHorizontalRulerShown() override { return m_horizontal; }
    bool IsVerticalRulerShown() override { return m_vertical; }
    int GetRulerStyle() override { return m_style; }
    void SetRulerStyle(int style) override;
    int GetUnits() override { return m_units; }
    void SetUnits(int units) override;
    double GetUnitFactor() override { return m_unitFactor; }
    void SetUnitFactor(double factor) override;
    int GetOrigin() override { return m_origin; }
    void SetOrigin(int origin) override;
    ColorRef GetBackgroundColor() override { return m_background; }
    void SetBackgroundColor(ColorRef color) override;
    ColorRef GetLineColor() override { return m_line; }
    void SetLineColor(ColorRef color) override;
    int GetHostValue() override { return m_hostValue; }
    void SetHostValue(int value) override { m_hostValue = value; }
    void SetRulers(bool vertical, bool horizontal) override;
    void DrawPageFitted(unsigned page, Gdiplus::Graphics* graphics, int size[2]) override;
    void DrawPageRegion(unsigned page, Gdiplus::Graphics* graphics, const RECT* region, double scale) override;
    Gdiplus::Bitmap* RenderPageRegion(unsigned page, const RECT* region, double scale) override;
    int GetRulerThickness() override { return m_thickness; }
    void SetRulerThickness(int pixels) override;
    const wchar_t* GetFontName() override { return m_fontName.c_str(); }
    void SetFontName(const wchar_t* name) override;
    int GetFontSize() override { return m_fontSize; }
    void SetFontSize(int pixels) override;
    ColorRef GetTextColor() override { return m_text; }
    void SetTextColor(ColorRef color) override;
    void DrawRulers() override;
    void SetMousePosition(int x, int y) override;

    /// Where the rulers count from, in client pixels: the window's corner, the current page's top-left corner or its
    /// user-space origin.
    PDF_Point OriginInClient() const;

private:
    HWND Window() const;
    void Redraw();
    void RecomputeFrame();
    void DrawMarkers();
    /// One ruler into a bitmap; `horizontal` along the top.
    void DrawRuler(Gdiplus::Graphics& target, bool horizontal, int length, double origin, const RulerTicks& ticks);

    CLayoutManager* m_layout;
    bool m_horizontal = false;
    bool m_vertical = false;
    int m_style = kRulerPointsAndPicas;
    int m_units = kUnitsPoints;
    double m_unitFactor = 1;
    int m_origin = kOriginPageCorner;
    ColorRef m_background = 0x00FFFFFF;
    ColorRef m_line = 0;
    ColorRef m_text = 0;
    int m_hostValue = 0;
    int m_thickness = 15;
    std::wstring m_fontName = L"Sans Serif";
    int m_fontSize = 9;
    POINT m_mouse{0, 0};
};

}  // namespace MV_PDF_LIB::QuickViewer

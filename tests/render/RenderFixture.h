#pragma once

#include <memory>
#include <optional>
#include <string>

#include "content/colour/ColorTypes.h"
#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "platform/GdiPlus.h"
#include "support/Documents.h"

namespace Testing {

/// A page drawn at one pixel per point onto white, for looking at single pixels in user space. The bitmap has no alpha,
/// so that the drawing can be read back through its device context wherever GDI+ runs.
class RenderedPage {
public:
    /// `flags` are those of page drawing; without them the page is fitted as the viewer fits it. `smoothing` sets the
    /// interpolation of images, with the pixel offset that the public pages set.
    explicit RenderedPage(const PdfBuilder& file, uint32_t flags = 0, int size = 200,
                          std::optional<Gdiplus::InterpolationMode> smoothing = std::nullopt)
        : m_size(size) {
        m_document = OpenDocument(file);
        m_bitmap = std::make_unique<Gdiplus::Bitmap>(size, size, PixelFormat24bppRGB);
        Gdiplus::Graphics graphics(m_bitmap.get());
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        if (smoothing) {
            graphics.SetInterpolationMode(*smoothing);
            graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        }
        PDF::CPDFPage& page = *m_document->GetPageAt(0);
        if (flags == 0) {
            PDF::DrawPageInRect(&graphics, page, Gdiplus::Rect(0, 0, size, size), 0, 0);
            return;
        }
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        const Gdiplus::Matrix flip(1, 0, 0, -1, 0, static_cast<Gdiplus::REAL>(size));
        graphics.SetTransform(&flip);
        PDF::DrawPage(page, &graphics, 0, flags, 0, 1, nullptr);
    }

    /// The colour at the point of user space, without alpha: the page is opaque.
    PDF::DOM::Tools::Argb At(double x, double y) const {
        Gdiplus::Color color;
        m_bitmap->GetPixel(static_cast<INT>(x), static_cast<INT>(m_size - y), &color);
        return color.GetValue() & PDF::DOM::Tools::kColorMask;
    }

    /// How many pixels of the rectangle of user space are not white.
    int CountPainted(const PDF::Rect& area) const {
        int count = 0;
        for (double y = area.bottom; y < area.top; ++y) {
            for (double x = area.left; x < area.right; ++x)
                count += At(x + 0.5, y + 0.5) != 0xFFFFFF;
        }
        return count;
    }

    Gdiplus::Bitmap& GetBitmap() { return *m_bitmap; }
    PDF::CPDFDocument& GetDocument() { return *m_document; }

private:
    Win::GdiPlusSession m_gdiPlus;
    int m_size;
    std::unique_ptr<PDF::CPDFDocument> m_document;
    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
};

inline constexpr PDF::DOM::Tools::Argb kWhite = 0xFFFFFF;
inline constexpr PDF::DOM::Tools::Argb kBlack = 0x000000;
inline constexpr PDF::DOM::Tools::Argb kRed = 0xFF0000;
inline constexpr PDF::DOM::Tools::Argb kGreen = 0x00FF00;
inline constexpr PDF::DOM::Tools::Argb kBlue = 0x0000FF;

}  // namespace Testing

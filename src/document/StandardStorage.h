#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace Gdiplus {
class Bitmap;
class Graphics;
class RectF;
}  // namespace Gdiplus

namespace PDF::DOM::Controls {
class CPDFControl;
}

namespace PDF {

class CPDFDocument;
class CPDFStream;

/// What form controls and annotations take from the annotation pack: icon templates by annotation type and name,
/// the pictures that controls, overlays and scroll bars are drawn with, and the poster of a movie.
class IPDFStandardStorage {
public:
    /// The icon of an annotation type (Text 0x2, Stamp 0x4, Watermark 0x10, FileAttachment 0x20, Sound 0x40); null
    /// without one. `keyColor` receives the colour that the icon's owner recolours.
    virtual CPDFStream* GetTemplate(uint32_t typeCode, std::string_view name, uint32_t& keyColor) = 0;
    /// A picture by its code (DOM::Tools::StandardPicture); the same stream each time, null without one.
    virtual CPDFStream* GetStandardItem(int id) = 0;
    /// Gives a new control its standard look: the font and check or bullet of a toggle, the first appearance of a
    /// signature field, then the theme of its kind. Null does nothing.
    virtual void ApplyStandardAppearance(DOM::Controls::CPDFControl* control) = 0;
    /// A new bitmap, the caller's, or null when the pack has no poster or it cannot be read.
    virtual std::unique_ptr<Gdiplus::Bitmap> GetMoviePoster() = 0;

protected:
    ~IPDFStandardStorage() = default;
};

/// The storage of the document, which reads the pack on first use and keeps what it parsed while the document's
/// objects last.
IPDFStandardStorage& GetStandardStorage(CPDFDocument& document);

/// Draws `form` scaled into `rect` (GDI+ units, y downwards), the lower left corner of its box on the rectangle's
/// lower left corner. A null form, or one whose box has no width or no height, draws nothing.
void DrawFormInRect(const Gdiplus::RectF& rect, CPDFStream* form, Gdiplus::Graphics& graphics);

}  // namespace PDF

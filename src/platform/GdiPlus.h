#pragma once

#include "platform/Windows.h"

#include <gdiplus.h>

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "base/Geometry.h"

namespace Win {

/// Keeps GDI+ started while it lives. Declare it before the members that hold GDI+ objects.
/// Windows forbids starting or stopping GDI+ while a DLL loads or unloads, so none may be a static object.
class GdiPlusSession {
public:
    GdiPlusSession();
    ~GdiPlusSession();
    GdiPlusSession(const GdiPlusSession&) = delete;
    GdiPlusSession& operator=(const GdiPlusSession&) = delete;

    explicit operator bool() const { return m_started; }

private:
    ULONG_PTR m_token = 0;
    bool m_started = false;
};

/// A private font collection that keeps the font files handed to it: GDI+ may go on reading a font's memory for as
/// long as the collection lives. Make it while GDI+ runs.
class MemoryFonts {
public:
    /// Adds the fonts of `file`, which is kept here whether GDI+ takes it or not.
    Gdiplus::Status Add(std::vector<uint8_t> file);

    Gdiplus::PrivateFontCollection& GetCollection() { return m_collection; }

private:
    /// Declared first so that the files outlive the collection.
    std::list<std::vector<uint8_t>> m_files;
    Gdiplus::PrivateFontCollection m_collection;
};

/// Puts back the transform, clip and modes of a graphics object when the scope is left.
class SavedGraphicsState {
public:
    explicit SavedGraphicsState(Gdiplus::Graphics& graphics) : m_graphics(graphics), m_state(graphics.Save()) {}
    ~SavedGraphicsState() { m_graphics.Restore(m_state); }
    SavedGraphicsState(const SavedGraphicsState&) = delete;
    SavedGraphicsState& operator=(const SavedGraphicsState&) = delete;

private:
    Gdiplus::Graphics& m_graphics;
    Gdiplus::GraphicsState m_state;
};

inline Gdiplus::PointF ToGdiPlus(PDF::Point point) {
    return {static_cast<float>(point.x), static_cast<float>(point.y)};
}

inline Gdiplus::RectF ToGdiPlus(const PDF::Rect& rect) {
    return {static_cast<float>(rect.left), static_cast<float>(rect.bottom), static_cast<float>(rect.Width()),
            static_cast<float>(rect.Height())};
}

Gdiplus::Matrix ToGdiPlus(const PDF::Matrix& matrix);

inline PDF::Point FromGdiPlus(const Gdiplus::PointF& point) {
    return {point.X, point.Y};
}

inline PDF::Rect FromGdiPlus(const Gdiplus::RectF& rect) {
    return {rect.X, rect.Y, double{rect.X} + rect.Width, double{rect.Y} + rect.Height};
}

PDF::Matrix FromGdiPlus(const Gdiplus::Matrix& matrix);

/// The matrix from the world space of `graphics` to its device pixels, page unit and scale included.
PDF::Matrix WorldToDevice(Gdiplus::Graphics& graphics);
/// The matrix from the page space of `graphics` (its world transform applied) to its device pixels.
PDF::Matrix PageToDevice(Gdiplus::Graphics& graphics);

/// Gives `target` the transform and the smoothing, interpolation and pixel-offset modes of `source`, moved so that
/// device pixel (x, y) of `source` is the origin of `target`. `target` then counts in pixels at scale 1.
void CopyGraphicsState(Gdiplus::Graphics& source, Gdiplus::Graphics& target, int x, int y);

/// Appends the figures of `added` to `path` as `GraphicsPath::AddPath` does, unconnected. Some GDI+ marks the first
/// point of what it appends even when `added` is empty, one point type past the end of `path`: where `path` is full,
/// that byte lands beyond its array, on the heap's own record of the next block. An empty `added` changes nothing here.
Gdiplus::Status AddPath(Gdiplus::GraphicsPath& path, const Gdiplus::GraphicsPath& added);

/// Intersects the clip of `graphics` with `path`, as `Graphics::SetClip` does. GDI+ keeps a copy of the path with all
/// the storage that the path has reserved, not only the points it holds, and copies that again at every `Save`,
/// `Restore` and drawing under the clip: a path that is reset and reused for the paths of a whole page keeps the
/// storage of the longest of them, and every clip after it cost that much. The clip is given a path of its points
/// alone.
Gdiplus::Status IntersectClip(Gdiplus::Graphics& graphics, const Gdiplus::GraphicsPath& path);

/// Replaces the curves of `path` by lines that stray from them by at most `tolerance`, in the path's own units, with
/// at most `mostLinesPerCurve` lines for each curve.
void FlattenCurves(Gdiplus::GraphicsPath& path, double tolerance, double mostLinesPerCurve);

/// The same for the points and point types of a path; false where there was nothing to flatten.
bool FlattenCurves(std::vector<Gdiplus::PointF>& points, std::vector<BYTE>& types, double tolerance,
                   double mostLinesPerCurve);

/// Strokes `path` with `pen` as `Graphics::DrawPath` does, with its curves first flattened here to a quarter of a
/// device pixel, which is what GDI+ flattens them to before it widens them. Some GDI+ flattens by halving a curve
/// until a test of its bend passes, and on a curve a few hundredths of a pixel long rounding keeps that test from
/// ever passing: the halving goes on until the stack is gone, and no status comes back to choose another way by.
/// Lines it widens as they are. `path` stays as it was.
Gdiplus::Status StrokePath(Gdiplus::Graphics& graphics, const Gdiplus::Pen& pen, const Gdiplus::GraphicsPath& path);
/// The outline of the stroke that StrokePath draws: `path` flattened as it flattens it and widened with `pen` in world
/// units, which is what GDI+ fills where it strokes a pen wider than a pixel in software. Null where it cannot be
/// made.
std::unique_ptr<Gdiplus::GraphicsPath> OutlineStroke(Gdiplus::Graphics& graphics, const Gdiplus::Pen& pen,
                                                     const Gdiplus::GraphicsPath& path);
/// Replaces `path` by the outline of its stroke with `pen`, as `GraphicsPath::Widen` does, with its curves first
/// flattened here to `flatness` after `matrix` (none: the path's own units), for the same reason.
Gdiplus::Status WidenPath(Gdiplus::GraphicsPath& path, const Gdiplus::Pen& pen, const Gdiplus::Matrix* matrix,
                          float flatness);

/// Whether the path gradients of this GDI+ draw their preset colours; tried once.
bool PathGradientsDrawPresets();

/// The bits of a pixel of a bitmap that keeps alpha, red, green and blue in a byte each.
constexpr WORD kArgbBits = 32;
/// Whether this GDI+ strokes a wide pen on a bitmap of 32 bits of its own, and on a device context over a DIB section
/// of 32 bits without colour masks, as it fills the outline that OutlineStroke makes, to the pixel; tried once, with
/// dashes, round joins and curves. Other targets it may stroke otherwise: some stroke through GDI onto other bitmaps,
/// a compatible bitmap of 32 bits and a DIB section with colour masks among them.
bool OutlinesStrokesOnArgbBitmaps();
/// Whether this GDI+ smooths the edges of filled paths when asked to; tried once. Where it does not, a stem
/// thinner than a pixel that covers no pixel's centre is not drawn at all.
bool SmoothsPathEdges();

/// Whether this GDI+ draws the lines of one path with a pen thinner than a pixel as it draws each line alone, where
/// lines run over each other both ways and cross; tried once.
bool DrawsThinLinesAlike();

/// Whether it does so too where the pen of the path and the pens of the lines alone have other widths under a pixel;
/// tried once.
bool DrawsThinLinesAlikeAcrossWidths();

/// Sets every pixel of `bitmap`, of 24-bit RGB, to the opaque `color`, as Graphics::Clear does, through its bytes.
/// False when the bitmap cannot be written.
bool PaintOpaque(Gdiplus::Bitmap& bitmap, Gdiplus::Color color);

/// Gives each pixel of `picture`, of 32-bit RGB, the rounded mean of its `factor` by `factor` samples in `drawing`,
/// of 24-bit RGB, which is `factor` times as wide and high; `factor` lies from 1 to 3. False when a bitmap cannot be
/// read or written.
bool DownsampleByBoxes(Gdiplus::Bitmap& drawing, Gdiplus::Bitmap& picture, int factor);

}  // namespace Win

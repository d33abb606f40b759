#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "base/Geometry.h"
#include "emf/EmfMapping.h"
#include "emf/EmfPlusPlayer.h"
#include "emf/EmfRecords.h"
#include "emf/EmfStrips.h"
#include "platform/Handles.h"
#include "platform/Windows.h"

namespace PDF {
class CPDFDictionary;
class CPDFDocument;
class CPDFImage;
class CPDFStream;
class StreamDrawable;
class IPDFDrawable;
class IProgress;
namespace Content {
class IContentStream;
enum class FillRule;
}  // namespace Content
}  // namespace PDF

namespace PDF::Emf {

/// The resolution at which to read a metafile; zero for that of its reference device.
struct ConvertOptions {
    double dpiX = 0;
    double dpiY = 0;
    IProgress* progress = nullptr;
    /// EMF+ records are played, where a player exists, in place of the GDI records they stand for.
    bool playEmfPlus = false;
};

/// The page coordinates of a metafile's reference device at that resolution; nothing for a header without size.
std::optional<PageMapping> MapMetafile(HENHMETAFILE metafile, double dpiX, double dpiY);

/// Draws an enhanced metafile into `output` and registers what it needs in the resources of `drawable`.
/// GDI plays every record on a private device context, which keeps positions, objects, transformations and
/// clipping; each record is then written from that state. Records whose offsets or counts leave them are skipped.
void ConvertEmfToContent(HENHMETAFILE metafile, IPDFDrawable& drawable, Content::IContentStream& output,
                         const ConvertOptions& options);

/// A path of device pixels with GDI's point types.
struct DevicePath {
    std::vector<Point> points;
    std::vector<BYTE> types;

    bool IsEmpty() const { return points.empty(); }
};

/// One conversion. Implemented in EmfConverter.cpp (the run), EmfDrawing.cpp (paths, pens, brushes, clips),
/// EmfText.cpp and EmfBitmaps.cpp.
class EmfConverter {
public:
    EmfConverter(IPDFDrawable& drawable, Content::IContentStream& output, const PageMapping& mapping,
                 const ConvertOptions& options);
    ~EmfConverter();

    /// `pixelsPerMillimetre` is the resolution of the reference device.
    void Run(HENHMETAFILE metafile, const RECT& frame, uint32_t recordCount, double pixelsPerMillimetreX,
             double pixelsPerMillimetreY);

private:
    static int CALLBACK OnRecord(HDC dc, HANDLETABLE* handles, const ENHMETARECORD* record, int handleCount,
                                 LPARAM self);
    void Handle(HANDLETABLE* handles, const ENHMETARECORD& record, int handleCount);
    void Play(HANDLETABLE* handles, const ENHMETARECORD& record, int handleCount);
    void Translate(RecordType type, ByteSpan record, HANDLETABLE* handles, int handleCount);
    void ReportProgress();

    // Coordinates.
    void UpdateTransform();
    Point LogicalToDevice(double x, double y) const { return m_toDevice.Apply(Point{x, y}); }
    Point ToPage(Point device) const { return m_mapping.ToPage(device.x, device.y); }
    Point LogicalToPage(double x, double y) const { return ToPage(LogicalToDevice(x, y)); }
    /// The mean scale of logical units to device pixels.
    double LogicalScale() const;

    // Paths and painting (EmfDrawing.cpp).
    /// Plays a drawing record into a path of its own, and reads that back.
    DevicePath CaptureShape(HANDLETABLE* handles, const ENHMETARECORD& record, int handleCount);
    /// The path that the device context holds, in device pixels.
    DevicePath ReadCurrentPath();
    void WritePath(const DevicePath& path);
    void WriteRectangle(const Point& a, const Point& b, const Point& c, const Point& d);
    /// Paints the path as the pen and brush of the device context ask, inside the current clip.
    void PaintDevicePath(const DevicePath& path, bool fill, bool stroke);
    bool SetFillFromBrush();
    bool SetStrokeFromPen();
    void SetFillColor(COLORREF color);
    /// Fills with a tiling pattern of the hatch style in `color` over the background of the device context.
    void SelectHatchPattern(DWORD style, COLORREF color);
    /// Fills with a tiling pattern of the bitmap of a DIB pattern brush; false when the brush is not one
    /// that a record of the metafile made with its own colours.
    bool SelectImagePattern(HGDIOBJ brush);
    /// A coloured tiling pattern of cells `width` by `height` in `stream`, whose cell content is yet to be drawn.
    StreamDrawable& NewTilingPattern(CPDFStream& stream, double width, double height);
    /// Keeps the records that make DIB pattern brushes, under the handles that GDI gives the brushes.
    void TrackPatternBrush(RecordType type, ByteSpan record, HANDLETABLE* handles, int handleCount);
    void SetStrokeColor(COLORREF color);
    Content::FillRule CurrentFillRule() const;
    void DrawShape(HANDLETABLE* handles, const ENHMETARECORD& record, int handleCount, bool fill);
    void PaintRegionRecord(RecordType type, ByteSpan record, HANDLETABLE* handles);

    // Clipping (EmfDrawing.cpp).
    /// Brings the clip of the content up to that of the device context before something is drawn.
    void SyncClip();
    void CloseClipGroup();

    // Text (EmfText.cpp).
    void DrawExtTextOut(RecordType type, ByteSpan record, size_t textAt, POINT currentPosition);
    void DrawSmallTextOut(ByteSpan record, POINT currentPosition);
    void DrawText(std::wstring text, std::vector<double> advances, POINT reference, uint32_t options, const RECT* box,
                  int graphicsMode, bool glyphIndexes, POINT currentPosition);
    std::wstring GlyphsToText(const std::wstring& glyphs, std::vector<double>& advances);

    // Bitmaps (EmfBitmaps.cpp).
    void DrawBlit(RecordType type, ByteSpan record);
    void DrawDIBitsToDevice(ByteSpan record);
    void DrawGradient(ByteSpan record);
    /// Draws the image that the strip merger has assembled, on the clip rectangle of its sequence.
    void WriteStripImage();
    /// Places an image on the parallelogram whose top-left, top-right and bottom-left corners are given in
    /// device pixels.
    void PlaceImage(CPDFImage& image, Point topLeft, Point topRight, Point bottomLeft, double opacity);
    CPDFImage* ImageFromDib(const DibView& dib, int32_t x, int32_t y, int32_t width, int32_t height,
                            uint32_t rasterOperation, bool alpha, const uint8_t* transparent);
    void FillDevicePolygon(const Point& topLeft, const Point& topRight, const Point& bottomLeft, COLORREF color);
    std::string OpacityState(double opacity);

    IPDFDrawable& m_drawable;
    CPDFDocument& m_document;
    Content::IContentStream& m_output;
    PageMapping m_mapping;
    ConvertOptions m_options;
    /// The surface of m_dc, selected into it; declared first so that it is deleted after the DC.
    Win::UniqueBitmap m_surface;
    Win::UniqueDC m_dc;
    std::unique_ptr<IEmfPlusPlayer> m_emfPlus;
    bool m_emfPlusActive = false;
    /// From logical coordinates to reference-device pixels, as the records place them.
    Matrix m_toDevice;
    /// From the device pixels of the paths that GDI gives back to those of m_toDevice: the identity unless
    /// GDI's playback maps coordinates otherwise than the records ask.
    Matrix m_pathCorrection;
    std::optional<Mapping> m_logical;
    int m_pathDepth = 0;
    uint32_t m_recordIndex = 0;
    uint32_t m_recordCount = 0;

    /// The clip region written for the content drawn now, as its rectangles; empty while nothing clips.
    std::vector<RECT> m_writtenClip;
    bool m_clipGroupOpen = false;
    bool m_clipChanged = true;
    StripImageMerger m_strips;
    std::map<double, std::string> m_opacityStates;
    /// Hatch patterns made so far, by style, colour, background colour and transparent background.
    std::map<std::tuple<DWORD, COLORREF, COLORREF, bool>, std::string> m_hatchPatterns;
    /// The records of the DIB pattern brushes now in the handle table, and the patterns made of them.
    std::map<HGDIOBJ, Bytes> m_patternBrushes;
    std::map<HGDIOBJ, std::string> m_imagePatterns;
    /// The top-left corner of the picture on the page.
    Point m_patternOrigin;
    std::map<std::wstring, std::map<WORD, wchar_t>> m_glyphMaps;
};

}  // namespace PDF::Emf

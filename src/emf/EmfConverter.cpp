#include "emf/EmfConverter.h"

#include <float.h>
#include <cmath>
#include <cstddef>

#include "content/ContentStream.h"
#include "document/Callbacks.h"
#include "objects/Array.h"
#include "objects/Dictionary.h"
#include "pages/Drawable.h"

namespace PDF::Emf {
namespace {

constexpr double kPointsPerInch = 72;
constexpr double kMillimetresPerInch = 25.4;
constexpr int64_t kMaxSurfaceSide = 32767;
constexpr int64_t kMaxSurfacePixels = int64_t{1} << 28;  // 32 MiB at one bit a pixel

bool ChangesTransform(RecordType type) {
    switch (type) {
        case RecordType::Header:
        case RecordType::SetWindowExtEx:
        case RecordType::SetWindowOrgEx:
        case RecordType::SetViewportExtEx:
        case RecordType::SetViewportOrgEx:
        case RecordType::SetMapMode:
        case RecordType::ScaleViewportExtEx:
        case RecordType::ScaleWindowExtEx:
        case RecordType::RestoreDC:
        case RecordType::SetWorldTransform:
        case RecordType::ModifyWorldTransform:
        case RecordType::SetLayout: return true;
        default: return false;
    }
}

bool ChangesClip(RecordType type) {
    switch (type) {
        case RecordType::Header:
        case RecordType::OffsetClipRgn:
        case RecordType::SetMetaRgn:
        case RecordType::ExcludeClipRect:
        case RecordType::IntersectClipRect:
        case RecordType::RestoreDC:
        case RecordType::SelectClipPath:
        case RecordType::ExtSelectClipRgn: return true;
        default: return false;
    }
}

/// Records that change how coordinates map or save and restore the state: an image held back for the mask or shape
/// that makes it transparent is written before them, where its sequence ends.
bool EndsHeldBackImage(RecordType type) {
    switch (type) {
        case RecordType::SetWindowExtEx:
        case RecordType::SetWindowOrgEx:
        case RecordType::SetViewportExtEx:
        case RecordType::SetViewportOrgEx:
        case RecordType::SetMapMode:
        case RecordType::ScaleViewportExtEx:
        case RecordType::ScaleWindowExtEx:
        case RecordType::SaveDC:
        case RecordType::RestoreDC:
        case RecordType::SetWorldTransform:
        case RecordType::ModifyWorldTransform: return true;
        default: return false;
    }
}

/// Records that GDI adds to an open path.
bool IsPathRecord(RecordType type) {
    switch (type) {
        case RecordType::PolyBezier:
        case RecordType::Polygon:
        case RecordType::Polyline:
        case RecordType::PolyBezierTo:
        case RecordType::PolylineTo:
        case RecordType::PolyPolyline:
        case RecordType::PolyPolygon:
        case RecordType::MoveToEx:
        case RecordType::AngleArc:
        case RecordType::Ellipse:
        case RecordType::Rectangle:
        case RecordType::RoundRect:
        case RecordType::Arc:
        case RecordType::Chord:
        case RecordType::Pie:
        case RecordType::LineTo:
        case RecordType::ArcTo:
        case RecordType::PolyDraw:
        case RecordType::CloseFigure:
        case RecordType::PolyBezier16:
        case RecordType::Polygon16:
        case RecordType::Polyline16:
        case RecordType::PolyBezierTo16:
        case RecordType::PolylineTo16:
        case RecordType::PolyPolyline16:
        case RecordType::PolyPolygon16:
        case RecordType::PolyDraw16:
        case RecordType::PolyTextOutA:
        case RecordType::PolyTextOutW:
        case RecordType::ExtTextOutA:
        case RecordType::ExtTextOutW:
        case RecordType::SmallTextOut: return true;
        default: return false;
    }
}

enum class ShapeKind { None, Open, Closed };

ShapeKind ShapeOf(RecordType type) {
    switch (type) {
        case RecordType::Polygon:
        case RecordType::PolyPolygon:
        case RecordType::Ellipse:
        case RecordType::Rectangle:
        case RecordType::RoundRect:
        case RecordType::Chord:
        case RecordType::Pie:
        case RecordType::Polygon16:
        case RecordType::PolyPolygon16: return ShapeKind::Closed;
        case RecordType::PolyBezier:
        case RecordType::Polyline:
        case RecordType::PolyBezierTo:
        case RecordType::PolylineTo:
        case RecordType::PolyPolyline:
        case RecordType::AngleArc:
        case RecordType::Arc:
        case RecordType::LineTo:
        case RecordType::ArcTo:
        case RecordType::PolyDraw:
        case RecordType::PolyBezier16:
        case RecordType::Polyline16:
        case RecordType::PolyBezierTo16:
        case RecordType::PolylineTo16:
        case RecordType::PolyPolyline16:
        case RecordType::PolyDraw16: return ShapeKind::Open;
        default: return ShapeKind::None;
    }
}

bool IsTextRecord(RecordType type) {
    switch (type) {
        case RecordType::ExtTextOutA:
        case RecordType::ExtTextOutW:
        case RecordType::PolyTextOutA:
        case RecordType::PolyTextOutW:
        case RecordType::SmallTextOut: return true;
        default: return false;
    }
}

/// Records that only paint: the private device context has nothing to keep of them.
bool OnlyPaints(RecordType type) {
    switch (type) {
        case RecordType::BitBlt:
        case RecordType::StretchBlt:
        case RecordType::MaskBlt:
        case RecordType::PlgBlt:
        case RecordType::SetDIBitsToDevice:
        case RecordType::StretchDIBits:
        case RecordType::AlphaBlend:
        case RecordType::TransparentBlt:
        case RecordType::GradientFill:
        case RecordType::FillRgn:
        case RecordType::FrameRgn:
        case RecordType::InvertRgn:
        case RecordType::PaintRgn:
        case RecordType::SetPixelV: return true;
        default: return false;
    }
}

/// Masks every floating-point exception while it lives, for hosts that unmask some: GDI and GDI+ compute with
/// values that would raise them.
class MaskedFloatExceptions {
public:
    explicit MaskedFloatExceptions(bool mask) : m_masked(mask) {
        if (!m_masked) return;
        m_saved = _controlfp(0, 0);
        _controlfp(_MCW_EM, _MCW_EM);
    }
    ~MaskedFloatExceptions() {
        if (m_masked) {
            _clearfp();
            _controlfp(m_saved, _MCW_EM);
        }
    }
    MaskedFloatExceptions(const MaskedFloatExceptions&) = delete;
    MaskedFloatExceptions& operator=(const MaskedFloatExceptions&) = delete;

private:
    bool m_masked;
    unsigned m_saved = 0;
};

}  // namespace

std::optional<PageMapping> MapMetafile(HENHMETAFILE metafile, double dpiX, double dpiY) {
    ENHMETAHEADER header{};
    if (!metafile || GetEnhMetaFileHeader(metafile, sizeof header, &header) == 0) return std::nullopt;
    if (dpiX <= 0 || dpiY <= 0) {
        if (header.szlMillimeters.cx <= 0 || header.szlMillimeters.cy <= 0) return std::nullopt;
        dpiX = header.szlDevice.cx * kMillimetresPerInch / header.szlMillimeters.cx;
        dpiY = header.szlDevice.cy * kMillimetresPerInch / header.szlMillimeters.cy;
    }
    if (!std::isfinite(dpiX) || !std::isfinite(dpiY) || dpiX <= 0 || dpiY <= 0) return std::nullopt;
    PageMapping mapping;
    mapping.pointsPerPixelX = kPointsPerInch / dpiX;
    mapping.pointsPerPixelY = kPointsPerInch / dpiY;
    mapping.deviceHeight = header.szlDevice.cy * mapping.pointsPerPixelY;
    return mapping;
}

void ConvertEmfToContent(HENHMETAFILE source, IPDFDrawable& drawable, Content::IContentStream& output,
                         const ConvertOptions& options) {
    // Older readers learn from the procedure set that the content draws vectors and colour images.
    if (CPDFDictionary* resources = drawable.GetResources(true)) {
        CPDFArray* procedures = resources->GetArray("ProcSet");
        if (!procedures) procedures = resources->SetNewArray("ProcSet");
        procedures->AddName("PDF");
        procedures->AddName("ImageC");
    }
    // GDI plays records as they come, so it is given only those whose sizes and offsets hold.
    const UINT size = source ? GetEnhMetaFileBits(source, 0, nullptr) : 0;
    if (size == 0) return;
    Bytes bits(size);
    if (GetEnhMetaFileBits(source, size, bits.data()) != size) return;
    const Bytes sound = SanitizeMetafile(bits);
    if (sound.empty()) return;
    const Win::UniqueMetafile copy(SetEnhMetaFileBits(static_cast<UINT>(sound.size()), sound.data()));
    HENHMETAFILE metafile = copy.Get();
    ENHMETAHEADER header{};
    if (!metafile || GetEnhMetaFileHeader(metafile, sizeof header, &header) == 0) return;
    const std::optional<PageMapping> mapping = MapMetafile(metafile, options.dpiX, options.dpiY);
    if (!mapping || header.szlMillimeters.cx <= 0 || header.szlMillimeters.cy <= 0) return;
    // The frame in reference-device pixels is the playback rectangle, so that GDI maps records one to one.
    const auto toPixels = [](int64_t hundredths, int64_t pixels, int64_t millimetres) {
        return static_cast<LONG>(hundredths * pixels / millimetres / 100);
    };
    const RECT frame{toPixels(header.rclFrame.left, header.szlDevice.cx, header.szlMillimeters.cx),
                     toPixels(header.rclFrame.top, header.szlDevice.cy, header.szlMillimeters.cy),
                     toPixels(header.rclFrame.right, header.szlDevice.cx, header.szlMillimeters.cx),
                     toPixels(header.rclFrame.bottom, header.szlDevice.cy, header.szlMillimeters.cy)};
    EmfConverter converter(drawable, output, *mapping, options);
    converter.Run(metafile, frame, header.nRecords, double(header.szlDevice.cx) / header.szlMillimeters.cx,
                  double(header.szlDevice.cy) / header.szlMillimeters.cy,
                  {double(header.szlMillimeters.cx), double(header.szlMillimeters.cy)});
}

EmfConverter::EmfConverter(IPDFDrawable& drawable, Content::IContentStream& output, const PageMapping& mapping,
                           const ConvertOptions& options)
    : m_drawable(drawable),
      m_document(*drawable.GetDocument()),
      m_output(output),
      m_mapping(mapping),
      m_options(options) {}

EmfConverter::~EmfConverter() = default;

void EmfConverter::Run(HENHMETAFILE metafile, const RECT& frame, uint32_t recordCount, double pixelsPerMillimetreX,
                       double pixelsPerMillimetreY, Point millimetres) {
    m_recordCount = recordCount;
    m_logical.emplace(pixelsPerMillimetreX, pixelsPerMillimetreY, millimetres);
    m_mirrorAxis = double(frame.left) + frame.right;
    m_dc.Reset(CreateCompatibleDC(nullptr));
    if (!m_dc) throw std::bad_alloc();
    // GDI intersects a clip with the surface of the device context when there was no clip before, so the
    // surface covers the picture: a one-bit bitmap of its size, where that is not too large to hold.
    const int64_t surfaceWidth = std::max<int64_t>(frame.right, 1);
    const int64_t surfaceHeight = std::max<int64_t>(frame.bottom, 1);
    if (surfaceWidth <= kMaxSurfaceSide && surfaceHeight <= kMaxSurfaceSide &&
        surfaceWidth * surfaceHeight <= kMaxSurfacePixels) {
        m_surface.Reset(CreateBitmap(static_cast<int>(surfaceWidth), static_cast<int>(surfaceHeight), 1, 1, nullptr));
        if (m_surface) SelectObject(m_dc.Get(), m_surface.Get());
    }
    if (m_options.playEmfPlus) {
        EmfPlusContext context{&m_output,
                               &m_drawable,
                               m_mapping,
                               kPointsPerInch / m_mapping.pointsPerPixelX,
                               kPointsPerInch / m_mapping.pointsPerPixelY,
                               frame};
        m_emfPlus = CreateEmfPlusPlayer(context);
    }
    if (m_options.progress) m_options.progress->SetProgress(0);
    {
        const MaskedFloatExceptions masked(m_options.maskFloatExceptions);
        EnumEnhMetaFile(m_dc.Get(), metafile, &EmfConverter::OnRecord, this, &frame);
    }
    if (m_emfPlus) m_emfPlus->Finish();
    m_strips.Reset();
    SettleGdiDrawing();
    // Text held back refers to this converter.
    m_output.Flush();
}

void EmfConverter::SettleGdiDrawing() {
    m_output.Flush();
    FlushPendingImage();
    FlushMonoFills();
    // The clip of the device context is read anew for the next GDI drawing.
    m_clipChanged = true;
}

int CALLBACK EmfConverter::OnRecord(HDC, HANDLETABLE* handles, const ENHMETARECORD* record, int handleCount,
                                    LPARAM self) {
    auto* converter = reinterpret_cast<EmfConverter*>(self);
    if (!converter || !record) return 0;
    converter->Handle(handles, *record, handleCount);
    return 1;
}

void EmfConverter::ReportProgress() {
    ++m_recordIndex;
    if (!m_options.progress || m_recordCount == 0) return;
    // A header that counts too few records does not take the share past the whole.
    m_options.progress->SetProgress(std::min(100.0, 100.0 * m_recordIndex / m_recordCount));
}

void EmfConverter::Play(HANDLETABLE* handles, const ENHMETARECORD& record, int handleCount) {
    PlayEnhMetaFileRecord(m_dc.Get(), handles, &record, static_cast<UINT>(handleCount));
}

void EmfConverter::Handle(HANDLETABLE* handles, const ENHMETARECORD& record, int handleCount) {
    const ByteSpan bytes(reinterpret_cast<const uint8_t*>(&record), record.nSize);
    if (!IsWellFormed(bytes) || !ObjectIndexesFit(bytes, static_cast<uint32_t>(std::max(handleCount, 0)))) return;
    const auto type = static_cast<RecordType>(record.iType);
    if (m_strips.Feed(type, bytes)) WriteStripImage();
    if (type == RecordType::Header) m_emfPlusActive = false;
    if (type == RecordType::GdiComment && m_emfPlus) {
        if (const auto data = EmfPlusData(bytes)) {
            if (!m_emfPlusActive) SettleGdiDrawing();
            m_emfPlusActive = m_emfPlus->PlayComment(*data);
        }
    }
    // The records that EMF+ drawing stands for are neither drawn nor counted.
    if (m_emfPlusActive) return;
    ReportProgress();
    if (EndsHeldBackImage(type)) WriteHeldBackImage();
    // Text that the output holds back is written with the clip and coordinates of its record, which the end of
    // the playback takes away too.
    if (ChangesClip(type) || ChangesTransform(type) || type == RecordType::Eof) m_output.Flush();
    Translate(type, bytes, handles, handleCount);
    m_logical->OnRecord(type, bytes);
    if (ChangesTransform(type)) UpdateTransform();
    if (ChangesClip(type)) {
        m_clipChanged = true;
        if (type != RecordType::SelectClipPath && type != RecordType::IntersectClipRect) {
            bool clipped = false;
            const std::vector<RECT> rects = ClipRectangles(clipped);
            m_currentExactClip = clipped ? FindExactClip(rects) : nullptr;
        }
    }
}

void EmfConverter::Translate(RecordType type, ByteSpan record, HANDLETABLE* handles, int handleCount) {
    const auto& header = *reinterpret_cast<const ENHMETARECORD*>(record.data());
    if (TranslatePathOrClip(type, record, handles, handleCount)) return;
    if (IsTextRecord(type)) {
        // Outside a path, GDI is not asked to draw the text: at huge sizes that alone can take gigabytes.
        // The current position that text may move is kept by DrawText.
        if (m_pathDepth != 0) {
            Play(handles, header, handleCount);
        } else {
            DrawTextRecord(type, record);
        }
        return;
    }
    if (m_pathDepth != 0 && IsPathRecord(type)) {
        PlayIntoPath(handles, header, handleCount);
        return;
    }
    if (const ShapeKind shape = ShapeOf(type); shape != ShapeKind::None) {
        DrawShape(handles, header, handleCount, shape == ShapeKind::Closed);
        return;
    }
    if (OnlyPaints(type)) {
        DrawPaintRecord(type, record, handles);
        return;
    }
    if (type == RecordType::DeleteObject) TrackPatternBrush(type, record, handles, handleCount);
    if (type == RecordType::CreateDIBPatternBrushPt) {
        NoteMonoPatternBrush(record);
        // GDI takes the colours of palette indexes from the palette selected when the brush is made; played
        // as it stands, such a record may make no brush, and the one before fills in its place.
        const Bytes resolved = PatternBrushInPaletteColors(record);
        if (!resolved.empty()) {
            Play(handles, *reinterpret_cast<const ENHMETARECORD*>(resolved.data()), handleCount);
            TrackPatternBrush(type, resolved, handles, handleCount);
            return;
        }
    }
    if (type == RecordType::SetMiterLimit) NoteMiterLimit(record);
    Play(handles, header, handleCount);
    if (type == RecordType::CreateDIBPatternBrushPt || type == RecordType::CreateMonoBrush)
        TrackPatternBrush(type, record, handles, handleCount);
    if (type == RecordType::ExtCreateFontIndirectW) NoteCreatedFont(record, handles, handleCount);
}

bool EmfConverter::TranslatePathOrClip(RecordType type, ByteSpan record, HANDLETABLE* handles, int handleCount) {
    const auto& header = *reinterpret_cast<const ENHMETARECORD*>(record.data());
    switch (type) {
        case RecordType::BeginPath:
            Play(handles, header, handleCount);
            m_pathDepth = 1;
            return true;
        case RecordType::AbortPath:
            Play(handles, header, handleCount);
            m_pathDepth = 0;
            return true;
        case RecordType::FillPath:
        case RecordType::StrokePath:
        case RecordType::StrokeAndFillPath:
            PaintDevicePath(ReadCurrentPath(), type != RecordType::StrokePath, type != RecordType::FillPath);
            // The path is painted above; the device context only lets it go, as painting it would. Asked to paint
            // it, GDI would widen it with the file's pen, which may be millions of units wide.
            AbortPath(m_dc.Get());
            m_pathDepth = 0;
            return true;
        case RecordType::SelectClipPath: {
            const auto mode = reinterpret_cast<const EMRSELECTCLIPPATH*>(record.data())->iMode;
            DevicePath path = ReadCurrentPath();
            m_clipBeforeRecord = HasClip();
            Play(handles, header, handleCount);
            m_pathDepth = 0;
            NoteExactClip(std::move(path), mode, CurrentFillRule());
            return true;
        }
        case RecordType::IntersectClipRect: {
            const RECTL& box = reinterpret_cast<const EMRINTERSECTCLIPRECT*>(record.data())->rclClip;
            const RECT rect{box.left, box.top, box.right, box.bottom};
            DevicePath path = DevicePathOfRectangles({&rect, 1});
            m_clipBeforeRecord = HasClip();
            Play(handles, header, handleCount);
            NoteExactClip(std::move(path), RGN_AND, Content::FillRule::NonZero);
            return true;
        }
        default: return false;
    }
}

void EmfConverter::DrawTextRecord(RecordType type, ByteSpan record) {
    POINT position{};
    GetCurrentPositionEx(m_dc.Get(), &position);
    if (type == RecordType::SmallTextOut) {
        DrawSmallTextOut(record, position);
    } else if (type == RecordType::ExtTextOutA || type == RecordType::ExtTextOutW) {
        DrawExtTextOut(type, record, offsetof(EMREXTTEXTOUTW, emrtext), position);
    } else {
        const auto count = static_cast<uint32_t>(reinterpret_cast<const EMRPOLYTEXTOUTW*>(record.data())->cStrings);
        for (uint32_t i = 0; i < count; ++i)
            DrawExtTextOut(type, record, offsetof(EMRPOLYTEXTOUTW, aemrtext) + size_t{i} * sizeof(EMRTEXT), position);
    }
}

void EmfConverter::DrawPaintRecord(RecordType type, ByteSpan record, HANDLETABLE* handles) {
    switch (type) {
        case RecordType::GradientFill: DrawGradient(record); break;
        case RecordType::FillRgn:
        case RecordType::FrameRgn:
        case RecordType::InvertRgn:
        case RecordType::PaintRgn: PaintRegionRecord(type, record, handles); break;
        case RecordType::SetPixelV: {
            // A line one logical unit long and as wide, to the right of the pixel, in the pixel's colour: the pen
            // and the mix mode are not GDI's for a pixel, so neither leaves it out.
            const auto* pixel = reinterpret_cast<const EMRSETPIXELV*>(record.data());
            const double x = pixel->ptlPixel.x, y = pixel->ptlPixel.y;
            const Point start = LogicalToPage(x, y);
            const Point end = LogicalToPage(x + 1, y);
            const ClippedDrawing drawing(*this);
            m_output.SaveState();
            m_output.SetLineWidth(std::abs(end.x - start.x));
            SetStrokeColor(pixel->crColor);
            m_output.MoveTo(start.x, start.y);
            m_output.LineTo(end.x, end.y);
            m_output.Stroke();
            m_output.RestoreState();
            break;
        }
        default: DrawBlit(type, record); break;
    }
}

void EmfConverter::UpdateTransform() {
    HDC dc = m_dc.Get();
    XFORM world{1, 0, 0, 1, 0, 0};
    GetWorldTransform(dc, &world);
    POINT windowOrg{}, viewportOrg{};
    SIZE windowExt{1, 1}, viewportExt{1, 1};
    GetWindowOrgEx(dc, &windowOrg);
    GetViewportOrgEx(dc, &viewportOrg);
    GetWindowExtEx(dc, &windowExt);
    GetViewportExtEx(dc, &viewportExt);
    if (windowExt.cx == 0 || windowExt.cy == 0) return;
    const Matrix toPage{world.eM11, world.eM12, world.eM21, world.eM22, world.eDx, world.eDy};
    const Matrix toDevice = Matrix::Translation(-windowOrg.x, -windowOrg.y) *
                            Matrix::Scaling(static_cast<double>(viewportExt.cx) / windowExt.cx,
                                            static_cast<double>(viewportExt.cy) / windowExt.cy) *
                            Matrix::Translation(viewportOrg.x, viewportOrg.y);
    const Matrix played = toPage * toDevice;
    m_toDevice = m_logical->LogicalToDevice();
    // A right-to-left layout mirrors the picture, text aside, about the middle of its frame.
    m_mirrored = (GetLayout(dc) & LAYOUT_RTL) != 0;
    if (m_mirrored) m_toDevice = m_toDevice * Mirror();
    const std::optional<Matrix> back = played.Inverted();
    m_pathCorrection = back ? *back * m_toDevice : Matrix{};
}

double EmfConverter::LogicalScale() const {
    return std::sqrt(std::abs(m_toDevice.Determinant()));
}

}  // namespace PDF::Emf

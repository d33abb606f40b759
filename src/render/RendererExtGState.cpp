// The gs operator, form XObjects, transparency groups and soft masks of the GDI+ renderer.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "content/functions/Function.h"
#include "objects/Array.h"
#include "objects/Scalars.h"
#include "objects/StreamObject.h"
#include "platform/LockedBits.h"
#include "render/DeviceTransform.h"
#include "render/EMFGraphics.h"
#include "render/ExtGStateEntries.h"
#include "render/MaskBackdrop.h"

namespace PDF::Content {
namespace {

using DOM::Tools::Argb;

uint32_t ScaleAlpha(uint32_t groupAlpha, double factor) {
    // Out of range factors are clamped: taking the low bits would make 1.5 nearly transparent.
    return static_cast<uint32_t>(groupAlpha * DOM::Tools::ClampToUnit(factor));
}

/// The mask's value at each pixel of `mask`, the bitmap its group was drawn on: its luminosity or its alpha, through
/// the transfer function, one byte a pixel. Empty where the bitmap cannot be read. Throws std::bad_alloc.
std::vector<uint8_t> ReadCoverage(Gdiplus::Bitmap& mask, bool luminosity, const DOM::Tools::IFunction* transfer) {
    const auto width = static_cast<INT>(mask.GetWidth());
    const auto height = static_cast<INT>(mask.GetHeight());
    const Win::LockedBits bits(mask, {0, 0, width, height}, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
    if (!bits) return {};
    // The transfer function is sampled once for each of the 256 levels.
    const std::array<uint8_t, 256> levels = MaskLevels(transfer);
    std::vector<uint8_t> coverage(size_t{mask.GetWidth()} * mask.GetHeight());
    uint8_t* value = coverage.data();
    for (uint32_t y = 0; y < static_cast<uint32_t>(height); ++y) {
        const auto* const row = reinterpret_cast<const Argb*>(bits.Row(y).data());
        for (size_t x = 0; x < static_cast<size_t>(width); ++x)
            *value++ = levels[luminosity ? Luminosity(row[x]) : DOM::Tools::AlphaOf(row[x])];
    }
    return coverage;
}

/// Multiplies the alpha of each pixel of `content` by the mask's coverage there; leaves `content` as it is where the
/// coverage is not of its size (the mask could not be read) or its pixels cannot be written.
void ApplyCoverage(std::span<const uint8_t> coverage, Gdiplus::Bitmap& content) {
    const auto width = static_cast<INT>(content.GetWidth());
    const auto height = static_cast<INT>(content.GetHeight());
    const Win::LockedBits bits(content, {0, 0, width, height}, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite,
                               PixelFormat32bppARGB);
    if (!bits || coverage.size() != size_t{content.GetWidth()} * content.GetHeight()) return;
    const uint8_t* levels = coverage.data();
    for (uint32_t y = 0; y < static_cast<uint32_t>(height); ++y) {
        auto* const row = reinterpret_cast<Argb*>(bits.Row(y).data());
        for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
            const uint32_t alpha = DOM::Tools::AlphaOf(row[x]) * levels[x] / 255;
            row[x] = DOM::Tools::WithAlpha(row[x], static_cast<uint8_t>(alpha));
        }
        levels += width;
    }
}

/// Sets every pixel of a 32-bit ARGB bitmap to `color`, what a Graphics' Clear leaves for an opaque colour and a new
/// bitmap holds for transparent black, without the compositing that GDI+ may do pixel by pixel. False where the
/// bitmap could not be locked.
bool FillPixels(Gdiplus::Bitmap& bitmap, Argb color) {
    const auto width = static_cast<INT>(bitmap.GetWidth());
    const auto height = static_cast<INT>(bitmap.GetHeight());
    const Win::LockedBits bits(bitmap, {0, 0, width, height}, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB);
    if (!bits) return false;
    for (uint32_t y = 0; y < static_cast<uint32_t>(height); ++y) {
        const std::span<uint8_t> row = bits.Row(y);
        std::fill_n(reinterpret_cast<Argb*>(row.data()), row.size() / sizeof(Argb), color);
    }
    return true;
}

/// A bitmap of 32-bit ARGB pixels of the size, every pixel `color`: `used` where it has the size and its pixels can be
/// written directly (GDI+'s Clear would composite a colour that is not opaque onto what it holds), else a new one. Null
/// where none could be made.
std::unique_ptr<Gdiplus::Bitmap> MakeFilledBitmap(INT width, INT height, Argb color,
                                                  std::unique_ptr<Gdiplus::Bitmap> used = nullptr) {
    if (used && static_cast<INT>(used->GetWidth()) == width && static_cast<INT>(used->GetHeight()) == height &&
        FillPixels(*used, color))
        return used;
    used.reset();
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    // A new bitmap is transparent black.
    if (color != 0 && !FillPixels(*bitmap, color)) Gdiplus::Graphics(bitmap.get()).Clear(ToGdiPlusColor(color));
    return bitmap;
}

}  // namespace

void EMFGraphics::SetExtGState(std::string_view name) {
    const CPDFDictionary* const parameters = m_named.extGStates ? m_named.extGStates->GetDictionary(name) : nullptr;
    if (!parameters) return;
    if (const std::optional<double> alpha = GetNumberEntry(*parameters, "CA")) {
        m_state.strokeAlpha = ScaleAlpha(m_state.strokeGroupAlpha, *alpha);
        if (m_state.strokePatternBrush) {
            m_state.strokePatternBrush =
                GetPatternBrush(m_state.strokePatternName, m_state.strokeAlpha, m_state.strokeComponents,
                                m_state.strokeSpace ? m_state.strokeSpace->GetBase() : nullptr);
        }
    }
    if (const std::optional<double> alpha = GetNumberEntry(*parameters, "ca")) {
        m_state.fillAlpha = ScaleAlpha(m_state.fillGroupAlpha, *alpha);
        if (m_state.fillPatternBrush) {
            m_state.fillPatternBrush =
                GetPatternBrush(m_state.fillPatternName, m_state.fillAlpha, m_state.fillComponents,
                                m_state.fillSpace ? m_state.fillSpace->GetBase() : nullptr);
        }
    }
    if (parameters->HasKey("SMask")) {
        m_state.softMask = parameters->GetDictionary("SMask");
        m_state.softMaskTransform = m_graphics ? GetDeviceTransform(*m_graphics) : m_state.ctm;
    }
    if (const std::optional<double> width = GetNumberEntry(*parameters, "LW")) SetLineWidth(*width);
    if (const std::optional<double> cap = GetNumberEntry(*parameters, "LC")) SetLineCap(static_cast<int32_t>(*cap));
    if (const std::optional<double> join = GetNumberEntry(*parameters, "LJ")) SetLineJoin(static_cast<int32_t>(*join));
    if (const std::optional<double> limit = GetNumberEntry(*parameters, "ML")) SetMiterLimit(*limit);
    if (const CPDFName* const mode = parameters->GetName("BM")) {
        m_state.blendMode = mode->GetValue();
    } else if (const CPDFArray* const modes = parameters->GetArray("BM")) {
        for (size_t i = 0; i < modes->GetCount(); ++i) {
            if (const CPDFName* const first = modes->GetName(i)) {
                m_state.blendMode = first->GetValue();
                break;
            }
        }
    }
    if (const CPDFName* const intent = parameters->GetName("RI")) SetRenderingIntent(intent->GetValue());
    if (m_deviceReadable && m_graphics) {
        if (const CPDFBoolean* const overprint = parameters->GetBoolean("OP")) {
            m_state.strokeOverprint = m_state.fillOverprint = overprint->GetValue();
        }
        if (const CPDFBoolean* const overprint = parameters->GetBoolean("op"))
            m_state.fillOverprint = overprint->GetValue();
        if (const std::optional<double> mode = GetNumberEntry(*parameters, "OPM"))
            m_state.overprintMode = static_cast<int>(*mode);
    }
    if (const CPDFArray* const dash = parameters->GetArray("D")) SetDash(ReadDashEntry(*dash));
    if (const CPDFArray* const font = parameters->GetArray("Font")) {
        CPDFFont* const object = As<CPDFFont>(font->Get(0));
        const CPDFNumber* const size = font->GetNumber(1);
        if (object && size) {
            m_state.font = object;
            m_state.fontSize = size->GetValue();
        }
    }
}

void EMFGraphics::DrawForm(CPDFStream& form) {
    if (!m_target || !m_context->TakeExpansion()) return;
    SaveState();
    const CPDFDictionary* const group = form.GetDictionary().GetDictionary("Group");
    const bool transparency = group && group->GetNameOr("S") == "Transparency";
    PaintWithSoftMask([&] {
        if (transparency) {
            EMFGraphicsState inside = m_state;
            inside.strokeGroupAlpha = inside.strokeAlpha;
            inside.fillGroupAlpha = inside.fillAlpha;
            RenderStream(*m_target, form, m_resources, &inside, m_options, *m_context);
        } else {
            RenderStream(*m_target, form, m_resources, &m_state, m_options, *m_context);
        }
    });
    RestoreState();
}

void EMFGraphics::PaintWithSoftMask(const std::function<void()>& paint) {
    if (!m_state.softMask || !m_target) return paint();
    CPDFDictionary& softMask = *m_state.softMask;
    CPDFStream* const group = softMask.GetStream("G");
    if (!group || !group->GetDictionary().HasKey("BBox")) return;

    // The mask group is drawn in the space where the soft mask was set.
    const Matrix maskDevice = group->GetDictionary().GetMatrix() * m_state.softMaskTransform;
    const Rect groupBounds = maskDevice.Apply(group->GetDictionary().GetBBox().Normalized());
    const Gdiplus::Rect clip = *GetClipBounds(true);
    const Rect clipBounds{double(clip.X), double(clip.Y), double(clip.X) + clip.Width, double(clip.Y) + clip.Height};
    const bool luminosity = softMask.GetNameOr("S") == "Luminosity";
    CPDFObject* const transfer = softMask.Get("TR");
    const DOM::Tools::FunctionPtr function = As<CPDFName>(transfer) ? nullptr : DOM::Tools::CreateFunction(transfer);
    const Argb backdrop = luminosity ? GetMaskBackdrop(softMask, *group) : DOM::Tools::kOpaqueBlack;
    // Outside its box a luminosity group leaves its backdrop, which may let the paint show there too.
    const bool showsOutside = luminosity && MaskLevels(function.get())[Luminosity(backdrop)] > 0;
    const Rect visible = showsOutside ? clipBounds : groupBounds.Intersected(clipBounds);
    const auto x = static_cast<INT>(std::floor(visible.left));
    const auto y = static_cast<INT>(std::floor(visible.bottom));
    const auto width = static_cast<INT>(std::ceil(visible.right)) - x;
    const auto height = static_cast<INT>(std::ceil(visible.top)) - y;
    if (visible.IsEmpty() || width < 1 || height < 1) return;

    // The group's bitmap is read into one byte a pixel and then cleared to take what is painted: a paint holds one
    // bitmap of the area at a time, where it held two.
    std::unique_ptr<Gdiplus::Bitmap> maskBitmap = MakeFilledBitmap(width, height, luminosity ? backdrop : Argb{0});
    if (!maskBitmap) return;
    {
        Gdiplus::Graphics maskGraphics(maskBitmap.get());
        maskGraphics.SetPageUnit(Gdiplus::UnitPixel);
        const Gdiplus::Matrix transform = Win::ToGdiPlus(m_state.softMaskTransform * Matrix::Translation(-x, -y));
        maskGraphics.SetTransform(&transform);
        maskGraphics.SetSmoothingMode(m_target->GetSmoothingMode());
        if (m_context->TakeExpansion()) RenderStream(maskGraphics, *group, m_resources, nullptr, m_options, *m_context);
    }
    std::vector<uint8_t> coverage;
    try {
        coverage = ReadCoverage(*maskBitmap, luminosity, function.get());
    } catch (const std::bad_alloc&) {
        return;
    }
    const std::unique_ptr<Gdiplus::Bitmap> contentBitmap = MakeFilledBitmap(width, height, 0, std::move(maskBitmap));
    if (!contentBitmap) return;
    {
        // What is painted goes into the bitmap, without the mask, which applies to the whole of it.
        const std::unique_ptr<Gdiplus::Graphics> contentGraphics =
            CreateMatchingGraphics(*contentBitmap, *m_target, {x, y});
        Gdiplus::Graphics* const target = m_target;
        CPDFDictionary* const mask = std::exchange(m_state.softMask, nullptr);
        // Another target is another clip, whatever its address.
        ++m_context->clipChanges;
        m_target = contentGraphics.get();
        paint();
        m_target = target;
        ++m_context->clipChanges;
        m_state.softMask = mask;
    }
    ApplyCoverage(coverage, *contentBitmap);
    DrawAtDevicePixels(*m_target, *contentBitmap, {x, y, width, height});
}

}  // namespace PDF::Content

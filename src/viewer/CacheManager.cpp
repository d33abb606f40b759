/*
 * Keeps a rendered image of each page drawn through it, as a bitmap or as a GDI+ metafile, within
 * a budget taken from physical memory. DrawCachedPage tries the cache first and draws the page
 * directly when that yields nothing. On the cached path an entry is looked up or built, stamped
 * with a use clock and drawn, and then the least recently used one may be evicted. The store is
 * created on first need and copies the settings at that moment, which is why a changed setting
 * clears the cache.
 */
#include "viewer/CacheManager.h"

#include <cmath>
#include <limits>

#include "base/BoxMeans.h"
#include "base/WorkTally.h"
#include "viewer/DocumentManager.h"
#include "viewer/MemImage.h"

namespace MV_PDF_LIB::QuickViewer {
namespace {

constexpr uint64_t kBytesPerPixel = 4;
constexpr uint32_t kPercentWhole = 100;
/// Where GDI+ does not smooth edges, a page is drawn this many times larger and scaled down, so that thin stems
/// and the edges of letters keep their share of each pixel; within the pixels below, which cost 3 bytes each.
constexpr int kLargestSupersampling = 3;
static_assert(kLargestSupersampling <= PDF::BoxMeans::kLargestFactor,
              "the averaging takes every factor the cache uses");
constexpr double kLargestSupersampledPixels = 12e6;

/// Pixels, never negative, from a product that a file's page size and a zoom can make as large as they like.
uint32_t PixelsOf(double length) {
    // The negated test also catches NaN, which compares false with everything.
    if (!(length > 0)) return 0;
    // Converting a double that is out of range is undefined, and the signed limit keeps later
    // casts to INT from turning negative.
    if (length >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<uint32_t>(length);
}

/// Bytes of a bitmap, saturated rather than wrapped in 32 bits.
uint32_t BitmapBytes(uint64_t width, uint64_t height) {
    // Sizes from PixelsOf stay below 2^31, so the product with 4 bytes per pixel stays below 2^64
    // and cannot wrap before the comparison.
    const uint64_t bytes = width * height * kBytesPerPixel;
    return bytes > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                        : static_cast<uint32_t>(bytes);
}

uint64_t PhysicalMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    // A failed query counts as no memory, which makes the budget 0.
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

}  // namespace

// For example, 10 percent of 8 GiB gives 858993459 bytes, while 10 percent of 64 GiB exceeds 32
// bits and becomes 4294967295.
uint32_t CacheBudget(uint64_t physicalBytes, int percent) {
    if (percent <= 0) return 0;
    // Divided first where the product would not fit: the share of a huge memory still saturates.
    const uint64_t share = physicalBytes <= std::numeric_limits<uint64_t>::max() / static_cast<uint64_t>(percent)
                               ? physicalBytes * static_cast<uint64_t>(percent) / kPercentWhole
                               : physicalBytes / kPercentWhole * static_cast<uint64_t>(percent);
    return share > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                        : static_cast<uint32_t>(share);
}

CCacheManager::~CCacheManager() = default;

void CCacheManager::SetEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled) Clear();
}

void CCacheManager::SetUseBitmaps(bool use) {
    if (use == m_useBitmaps) return;
    m_useBitmaps = use;
    Clear();
}

void CCacheManager::SetMemoryPercent(int percent) {
    if (percent == m_percent) return;
    m_percent = percent;
    Clear();
}

CCacheManager::Store& CCacheManager::GetStore() {
    if (!m_store) {
        m_store = std::make_unique<Store>();
        m_store->useBitmaps = m_useBitmaps;
        m_store->budget = CacheBudget(PhysicalMemory(), m_percent);
    }
    return *m_store;
}

uint64_t CCacheManager::GetTotalBytes() const {
    return m_store ? m_store->total : 0;
}

size_t CCacheManager::GetEntryCount() const {
    return m_store ? m_store->entries.size() : 0;
}

void CCacheManager::Render(unsigned page, Gdiplus::Graphics& graphics, int rotation, uint32_t flags, double zoom) {
    const PDF::WorkTally::Scope drawing(PDF::WorkTally::Work::PageDrawing);
    m_documents->DrawPage(page, graphics, {0, 0}, rotation, 0, flags, zoom);
}

std::unique_ptr<Gdiplus::Bitmap> CCacheManager::RenderSmoothed(unsigned page, int rotation, uint32_t flags, double zoom,
                                                               uint32_t width, uint32_t height) {
    if (Win::SmoothsPathEdges()) return nullptr;
    const double pixels = static_cast<double>(width) * height;
    int factor = kLargestSupersampling;
    while (factor > 1 && pixels * factor * factor > kLargestSupersampledPixels)
        --factor;
    if (factor == 1) return nullptr;
    Gdiplus::Bitmap drawing(static_cast<INT>(width) * factor, static_cast<INT>(height) * factor, PixelFormat24bppRGB);
    // Of the format that a bitmap of the screen's pixels comes out of GDI+ in, which it lays on the screen as it is.
    auto picture =
        std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(width), static_cast<INT>(height), PixelFormat32bppRGB);
    // GDI+ constructors report failure, such as a lack of memory, through the status and not by an
    // exception.
    if (drawing.GetLastStatus() != Gdiplus::Ok || picture->GetLastStatus() != Gdiplus::Ok) return nullptr;
    // Through its bytes: some GDI+ clears a bitmap one pixel at a time, as it fills a path.
    if (!Win::PaintOpaque(drawing, Gdiplus::Color(OpaqueArgb(ColorRefOf(m_documents->GetPageColor()))))) {
        return nullptr;
    }
    {
        // The inner scope ends the Graphics before the pixels of its bitmap are read for
        // averaging.
        Gdiplus::Graphics graphics(&drawing);
        Render(page, graphics, rotation, flags, zoom * factor);
    }
    if (!Win::DownsampleByBoxes(drawing, *picture, factor)) return nullptr;
    return picture;
}

// Plays the recording, stretched to the whole bitmap, when there is one, and otherwise draws the
// page afresh. Null means that no drawing surface could be prepared.
std::unique_ptr<Gdiplus::Bitmap> CCacheManager::RenderOnScreenBitmap(unsigned page, int rotation, uint32_t flags,
                                                                     double zoom, uint32_t width, uint32_t height,
                                                                     Gdiplus::Image* recording) {
    CMemImage memory;
    Gdiplus::Graphics* target =
        memory.Prepare(static_cast<int>(width), static_cast<int>(height), ColorRefOf(m_documents->GetPageColor()));
    if (!target) return nullptr;
    if (recording)
        target->DrawImage(recording, 0, 0, static_cast<INT>(width), static_cast<INT>(height));
    else
        Render(page, *target, rotation, flags, zoom);
    return memory.GetBitmap();
}

void CCacheManager::DrawCachedPage(unsigned page, Gdiplus::Graphics& graphics, bool allowBuild, double x, double y,
                                   double zoom, int rotation, uint32_t drawingFlags) {
    if (!m_documents) return;
    if (m_enabled && DrawFromCache(page, graphics, rotation, drawingFlags, allowBuild, x, y, zoom)) return;
    m_documents->DrawPage(page, graphics, {x, y}, rotation, 0, drawingFlags, zoom);
}

void CCacheManager::DropPage(unsigned page) {
    if (!m_store) return;
    const auto found = m_store->entries.find(page);
    if (found != m_store->entries.end()) Remove(found);
}

void CCacheManager::Remove(std::map<unsigned, Entry>::iterator entry) {
    // The total saturates at 32 bits, so the entries can add up to more than it says; stopping at
    // 0 keeps the subtraction from wrapping.
    m_store->total -= entry->second.bytes < m_store->total ? entry->second.bytes : m_store->total;
    m_store->entries.erase(entry);
}

bool CCacheManager::IsReusable(const Entry& entry, double zoom, int rotation) const {
    // The rotation is part of the rendered image, so another one needs a new entry. A bitmap is
    // likewise tied to its zoom.
    if (entry.rotation != rotation) return false;
    if (entry.kind == Kind::Bitmap) return SameZoom(entry.zoom, zoom);
    return static_cast<double>(entry.unitBytes) * entry.zoom > m_store->BitmapLimit();
}

bool CCacheManager::Holds(unsigned page, double zoom, int rotation) const {
    // Asks m_store directly, since GetStore would create a store just to answer no.
    if (!m_store) return false;
    const auto found = m_store->entries.find(page);
    return found != m_store->entries.end() && IsReusable(found->second, zoom, rotation);
}

// False means that nothing was drawn and the caller has to draw the page itself.
bool CCacheManager::DrawFromCache(unsigned page, Gdiplus::Graphics& graphics, int rotation, uint32_t flags,
                                  bool allowBuild, double x, double y, double zoom) {
    Store& store = GetStore();
    Entry* entry = nullptr;
    const auto found = store.entries.find(page);
    if (found != store.entries.end()) {
        if (IsReusable(found->second, zoom, rotation)) {
            entry = &found->second;
        } else {
            // Refused before the removal, so that a call that may not build leaves the old entry
            // for a later one.
            if (!allowBuild) return false;
            Remove(found);
        }
    }
    if (!entry) {
        if (!allowBuild) return false;
        entry = Build(page, rotation, flags, zoom);
        if (!entry) return false;
    }
    {
        // Restores what the quality settings below change in the caller's Graphics.
        const Win::SavedGraphicsState saved(graphics);
        entry->lastUse = ++m_useClock;
        if (entry->kind == Kind::Bitmap) {
            // The size is given in pixels because GDI+ would otherwise scale the image by its
            // resolution.
            graphics.DrawImage(entry->image.get(), static_cast<INT>(x), static_cast<INT>(y),
                               static_cast<INT>(entry->image->GetWidth()), static_cast<INT>(entry->image->GetHeight()));
        } else {
            m_documents->ApplyQualitySettings(graphics, 0);
            // Sized from the unzoomed page and the zoom asked for now, so a recording made at
            // another zoom is stretched to fit: a width of 600 at zoom 1.5 fills 900.
            const Gdiplus::RectF target(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y),
                                        static_cast<Gdiplus::REAL>(PixelsOf(entry->width * zoom)),
                                        static_cast<Gdiplus::REAL>(PixelsOf(entry->height * zoom)));
            graphics.DrawImage(entry->image.get(), target);
        }
    }
    // Has to come after the drawing: a lone entry that exceeds the budget is itself the one
    // removed, and the pointer to it is then dead.
    Evict();
    return true;
}

// Renders the page and stores it, or returns null when it has no pixels, fits neither form or
// fails to render. A large page is recorded first, and the recording is kept if it is smaller than
// the bitmap would be.
CCacheManager::Entry* CCacheManager::Build(unsigned page, int rotation, uint32_t flags, double zoom) {
    Store& store = GetStore();
    const PageGeometry geometry = m_documents->GetPageGeometry(page);
    uint32_t width = PixelsOf(geometry.width * geometry.userUnit);
    uint32_t height = PixelsOf(geometry.height * geometry.userUnit);
    // The page's own rotation and the viewer's each swap the sides, so two quarter turns cancel
    // out: 600 x 800 becomes 800 x 600 and then 600 x 800 again.
    if (IsQuarterTurn(geometry.rotation)) std::swap(width, height);
    if (IsQuarterTurn(rotation)) std::swap(width, height);
    const uint32_t zoomedWidth = PixelsOf(width * zoom);
    const uint32_t zoomedHeight = PixelsOf(height * zoom);
    const uint32_t bytes = BitmapBytes(zoomedWidth, zoomedHeight);
    if (zoomedWidth == 0 || zoomedHeight == 0) return nullptr;
    ++m_builds;

    Entry entry;
    entry.rotation = rotation;
    entry.zoom = zoom;
    entry.width = width;
    entry.height = height;
    // Widened before multiplying, as the product of two 32-bit sides could wrap.
    entry.unitBytes = static_cast<uint64_t>(width) * height * kBytesPerPixel;

    std::unique_ptr<Gdiplus::Metafile> recording;
    if (bytes > store.BitmapLimit() || !store.useBitmaps) {
        // Such drawing is not recorded; null sends the page to direct drawing.
        if (flags & kDrawWithDirect2D) return nullptr;
        const Win::WindowDC screen(nullptr);
        recording = std::make_unique<Gdiplus::Metafile>(
            screen.Get(),
            Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(zoomedWidth), static_cast<Gdiplus::REAL>(zoomedHeight)),
            Gdiplus::MetafileFrameUnitPixel, Gdiplus::EmfTypeEmfPlusOnly);
        {
            // The recording is complete only once its Graphics is destroyed, so this scope must
            // close before the header is read for the size.
            Gdiplus::Graphics recorder(recording.get());
            recorder.SetPageUnit(Gdiplus::UnitPixel);
            Render(page, recorder, rotation, flags | kDrawIntoCache, zoom);
        }
        Gdiplus::MetafileHeader header;
        recording->GetMetafileHeader(&header);
        const uint32_t recorded = header.GetMetafileSize();
        // With bitmaps off, the recording stays whatever its size. Otherwise a page of 2000 x 3000
        // pixels, 24 million bytes as a bitmap, keeps a recording of 5 million bytes but not one
        // of 30 million.
        if (!store.useBitmaps || recorded < bytes) {
            entry.kind = Kind::Metafile;
            entry.bytes = recorded;
            entry.image = std::move(recording);
        }
    }
    // Reached without a recording for a page within the limit, or with one that turned out too
    // large. The latter is played into the bitmap, which spares a second drawing of the page and
    // passes over the smoothing.
    if (!entry.image && store.useBitmaps && bytes <= store.budget) {
        std::unique_ptr<Gdiplus::Bitmap> bitmap =
            recording ? nullptr : RenderSmoothed(page, rotation, flags, zoom, zoomedWidth, zoomedHeight);
        if (!bitmap)
            bitmap = RenderOnScreenBitmap(page, rotation, flags, zoom, zoomedWidth, zoomedHeight, recording.get());
        recording.reset();
        if (!bitmap) return nullptr;
        entry.kind = Kind::Bitmap;
        entry.bytes = bytes;
        entry.image = std::move(bitmap);
    }
    if (!entry.image) return nullptr;
    // Added in 64 bits and then saturated. DrawFromCache has already removed an earlier entry of
    // this page, so its bytes are not counted twice.
    const uint64_t total = static_cast<uint64_t>(store.total) + entry.bytes;
    store.total = total > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                               : static_cast<uint32_t>(total);
    // Map elements do not move when others come or go, so the pointer holds until this entry is
    // removed.
    return &(store.entries[page] = std::move(entry));
}

// Removes at most one entry per call, the one with the lowest use stamp. The page just drawn has
// the highest, so it goes only when it is alone.
void CCacheManager::Evict() {
    Store& store = GetStore();
    if (store.total <= store.budget || store.entries.empty()) return;
    auto oldest = store.entries.begin();
    for (auto entry = store.entries.begin(); entry != store.entries.end(); ++entry)
        if (entry->second.lastUse < oldest->second.lastUse) oldest = entry;
    Remove(oldest);
}

}  // namespace MV_PDF_LIB::QuickViewer

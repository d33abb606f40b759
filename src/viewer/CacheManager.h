#pragma once

#include <mvpdf/viewer/Cache.h>

#include <cstdint>
#include <map>
#include <memory>

#include "platform/GdiPlus.h"

namespace MV_PDF_LIB::QuickViewer {

class CDocumentManager;

/// Memory that the cache may use: the share of physical memory, in bytes that fit the 32-bit product.
uint32_t CacheBudget(uint64_t physicalBytes, int percent);

/// The images of recently drawn pages: per page a bitmap at the zoom it was drawn for, or an EMF+ recording
/// where a bitmap would be large, within a budget of physical memory; the least recently used goes first.
class CCacheManager final : public ICacheManager {
public:
    explicit CCacheManager(CDocumentManager* documents) : m_documents(documents) {}
    ~CCacheManager();

    bool IsEnabled() override { return m_enabled; }
    void SetEnabled(bool enabled) override;
    bool GetUseBitmaps() override { return m_useBitmaps; }
    void SetUseBitmaps(bool use) override;
    int GetMemoryPercent() override { return m_percent; }
    void SetMemoryPercent(int percent) override;
    void Clear() override { m_store.reset(); }

    /// Draws the page with its top-left corner at (x, y) at `zoom` (the layout's zoom times the pixel factor),
    /// from the cache when it can and directly otherwise. Without `allowBuild` nothing new is cached.
    void DrawCachedPage(unsigned page, Gdiplus::Graphics& graphics, bool allowBuild, double x, double y, double zoom,
                        int rotation, uint32_t drawingFlags);
    void DropPage(unsigned page);
    /// Whether the page is held at the zoom and rotation, to be drawn without drawing the page itself.
    bool Holds(unsigned page, double zoom, int rotation) const;

    /// The bytes held, and how many pages.
    uint64_t GetTotalBytes() const;
    size_t GetEntryCount() const;
    /// How many times a page was drawn into the cache.
    uint64_t GetBuildCount() const { return m_builds; }

private:
    enum class Kind { Metafile = 1, Bitmap = 2 };
    struct Entry {
        Kind kind = Kind::Bitmap;
        int rotation = 0;
        double zoom = 0;
        uint32_t bytes = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        uint64_t unitBytes = 0;
        /// Later uses have larger numbers: a clock of draws, finer than any time of day.
        uint64_t lastUse = 0;
        std::unique_ptr<Gdiplus::Image> image;
    };
    struct Store {
        std::map<unsigned, Entry> entries;
        bool useBitmaps = true;
        uint32_t total = 0;
        uint32_t budget = 0;
        uint32_t BitmapLimit() const { return useBitmaps ? budget / 5 : 0; }
    };

    bool IsReusable(const Entry& entry, double zoom, int rotation) const;
    bool DrawFromCache(unsigned page, Gdiplus::Graphics& graphics, int rotation, uint32_t flags, bool allowBuild,
                       double x, double y, double zoom);
    Entry* Build(unsigned page, int rotation, uint32_t flags, double zoom);
    void Render(unsigned page, Gdiplus::Graphics& graphics, int rotation, uint32_t flags, double zoom);
    /// The page drawn larger and averaged down to a bitmap of width by height, where GDI+ draws without smoothing;
    /// null where it smooths, the page is too large for it, or a bitmap cannot be made.
    std::unique_ptr<Gdiplus::Bitmap> RenderSmoothed(unsigned page, int rotation, uint32_t flags, double zoom,
                                                    uint32_t width, uint32_t height);
    /// The page, or `recording` of it where there is one, drawn on a bitmap compatible with the screen of width by
    /// height; null when one cannot be made.
    std::unique_ptr<Gdiplus::Bitmap> RenderOnScreenBitmap(unsigned page, int rotation, uint32_t flags, double zoom,
                                                          uint32_t width, uint32_t height, Gdiplus::Image* recording);
    void Remove(std::map<unsigned, Entry>::iterator entry);
    void Evict();
    Store& GetStore();

    CDocumentManager* m_documents;
    bool m_enabled = true;
    bool m_useBitmaps = true;
    int m_percent = 4;
    std::unique_ptr<Store> m_store;
    uint64_t m_useClock = 0;
    uint64_t m_builds = 0;
};

}  // namespace MV_PDF_LIB::QuickViewer

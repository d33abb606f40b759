#pragma once

namespace MV_PDF_LIB::QuickViewer {

/// The images of recently drawn pages, kept within a share of the machine's physical memory. Each page is
/// kept as a bitmap at the zoom it was drawn for or, when that would be large, as a recorded metafile.
struct ICacheManager {
    /// Whether pages are kept once drawn.
    virtual bool IsEnabled() = 0;
    /// False also empties the cache.
    virtual void SetEnabled(bool enabled) = 0;
    /// Whether pages may be kept as bitmaps (on); off keeps each as a recorded metafile.
    virtual bool GetUseBitmaps() = 0;
    /// A change empties the cache.
    virtual void SetUseBitmaps(bool use) = 0;
    /// The budget, in percent of physical memory (4).
    virtual int GetMemoryPercent() = 0;
    /// A change empties the cache.
    virtual void SetMemoryPercent(int percent) = 0;
    /// Forgets every kept page.
    virtual void Clear() = 0;

protected:
    ~ICacheManager() = default;
};

}  // namespace MV_PDF_LIB::QuickViewer

#pragma once

#include <mvpdf/viewer/Print.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/GdiPlus.h"

namespace MV_PDF_LIB::QuickViewer {

class CLayoutManager;

/// A blank page of the page list: the back of the last front sheet in manual duplex.
inline constexpr int32_t kBlankPage = -1;

/// The pages that a range text lists in a document of `pageCount` pages, and the text in its normal form.
struct PageRangeList {
    std::vector<int32_t> pages;
    std::wstring normalized;
};
PageRangeList ParsePageRange(std::wstring_view range, unsigned pageCount);

/// The order of printing: page modes, reversal and manual duplex applied to the listed pages.
std::vector<int32_t> ArrangePages(std::vector<int32_t> pages, int pageMode, bool reverse);

/// A paper of the printer, in tenths of a millimetre.
struct Paper {
    int16_t id = 0;
    int16_t width = 0;
    int16_t height = 0;
    int16_t orientation = DMORIENT_PORTRAIT;

    friend bool operator==(const Paper&, const Paper&) = default;
};

/// The paper for a page of `width` by `height` tenths of a millimetre: the default when it fits, else the first
/// of the printer's papers that does (either way round), else a custom size when the printer takes one.
Paper ChoosePaper(const Paper& defaultPaper, const std::vector<Paper>& papers, int width, int height);

class CPrintManager final : public IPrintManager {
public:
    explicit CPrintManager(CLayoutManager* layout) : m_layout(layout) {}
    ~CPrintManager();

    void SetUsePageRange(bool use) override;
    bool GetUsePageRange() override { return m_usePageRange; }
    void SetPageMode(int mode) override;
    int GetPageMode() override { return m_pageMode; }
    void SetPageRange(const wchar_t* range) override;
    const wchar_t* GetPageRange() override { return m_pageRange.c_str(); }
    void SetReverse(bool reverse) override;
    bool GetReverse() override { return m_reverse; }
    void SetAutoRotate(bool on) override { m_autoRotate = on; }
    bool GetAutoRotate() override { return m_autoRotate; }
    void SetCenter(bool on) override { m_center = on; }
    bool GetCenter() override { return m_center; }
    void SetAutoPaper(bool on) override;
    bool GetAutoPaper() override { return m_autoPaper; }
    void SetIgnoreMargins(bool on) override { m_ignoreMargins = on; }
    bool GetIgnoreMargins() override { return m_ignoreMargins; }
    void SetPrintAsImage(bool on) override { m_printAsImage = on; }
    bool GetPrintAsImage() override { return m_printAsImage; }
    void SetIntensity(int percent) override { m_intensity = percent > 99 ? 100 : percent; }
    int GetIntensity() override { return m_intensity; }
    void SetAnnotationMask(unsigned mask) override { m_annotationMask = mask; }
    unsigned GetAnnotationMask() override { return m_annotationMask; }
    void SetScaleMode(int mode) override { m_scaleMode = mode; }
    int GetScaleMode() override { return m_scaleMode; }
    void SetNUp(bool on) override { m_nUp = on; }
    bool GetNUp() override { return m_nUp; }
    int SetNUpRows(int rows) override;
    int GetNUpRows() override { return m_rows; }
    int SetNUpColumns(int columns) override;
    int GetNUpColumns() override { return m_columns; }
    void SetNUpOrder(int order) override { m_order = order; }
    int GetNUpOrder() override { return m_order; }
    void SetNUpBorders(bool on) override { m_borders = on; }
    bool GetNUpBorders() override { return m_borders; }
    void SetupPrinter(const wchar_t* deviceName, const _devicemodeW* deviceMode) override;
    int Print(const wchar_t* documentName, IPrintCallback* callback) override;
    Gdiplus::Bitmap* PrintPreview(unsigned sheet, int maxWidth, int maxHeight, double* scaleOut, uint32_t paperColor,
                                  uint32_t pageColor) override;
    unsigned GetSheetCount() override;

    /// The pages in printing order, kBlankPage for a blank.
    const std::vector<int32_t>& GetPageList() const { return m_pages; }

private:
    struct Area {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    void RebuildPageList();
    void ReadPapers();
    HDC CreatePrinterDC();
    bool IsPermitted() const;
    bool IsPostScript(HDC dc) const;
    /// The sheet's paper and its printable area, in points.
    Area PrepareSheet(unsigned sheet, Paper& paper) const;
    /// The page's size in points, turned as the page turns.
    void PageSize(int32_t page, int& width, int& height) const;
    void DrawSheet(unsigned sheet, Gdiplus::Graphics& graphics, const Area& area, Gdiplus::Brush* pageBrush,
                   double* scaleOut, bool postScript);
    /// Draws the sheet into a picture at the printer's resolution and prints the picture at `target`; false when
    /// no picture of that size can be made or printed.
    bool PrintSheetAsImage(unsigned sheet, Gdiplus::Graphics& printer, const Area& area, const Area& target);
    void PutPaper(const Paper& paper);
    DEVMODEW* Mode() { return reinterpret_cast<DEVMODEW*>(m_deviceMode.data()); }

    CLayoutManager* m_layout;
    std::wstring m_deviceName;
    std::vector<uint8_t> m_deviceMode;
    std::vector<Paper> m_papers;
    unsigned m_leftOffset = 0;
    unsigned m_topOffset = 0;
    unsigned m_rightMargin = 0;
    unsigned m_bottomMargin = 0;
    Paper m_defaultPaper;
    std::vector<int32_t> m_pages;

    bool m_usePageRange = false;
    int m_pageMode = kPrintAllPages;
    std::wstring m_pageRange;
    bool m_reverse = false;
    bool m_autoRotate = true;
    bool m_center = true;
    bool m_autoPaper = false;
    bool m_ignoreMargins = false;
    bool m_printAsImage = false;
    int m_intensity = 100;
    unsigned m_annotationMask = 0x0FFFFFFF;
    int m_scaleMode = kPrintShrinkToCell;
    bool m_nUp = false;
    int m_rows = 2;
    int m_columns = 2;
    int m_order = kGridRowsLeftToRight;
    bool m_borders = true;
};

}  // namespace MV_PDF_LIB::QuickViewer

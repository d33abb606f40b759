#pragma once

#include <mvpdf/Printer.h>

#include <memory>
#include <string>

#include "base/Geometry.h"
#include "platform/GdiPlus.h"
#include "platform/Windows.h"

namespace MV_PDF_LIB {

class CPDFDocument;

/// The printer surface of one public document: records what the host draws into a metafile and makes a page of it.
class CPDFPrinter final : public IPDFPrinter {
public:
    explicit CPDFPrinter(CPDFDocument& document) : m_document(document) {}
    ~CPDFPrinter();
    CPDFPrinter(const CPDFPrinter&) = delete;
    CPDFPrinter& operator=(const CPDFPrinter&) = delete;

    uint8_t GetDocumentOption() override;
    void SetDocumentOption(uint8_t option) override;
    const wchar_t* GetURLList() override;
    void SetURLList(const wchar_t* list) override;
    PDF_ColorSettings GetColorSettings() override;
    void SetColorSettings(PDF_ColorSettings settings) override;
    void Reset() override;
    HDC__* BeginPageOnDCEx(HDC__* dc, PDF_Rect rect) override;
    HDC__* BeginPageOnDC(HDC__* dc) override { return BeginPageOnDCEx(dc, {}); }
    HDC__* BeginPage(double width, double height) override;
    Gdiplus::Graphics* BeginPageOnGraphicsEx(Gdiplus::Graphics* graphics, PDF_Rect rect) override;
    Gdiplus::Graphics* BeginPageOnGraphics(Gdiplus::Graphics* graphics) override {
        return BeginPageOnGraphicsEx(graphics, {});
    }
    Gdiplus::Graphics* BeginPageGdiPlus(double width, double height) override;
    bool EndPage(IProgress* progress) override;
    void RefreshResources() override;

private:
    bool IsPageOpen() const { return m_recordingDC || m_metafile; }
    void RequireClosed() const;
    /// Forgets what a page left behind.
    void Discard();
    /// Where the page stands on the device, from `rect` or from the device's physical page.
    static PDF::Rect PlacePage(HDC dc, const PDF_Rect& rect);
    Gdiplus::Graphics* StartGraphicsOn(std::unique_ptr<Gdiplus::Metafile> metafile);

    CPDFDocument& m_document;
    std::wstring m_urlList;
    HDC m_recordingDC = nullptr;
    std::unique_ptr<Gdiplus::Graphics> m_graphics;
    /// Where the page stands; empty for the metafile's frame.
    PDF::Rect m_pageRect;
    std::unique_ptr<Gdiplus::Metafile> m_metafile;
};

}  // namespace MV_PDF_LIB

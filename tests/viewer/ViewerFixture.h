#pragma once

#include <gtest/gtest.h>
#include <mvpdf/engine/Pages.h>
#include <mvpdf/viewer/Window.h>

#include <memory>
#include <string>
#include <vector>

#include "document/Document.h"
#include "platform/GdiPlus.h"
#include "platform/Handles.h"
#include "platform/Window.h"
#include "support/Documents.h"
#include "viewer/CacheManager.h"
#include "viewer/InputManager.h"
#include "viewer/LayoutManager.h"
#include "viewer/WindowManager.h"

namespace Testing {

/// A document of pages of given sizes in points, each filled with its own colour, drawn y-down as documents
/// without a drawable interface are.
class SizedDocument final : public MV_PDF_LIB::QuickViewer::IDocumentG2 {
public:
    explicit SizedDocument(std::vector<MV_PDF_LIB::PDF_Size> sizes) : m_sizes(std::move(sizes)) {}

    int GetVersion() override { return MV_PDF_LIB::QuickViewer::kDocumentG2; }
    unsigned GetPageCount() override { return static_cast<unsigned>(m_sizes.size()); }
    MV_PDF_LIB::PDF_Size GetPageSize(unsigned page) override { return m_sizes.at(page); }
    void DrawPage(unsigned page, Gdiplus::Graphics* graphics) override { DrawPageEx(page, graphics, 0, 0); }
    PDFQUORVEL::IDocument* GetDocument() override { return nullptr; }
    PDFQUORVEL::IDrawableDocument* GetDrawableDocument() override { return nullptr; }
    void DrawPageEx(unsigned page, Gdiplus::Graphics* graphics, uint32_t, uint32_t flags) override {
        drawingFlags.push_back(flags);
        if (flags & MV_PDF_LIB::kDrawWithoutContent) return;
        ++draws;
        Gdiplus::SolidBrush brush(Gdiplus::Color(ColorOf(page)));
        graphics->FillRectangle(&brush, Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(m_sizes[page].width),
                                                       static_cast<Gdiplus::REAL>(m_sizes[page].height)));
    }

    /// An opaque colour of its own for each page.
    static uint32_t ColorOf(unsigned page) {
        static constexpr uint32_t kColors[] = {0xFFE00000, 0xFF00B000, 0xFF0000E0, 0xFFE0E000, 0xFF00E0E0, 0xFFE000E0};
        return kColors[page % std::size(kColors)];
    }

    int draws = 0;
    /// The flags of every call, with or without content.
    std::vector<uint32_t> drawingFlags;

private:
    std::vector<MV_PDF_LIB::PDF_Size> m_sizes;
};

/// A top-level window holding a viewer of the given client size, which is destroyed with it. Declare the documents
/// that it shows before it, so that they outlive it.
class ViewerHost {
public:
    explicit ViewerHost(int width = 400, int height = 300, unsigned flags = MV_PDF_LIB::QuickViewer::kNoScrollBars) {
        m_frame = std::make_unique<Frame>();
        const RECT area{0, 0, width + 40, height + 80};
        m_frame->Create(L"MvPdfTestFrame", 0, 0, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, area, nullptr, 0, nullptr);
        // Shown, so that what the viewer invalidates is there to be painted.
        ShowWindow(m_frame->Handle(), SW_SHOWNOACTIVATE);
        const RECT rect{0, 0, width, height};
        window = MV_PDF_LIB::QuickViewer::CWindowManager::Create(m_frame->Handle(), rect, 1, flags, nullptr);
        if (window) {
            layout = window->GetLayout();
            input = window->GetInput();
        }
    }
    ~ViewerHost() {
        if (window) window->Destroy();
    }

    /// The client area as painted now, as 0x00RRGGBB values.
    uint32_t PixelAt(int x, int y) {
        Paint();
        return PaintedPixelAt(x, y);
    }
    /// The same, from the last painting.
    uint32_t PaintedPixelAt(int x, int y) {
        const COLORREF color = GetPixel(m_memory.Get(), x, y);
        return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    }
    void Paint() {
        RECT client{};
        GetClientRect(window->Handle(), &client);
        const Win::WindowDC screen(window->Handle());
        if (!m_memory) m_memory.Reset(CreateCompatibleDC(screen.Get()));
        m_bitmap.Reset(CreateCompatibleBitmap(screen.Get(), client.right, client.bottom));
        SelectObject(m_memory.Get(), m_bitmap.Get());
        input->Paint(m_memory.Get());
    }
    /// Where a point of the page's top-left coordinates is on the screen of the client area.
    POINT DevicePoint(unsigned page, double x, double y) {
        double point[2] = {x, y};
        EXPECT_TRUE(layout->PageToDevice(page, point));
        return {static_cast<LONG>(point[0]), static_cast<LONG>(point[1])};
    }
    RECT PageRect(unsigned page) {
        RECT rect{};
        EXPECT_TRUE(layout->GetPageClientRect(page, rect));
        return rect;
    }

    MV_PDF_LIB::QuickViewer::CWindowManager* window = nullptr;
    MV_PDF_LIB::QuickViewer::CLayoutManager* layout = nullptr;
    MV_PDF_LIB::QuickViewer::CInputManager* input = nullptr;

private:
    class Frame final : public Win::Window {};

    Win::GdiPlusSession m_gdiPlus;
    std::unique_ptr<Frame> m_frame;
    Win::UniqueDC m_memory;
    Win::UniqueBitmap m_bitmap;
};

/// Two pages; the first has a link to the second in its lower left corner and a link to a local program at
/// (100, 100) to (150, 150).
inline std::string LinkedPages() {
    return PdfBuilder::OnePage()
        .Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [5 0 R 6 0 R] >>")
        .Object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>")
        .Object(5, "<< /Type /Annot /Subtype /Link /Rect [10 10 60 60] /Dest [4 0 R /XYZ 0 200 0] >>")
        .Object(6,
                "<< /Type /Annot /Subtype /Link /Rect [100 100 150 150] "
                "/A << /S /URI /URI (file:///c:/windows/system32/winver.exe) >> >>")
        .Build();
}

/// `text` shown on one page, in Helvetica at 20 points from (20, 100).
inline std::string TextPage(std::string_view text, std::string_view extraEntries = "") {
    const std::string content = "BT /F1 20 Tf 20 100 Td (" + std::string(text) + ") Tj ET";
    return PdfBuilder::OnePage(content, "/Font << /F1 5 0 R >>", extraEntries)
        .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
        .Build();
}

}  // namespace Testing

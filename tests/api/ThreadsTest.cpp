#include <gtest/gtest.h>
#include <windows.h>

#include <gdiplus.h>
#include <mvpdf/Drawing.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "api/ApiFixtures.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::BusyPage;
using Testing::LibraryDocument;

/// What one thread makes of the page: its drawing, its text, and what an edit and a save give.
struct Results {
    uint64_t pixels = 0;
    std::wstring text;
    size_t savedSize = 0;
    std::wstring savedText;
    uint32_t savedPages = 0;

    bool operator==(const Results&) const = default;
};

uint64_t Fingerprint(Gdiplus::Bitmap& bitmap) {
    const Gdiplus::Rect whole(0, 0, static_cast<INT>(bitmap.GetWidth()), static_cast<INT>(bitmap.GetHeight()));
    Gdiplus::BitmapData data{};
    if (bitmap.LockBits(&whole, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) return 0;
    uint64_t hash = 14695981039346656037u;
    for (UINT row = 0; row < data.Height; ++row) {
        const auto* line = static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(row) * data.Stride;
        for (UINT byte = 0; byte < data.Width * 4; ++byte)
            hash = (hash ^ line[byte]) * 1099511628211u;
    }
    bitmap.UnlockBits(&data);
    return hash;
}

Results Work(const std::string& file) {
    Results results;
    LibraryDocument document;
    document.Open(file);
    IPages& pages = *document->GetPages();
    Gdiplus::Bitmap bitmap(200, 200, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
        pages.DrawPage(0, &graphics, {0, 0}, 100, 0, kNoAnnotations);
    }
    results.pixels = Fingerprint(bitmap);
    results.text = pages.GetPage(0)->GetText(L" ");

    pages.GetPage(0)->SetRotation(90);
    pages.AddPage(300, 400);
    const std::string saved = document.Save();
    results.savedSize = saved.size();
    LibraryDocument reopened;
    reopened.Open(saved);
    results.savedPages = reopened->GetPages()->GetCount();
    results.savedText = reopened->GetPages()->GetPage(0)->GetText(L" ");
    return results;
}

// Documents share only what the library keeps for all of them (fonts, colour profiles, caches); eight threads, each
// with its own document, must each see what one thread alone sees.
TEST(Threads, EightThreadsWithADocumentEachGiveTheResultsOfOne) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 3;
    const Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    const std::string file = BusyPage();
    const Results alone = Work(file);
    ASSERT_NE(alone.text.find(L"Threads apart"), std::wstring::npos);
    ASSERT_EQ(alone.savedPages, 2u);

    std::vector<std::vector<Results>> seen(kThreads);
    std::vector<std::thread> threads;
    for (auto& results : seen) {
        threads.emplace_back([&file, &results] {
            try {
                for (int round = 0; round < kRounds; ++round)
                    results.push_back(Work(file));
            } catch (const IExceptionPDF& exception) {
                ADD_FAILURE() << "error " << exception.GetCode();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (size_t thread = 0; thread < seen.size(); ++thread) {
        ASSERT_EQ(seen[thread].size(), size_t{kRounds});
        for (const Results& results : seen[thread]) {
            EXPECT_EQ(results.pixels, alone.pixels) << "thread " << thread;
            EXPECT_EQ(results.text, alone.text) << "thread " << thread;
            EXPECT_EQ(results.savedSize, alone.savedSize) << "thread " << thread;
            EXPECT_EQ(results.savedText, alone.savedText) << "thread " << thread;
            EXPECT_EQ(results.savedPages, alone.savedPages) << "thread " << thread;
        }
    }
    Gdiplus::GdiplusShutdown(token);
}

}  // namespace

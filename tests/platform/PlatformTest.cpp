#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/Caret.h"
#include "platform/SystemLibrary.h"
#include "platform/Text.h"
#include "support/PdfBuilder.h"
#include "support/ScratchFolder.h"

namespace Win {
namespace {

using Testing::ScratchFolder;

TEST(Text, KeepsNulsAndSurrogatePairs) {
    const std::wstring wide(L"a\0\u00E9\U0001F600", 5);
    const std::string utf8("a\0\xC3\xA9\xF0\x9F\x98\x80", 8);
    EXPECT_EQ(ToUtf8(wide), utf8);
    EXPECT_EQ(FromUtf8(utf8), wide);
    EXPECT_EQ(ToUtf8(L""), "");
}

TEST(SystemLibrary, LooksInTheSystemFolderOnly) {
    EXPECT_NE(SystemLibrary(L"rpcrt4.dll").Find<void()>("UuidCreate"), nullptr);
    // This one lies beside the program, where a bare name would find it.
    EXPECT_FALSE(SystemLibrary(L"libwinpthread-1.dll"));
    EXPECT_TRUE(SystemLibrary::FromPath(ModuleFolder(ThisModule()) + L"libwinpthread-1.dll"));
}

// A module object that can refuse its load, as a module's own would when it cannot start.
class RefusingApplication final : public Application {
public:
    explicit RefusingApplication(bool refuse) : m_refuse(refuse) {}

protected:
    bool InitInstance() override { return Application::InitInstance() && !m_refuse; }

private:
    bool m_refuse;
};

TEST(Application, GivesItsInstanceAsThisModuleOnceStartedAndUntilDestroyed) {
    const HMODULE program = ThisModule();
    const HMODULE other = GetModuleHandleW(L"kernel32.dll");
    ASSERT_NE(other, program);
    {
        RefusingApplication application(false);
        EXPECT_EQ(ThisModule(), program);  // built, not yet started
        EXPECT_TRUE(application.Start(other));
        EXPECT_EQ(ThisModule(), other);
        application.Stop();
    }
    EXPECT_EQ(ThisModule(), program);
    EXPECT_FALSE(RefusingApplication(true).Start(other));
}

TEST(ScratchFolder, LetsOutsideToolsJudgeAFile) {
    const ScratchFolder folder;
    folder.Write("good.pdf", Testing::PdfBuilder::Pages(2).Build());
    folder.Write("bad.pdf", "not a PDF");
    EXPECT_EQ(folder.Run("qpdf --check good.pdf").exitCode, 0);
    EXPECT_NE(folder.Run("qpdf --check bad.pdf").exitCode, 0);
    EXPECT_EQ(folder.Output("pdftotext -raw -f 2 good.pdf -"), "Page 2\n\f");
}

}  // namespace
}  // namespace Win

namespace {

// A bar is handed to the system with a thickness of 0, so that it takes the system's border width.
TEST(Caret, LeavesABarsThicknessToTheSystem) {
    struct Case {
        int w;
        int h;
        Win::CaretPlacement expected;
    };
    const Case cases[] = {
        {0, 9, {10.5, 20.5, 0, 9}},
        {0, -9, {10.5, 11.5, 0, 9}},
        {7, 0, {10.5, 20.5, 7, 0}},
        {-10, 20, {0.5, 20.5, 10, 20}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.w << " by " << test.h);
        const Win::CaretPlacement placed = Win::PlaceCaret({10.5, 20.5}, test.w, test.h);
        EXPECT_EQ(placed.left, test.expected.left);
        EXPECT_EQ(placed.top, test.expected.top);
        EXPECT_EQ(placed.width, test.expected.width);
        EXPECT_EQ(placed.height, test.expected.height);
    }
}

// The caret's sizes and place are the pixels that its ends span, cut to whole ones. An upright caret takes the
// system's border width; one whose height runs upward stands over the same pixels as one that runs downward.
TEST(Caret, TakesTheWholePixelsThatItsEndsSpan) {
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const int border = GetSystemMetrics(SM_CXBORDER);
    struct Case {
        const char* name;
        PDF::Point start;
        double height;
        PDF::Matrix matrix;
        bool drawn;
        RECT expected;
    };
    const Case cases[] = {
        // Text 9.99 pixels high, whose caret starts at (10.7, 20.9).
        {"upright", {10.7, 2.09}, 1, {1, 0, 0, 9.99, 0, 0}, false, {10, 20, 10 + border, 29}},
        // The same caret mirrored: from 79.1 up to 69.1.
        {"upward", {10.7, 2.09}, 1, {1, 0, 0, -9.99, 0, 100}, false, {10, 70, 10 + border, 79}},
        // Leaning left: from (60, 10) to (50, 30).
        {"slanted", {10, 0}, 20, {1, 0, -0.5, 1, 50, 10}, true, {50, 10, 60, 30}},
    };
    HBITMAP shape = nullptr;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(Win::SetSlantedCaret(window, shape, test.start, test.height, test.matrix));
        EXPECT_EQ(shape != nullptr, test.drawn);
        GUITHREADINFO info{sizeof info};
        ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &info));
        EXPECT_EQ(info.rcCaret.left, test.expected.left);
        EXPECT_EQ(info.rcCaret.top, test.expected.top);
        EXPECT_EQ(info.rcCaret.right, test.expected.right);
        EXPECT_EQ(info.rcCaret.bottom, test.expected.bottom);
    }
    DestroyCaret();
    if (shape) DeleteObject(shape);
    DestroyWindow(window);
}

}  // namespace

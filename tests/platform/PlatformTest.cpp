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

// The caret's sizes and place are the pixels that its ends span, cut to whole ones.
TEST(Caret, TakesTheWholePixelsThatItsEndsSpan) {
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    HBITMAP shape = nullptr;
    // Upright text 9.99 pixels high, whose caret starts at (10.7, 20.9).
    ASSERT_TRUE(Win::SetSlantedCaret(window, shape, {10.7, 2.09}, 1, PDF::Matrix{1, 0, 0, 9.99, 0, 0}));
    EXPECT_EQ(shape, nullptr);
    GUITHREADINFO info{sizeof info};
    ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &info));
    EXPECT_EQ(info.rcCaret.left, 10);
    EXPECT_EQ(info.rcCaret.top, 20);
    EXPECT_EQ(info.rcCaret.bottom - info.rcCaret.top, 9);
    DestroyCaret();
    DestroyWindow(window);
}

}  // namespace

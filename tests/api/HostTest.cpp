#include <gmock/gmock.h>

#include "support/ChildProcess.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

Testing::CommandResult Host(const std::vector<std::wstring>& arguments) {
    return Testing::RunProgram(Testing::BesideThisProgram(L"mvpdf.exe"), arguments);
}

TEST(Host, AnswersHelpWithItsUsage) {
    const Testing::CommandResult help = Host({L"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.out, StartsWith("usage: mvpdf VERB"));
    EXPECT_EQ(help.err, "");
}

TEST(Host, ExitsWithTwoOnWrongUsage) {
    for (const wchar_t* verb : {L"no-such-verb", L"--no-such-option", L"\u00e9t\u00e9"}) {
        const Testing::CommandResult wrong = Host({verb});
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_THAT(wrong.err, StartsWith("mvpdf: "));
        EXPECT_EQ(wrong.out, "");
    }
    // Names that are not ASCII come back as they were given.
    EXPECT_THAT(Host({L"\u00e9t\u00e9"}).err, HasSubstr("'\xC3\xA9t\xC3\xA9'"));
}

}  // namespace

#include <gmock/gmock.h>

#include "platform/SystemLibrary.h"
#include "support/ScratchFolder.h"

namespace {

using testing::HasSubstr;
using testing::Not;

TEST(Module, ExportsFourFunctionsNeedsNoCppRuntimeAndIsHardened) {
    const Testing::ScratchFolder folder;
    const std::string dll = Testing::UnixPath(Win::ModuleFolder(nullptr) + L"mv-pdf-lib.dll");
    folder.Output("x86_64-w64-mingw32-objdump -p '" + dll + "' >headers");
    EXPECT_EQ(folder.Output("sed -n '/Ordinal.Name Pointer/,/^$/s/.*[0-9]] //p' headers"),
              "CloseLibrary\nCreateWindowManager\nGetRichEdit\nOpenLibrary\n");
    const std::string headers = folder.Read("headers");
    EXPECT_THAT(headers, HasSubstr("DYNAMIC_BASE"));
    EXPECT_THAT(headers, HasSubstr("NX_COMPAT"));
    EXPECT_THAT(headers, Not(HasSubstr("libstdc++")));
}

}  // namespace

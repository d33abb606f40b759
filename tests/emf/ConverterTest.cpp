#include <gtest/gtest.h>

#include "emf/MetafileFixtures.h"

namespace {

using Testing::RecordMetafile;
using Testing::SaveMetafilePage;
using Testing::ScratchFolder;

TEST(Converter, ShapesAndTextBecomeContent) {
    const auto metafile = RecordMetafile(400, 300, [](HDC dc) {
        Rectangle(dc, 10, 10, 200, 100);
        TextOutW(dc, 50, 150, L"Hello", 5);
    });
    ASSERT_TRUE(metafile);
    ScratchFolder folder;
    const std::string file = SaveMetafilePage(metafile.Get(), folder, "page.pdf");
    ASSERT_FALSE(file.empty());
    EXPECT_NE(folder.Output("pdftotext page.pdf -").find("Hello"), std::string::npos);
}

}  // namespace

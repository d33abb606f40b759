#include <gtest/gtest.h>

#include "content/OpContentStream.h"
#include "content/Operators.h"
#include "content/Page.h"
#include "document/Document.h"
#include "fonts/DocumentFonts.h"
#include "fonts/Font.h"
#include "fonts/system/GdiFont.h"
#include "mvpdf/Drawing.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "support/ScratchFolder.h"

namespace Testing {
namespace {

using namespace PDF;
using namespace PDF::Content;

/// A document of one page on which lines of text are set in fonts created from Windows fonts.
class WrittenPage {
public:
    WrittenPage() {
        m_page = m_document.New<CPDFPage>(true);
        m_page->SetNewDictionary("Resources");
        m_page->SetReference("Contents", m_document.New<CPDFStream>());
        m_page->SetMediaBox({0, 0, 612, 792});
        m_document.InsertPage(m_page, 0, MV_PDF_LIB::kAllAnnotations);
    }

    void AddLine(std::wstring_view face, std::wstring_view text) {
        LOGFONTW logFont{};
        logFont.lfHeight = -12;
        logFont.lfCharSet = DEFAULT_CHARSET;
        SetFaceName(logFont, face);
        CPDFFont& font = DocumentFonts::Of(m_document).GetFontForLogFont(logFont);
        const std::string name = m_page->MakeResourceName(&font, ResourceCategory::Font);
        const std::string units = font.MakeTextString(text);
        OpContentStream& content = m_page->GetLoadedContent().GetContentStream();
        content.InsertCopy(Op::BT());
        content.InsertCopy(Op::Tf({name, 16}));
        content.InsertCopy(Op::Td(Op::Td::OperandsType{{72, 720 - 40 * static_cast<double>(m_lines++)}}));
        content.InsertCopy(Op::Tj({units}));
        content.InsertCopy(Op::ET());
    }

    /// What another reader takes out of the saved file.
    std::string SaveAndExtract(const ScratchFolder& folder, std::string_view name) {
        EXPECT_TRUE(m_document.SaveToFile(folder.Path(name).c_str(), nullptr));
        return folder.Output("pdftotext -enc UTF-8 -nopgbrk " + std::string(name) + " -");
    }

private:
    CPDFDocument m_document;
    CPDFPage* m_page;
    size_t m_lines = 0;
};

TEST(WrittenText, ComesBackFromAnotherReaderAlsoAfterASaveThatAddsCharacters) {
    const struct {
        std::wstring_view face;
        std::wstring_view first;
        std::wstring_view added;
        std::string_view firstUtf8;
        std::string_view addedUtf8;
        std::string_view form;  ///< As pdffonts names it.
    } cases[] = {
        {L"DejaVu Sans", L"Quick brown fox", L"jumps over: 42%", "Quick brown fox", "jumps over: 42%",
         "TrueType          WinAnsi          no  no"},
        {L"DejaVu Sans", L"\u0421\u044A\u0435\u0448\u044C", L"\u0436\u0435 \u0449\u0451",
         "\u0421\u044A\u0435\u0448\u044C", "\u0436\u0435 \u0449\u0451",
         "CID TrueType      Identity-H       yes yes yes"},
        {L"Droid Sans Fallback", L"\u6F22\u5B57\u304B\u306A", L"\u65E5\u672C\u8A9E \u4E2D\u6587",
         "\u6F22\u5B57\u304B\u306A", "\u65E5\u672C\u8A9E \u4E2D\u6587",
         "CID TrueType      Identity-H       yes yes yes"},
    };
    ScratchFolder folder;
    for (const auto& [face, first, added, firstUtf8, addedUtf8, form] : cases) {
        SCOPED_TRACE(firstUtf8);
        WrittenPage page;
        page.AddLine(face, first);
        EXPECT_EQ(page.SaveAndExtract(folder, "first.pdf"), std::string(firstUtf8) + "\n\n");
        page.AddLine(face, added);
        EXPECT_EQ(page.SaveAndExtract(folder, "second.pdf"),
                  std::string(firstUtf8) + "\n" + std::string(addedUtf8) + "\n\n");
        EXPECT_EQ(folder.Run("qpdf --check second.pdf").exitCode, 0);
        EXPECT_NE(folder.Output("pdffonts second.pdf").find(form), std::string::npos);
    }
}

}  // namespace
}  // namespace Testing

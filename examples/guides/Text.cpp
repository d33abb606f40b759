// The code of docs/guides/text.md.
#include <windows.h>

#include <mvpdf/Document.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>
#include <mvpdf/Selection.h>

#include <string>

using namespace MV_PDF_LIB;

std::wstring AllText(IDocument& document) {
    // [all]
    std::wstring text;
    IPages& pages = *document.GetPages();
    for (uint32_t index = 0; index < pages.GetCount(); ++index) {
        // The library owns the text until the page's next call; words are put apart by the separator given.
        text += pages.GetPage(index)->GetText(L" ");
        text += L"\f";
    }
    // [/all]
    return text;
}

// [glyphs]
/// Counts the words of a page as the library reads its glyphs.
class WordCounter final : public IPlainTextCallback {
public:
    bool OnText(const wchar_t* text, uint32_t breaks) override {
        if (m_inWord == false && *text != L' ') ++m_words;
        m_inWord = (breaks & (kTextWordBreak | kTextLineBreak)) == 0;
        return true;  // false would end the enumeration
    }
    int Words() const { return m_words; }

private:
    int m_words = 0;
    bool m_inWord = false;
};

int CountWords(IPage& page) {
    WordCounter counter;
    page.EnumText(&counter);
    return counter.Words();
}
// [/glyphs]

void HighlightWhereTheTextIs(IPage& page) {
    // [quads]
    // The quadrilaterals of every glyph of the page, merged along each text operator, in a selection that the
    // page keeps under this name and draws with the page when asked to.
    ISelection& found = *page.GetSelection(L"found");
    page.GetTextQuads(&found, 0, -1, 1);
    // [/quads]
}

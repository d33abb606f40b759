#pragma once

#include <mvpdf/viewer/Find.h>

#include <optional>
#include <string>

#include "text/Selection.h"
#include "viewer/ViewerTypes.h"

namespace MV_PDF_LIB::QuickViewer {

class CLayoutManager;

/// Where `pattern` first occurs in `text` after (or, backwards, before) `start`: overlapping matches count.
/// `start` -1 searches forward from the beginning, the text's length backwards from the end.
std::optional<size_t> SearchText(std::wstring_view text, std::wstring_view pattern, long long start, bool backward,
                                 bool matchCase);

class CFindManager final : public IFindManager {
public:
    explicit CFindManager(CLayoutManager* layout) : m_layout(layout) {}
    ~CFindManager() = default;

    void SetText(const wchar_t* text) override;
    const wchar_t* GetText() override { return m_text.c_str(); }
    void SetBackward(bool backward) override { m_backward = backward; }
    bool GetBackward() override { return m_backward; }
    void SetMatchCase(bool matchCase) override { m_matchCase = matchCase; }
    bool GetMatchCase() override { return m_matchCase; }
    void SetHighlight(bool highlight) override { m_highlight = highlight; }
    bool GetHighlight() override { return m_highlight; }
    unsigned GetResultPage() override { return m_resultPage; }
    unsigned GetResultIndex() override;
    bool Find(bool continueSearch, IFindCallback* callback) override;
    int Replace(const wchar_t* text) override;
    void GetResultQuads(ISelection* selection) override;
    void Reset() override;

private:
    bool FocusIsResult() const;
    /// Builds the match's selection, highlighting it as asked, and moves the view to it.
    void SelectResult(size_t length, bool topIsLargerY);

    CLayoutManager* m_layout;
    std::wstring m_text;
    bool m_backward = false;
    bool m_matchCase = false;
    bool m_highlight = true;
    unsigned m_resultPage = kNoPage;
    size_t m_resultIndex = 0;
    std::wstring m_pageText;
    CSelection m_result;
};

}  // namespace MV_PDF_LIB::QuickViewer

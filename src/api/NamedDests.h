#pragma once

#include <mvpdf/NamedDests.h>

#include <string>
#include <vector>

namespace PDF {
class CPDFDocument;
}

namespace MV_PDF_LIB {

/// The names of the document's destination tree, read on first use and kept sorted while the list edits them.
class CNamedDests final : public INamedDests {
public:
    explicit CNamedDests(PDF::CPDFDocument& document) : m_document(document) {}

    uint32_t GetCount() override;
    const wchar_t* GetName(uint32_t index) override;
    PDF_Destination GetDest(const wchar_t* name) override;
    void SetDest(const wchar_t* name, PDF_Destination destination) override;
    void RemoveDest(const wchar_t* name) override;

    /// The tree changed behind the list's back.
    void MarkStale() { m_stale = true; }

private:
    void Rebuild();

    PDF::CPDFDocument& m_document;
    std::vector<std::wstring> m_names;
    bool m_stale = true;
};

}  // namespace MV_PDF_LIB

#pragma once

#include <mvpdf/EmbFiles.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PDF {
class CPDFDictionary;
class CPDFDocument;
class CPDFStream;
}  // namespace PDF

namespace MV_PDF_LIB {

/// One file specification with its embedded file stream.
class CPDFEmbFile final : public IEmbFile {
public:
    CPDFEmbFile(PDF::CPDFDictionary& spec, PDF::CPDFStream* data, std::wstring name);

    SYSTEMTIME GetModDate() override;
    uint32_t GetSize() override;
    const wchar_t* GetName() override { return m_name.c_str(); }
    void SetName(const wchar_t* name) override;
    bool SaveToStream(::IStream* target) override;
    void LoadFromStream(::IStream* source) override;
    void SetModDate(SYSTEMTIME date) override;
    void SetSize(uint32_t size) override;

private:
    PDF::CPDFDictionary* GetParams(bool create);

    PDF::CPDFDictionary& m_spec;
    PDF::CPDFStream* m_data;
    std::wstring m_name;
};

/// The files of a name tree, in the order of their names: by default the document's embedded files, with the
/// portfolio that shows them.
class CPDFEmbFiles final : public IEmbFiles, public IPortableCollection {
public:
    /// The root of the tree; with `create`, made where it is missing.
    using TreeRoot = std::function<PDF::CPDFDictionary*(bool create)>;

    explicit CPDFEmbFiles(PDF::CPDFDocument& document);
    CPDFEmbFiles(PDF::CPDFDocument& document, TreeRoot root);
    ~CPDFEmbFiles() override;

    uint32_t GetCount() override { return static_cast<uint32_t>(m_entries.size()); }
    uint32_t AddFile() override;
    IEmbFile* GetFile(uint32_t index) override;
    uint32_t IndexOf(IEmbFile* file) override;
    void RemoveFile(uint32_t index) override;

    bool IsPortfolio() override;
    void SetPortfolio(bool portfolio) override;
    int32_t GetView() override;
    void SetView(int32_t view) override;
    IEmbFile* GetInitialFile() override;
    void SetInitialFile(IEmbFile* file) override;

private:
    struct Entry {
        std::wstring name;
        std::unique_ptr<CPDFEmbFile> file;
    };

    std::wstring MakeUniqueName() const;

    PDF::CPDFDocument& m_document;
    TreeRoot m_root;
    std::vector<Entry> m_entries;
};

}  // namespace MV_PDF_LIB

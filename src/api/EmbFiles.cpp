#include "api/EmbFiles.h"

#include <algorithm>
#include <set>

#include "api/Boundary.h"
#include "api/Conversions.h"
#include "document/Document.h"
#include "document/NameTree.h"
#include "document/Portfolio.h"
#include "objects/Date.h"
#include "objects/FileSpec.h"
#include "objects/Objects.h"
#include "objects/TextString.h"

namespace MV_PDF_LIB {
namespace {}  // namespace

CPDFEmbFile::CPDFEmbFile(PDF::CPDFDictionary& spec, PDF::CPDFStream* data, std::wstring name)
    : m_spec(spec), m_data(data), m_name(std::move(name)) {}

PDF::CPDFDictionary* CPDFEmbFile::GetParams(bool create) {
    if (!m_data) return nullptr;
    PDF::CPDFDictionary& entries = m_data->GetDictionary();
    return create ? entries.GetOrCreateDictionary("Params") : entries.GetDictionary("Params");
}

SYSTEMTIME CPDFEmbFile::GetModDate() {
    return CallEngine([&] {
        const PDF::CPDFDictionary* params = GetParams(false);
        const PDF::CPDFString* date = params ? params->GetString("ModDate") : nullptr;
        return date ? PDF::ParseDate(date->GetText()) : SYSTEMTIME{};
    });
}

uint32_t CPDFEmbFile::GetSize() {
    return CallEngine([&] {
        const PDF::CPDFDictionary* params = GetParams(false);
        const double size = params ? params->GetNumberOr("Size") : 0;
        return size > 0 && size < 4294967296.0 ? static_cast<uint32_t>(size) : 0u;
    });
}

void CPDFEmbFile::SetName(const wchar_t* name) {
    const std::wstring text = name ? name : L"";
    CallEngine([&] { PDF::SetFileSpecName(m_spec, text); });
    m_name = text;
}

bool CPDFEmbFile::SaveToStream(::IStream* target) {
    if (!target) throw IExceptionBadPtr();
    if (!m_data) return false;
    WriteStreamToIStream(*m_data, *target, true);
    return true;
}

void CPDFEmbFile::LoadFromStream(::IStream* source) {
    if (!source) throw IExceptionBadPtr();
    if (!m_data) return;
    LoadStreamFromIStream(*source, *m_data);
    CallEngine([&] {
        PDF::CPDFDictionary* params = GetParams(true);
        params->SetNumber("Size", static_cast<double>(m_data->GetData().size()));
        SYSTEMTIME now;
        GetLocalTime(&now);
        params->SetText("ModDate", PDF::FormatDate(now));
    });
}

void CPDFEmbFile::SetModDate(SYSTEMTIME date) {
    CallEngine([&] {
        if (PDF::CPDFDictionary* params = GetParams(true)) params->SetText("ModDate", PDF::FormatDate(date));
    });
}

void CPDFEmbFile::SetSize(uint32_t size) {
    CallEngine([&] {
        if (PDF::CPDFDictionary* params = GetParams(true)) params->SetNumber("Size", size);
    });
}

CPDFEmbFiles::CPDFEmbFiles(PDF::CPDFDocument& document)
    : CPDFEmbFiles(document,
                   [&document](bool create) { return document.GetNameTree(PDF::kEmbeddedFilesTree, create); }) {}

CPDFEmbFiles::CPDFEmbFiles(PDF::CPDFDocument& document, TreeRoot root) : m_document(document), m_root(std::move(root)) {
    CallEngine([&] {
        PDF::WalkNameTree(m_root(false), [&](const std::wstring& key, PDF::CPDFObject* value) {
            auto* spec = PDF::ResolveAs<PDF::CPDFDictionary>(value);
            if (spec && PDF::ReadFileSpec(spec).embeddedFile) m_entries.push_back({key, nullptr});
            return true;
        });
    });
}

CPDFEmbFiles::~CPDFEmbFiles() = default;

std::wstring CPDFEmbFiles::MakeUniqueName() const {
    std::set<std::wstring_view> taken;
    for (const Entry& entry : m_entries)
        taken.insert(entry.name);
    for (uint32_t number = 1;; ++number) {
        std::wstring name = L"F" + std::to_wstring(number);
        if (!taken.contains(name)) return name;
    }
}

uint32_t CPDFEmbFiles::AddFile() {
    const std::wstring name = MakeUniqueName();
    CallEngine([&] {
        PDF::FileSpec record;
        record.embeddedFile = m_document.New<PDF::CPDFStream>();
        PDF::CPDFDictionary* spec = PDF::WriteFileSpec(m_document, record);
        record.embeddedFile->GetDictionary().SetName("Type", "EmbeddedFile");
        PDF::NameTreeInsert(m_root(true), name, spec);
        // The new file comes last until the list is read from the tree again, which keeps it in name order.
        m_entries.push_back({name, std::make_unique<CPDFEmbFile>(*spec, record.embeddedFile, record.fileName)});
    });
    return GetCount() - 1;
}

IEmbFile* CPDFEmbFiles::GetFile(uint32_t index) {
    if (index >= GetCount()) throw IExceptionOutOfRange();
    Entry& entry = m_entries[index];
    if (!entry.file) {
        entry.file = CallEngine([&]() -> std::unique_ptr<CPDFEmbFile> {
            auto* spec = PDF::As<PDF::CPDFDictionary>(PDF::NameTreeLookup(m_root(false), entry.name));
            if (!spec) return nullptr;
            PDF::FileSpec record = PDF::ReadFileSpec(spec);
            return std::make_unique<CPDFEmbFile>(*spec, record.embeddedFile, std::move(record.fileName));
        });
    }
    return entry.file.get();
}

uint32_t CPDFEmbFiles::IndexOf(IEmbFile* file) {
    const auto found = std::ranges::find_if(m_entries, [&](const Entry& entry) { return entry.file.get() == file; });
    if (!file || found == m_entries.end()) throw IExceptionBadPtr();
    return static_cast<uint32_t>(found - m_entries.begin());
}

void CPDFEmbFiles::RemoveFile(uint32_t index) {
    if (index >= GetCount()) throw IExceptionOutOfRange();
    CallEngine([&] { PDF::NameTreeInsert(m_root(false), m_entries[index].name, nullptr); });
    m_entries.erase(m_entries.begin() + index);
}

bool CPDFEmbFiles::IsPortfolio() {
    return CallEngine([&] { return PDF::GetCollection(m_document, false) != nullptr; });
}

void CPDFEmbFiles::SetPortfolio(bool portfolio) {
    CallEngine([&] { PDF::SetPortfolio(m_document, portfolio); });
}

int32_t CPDFEmbFiles::GetView() {
    return CallEngine([&] { return static_cast<int32_t>(PDF::GetCollectionView(m_document)); });
}

void CPDFEmbFiles::SetView(int32_t view) {
    CallEngine([&] { PDF::SetCollectionView(m_document, static_cast<PDF::CollectionView>(view)); });
}

IEmbFile* CPDFEmbFiles::GetInitialFile() {
    const std::wstring name =
        CallEngine([&] { return PDF::DecodeTextString(PDF::GetCollectionInitialDocument(m_document)); });
    const auto found = std::ranges::find(m_entries, name, &Entry::name);
    if (found == m_entries.end()) throw IExceptionOutOfRange();
    return GetFile(static_cast<uint32_t>(found - m_entries.begin()));
}

void CPDFEmbFiles::SetInitialFile(IEmbFile* file) {
    if (!file) {
        CallEngine([&] { PDF::SetCollectionInitialDocument(m_document, nullptr); });
        return;
    }
    const auto found = std::ranges::find_if(m_entries, [&](const Entry& entry) { return entry.file.get() == file; });
    if (found == m_entries.end()) throw IExceptionInvalidUse();
    // /D holds the key of the tree as it is stored, so that a reader finds the file whatever its script.
    const std::string key = PDF::EncodeTextString(found->name);
    CallEngine([&] { PDF::SetCollectionInitialDocument(m_document, &key); });
}

}  // namespace MV_PDF_LIB

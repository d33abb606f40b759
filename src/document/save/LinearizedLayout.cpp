#include <algorithm>

#include "base/NumberFormat.h"
#include "document/Document.h"
#include "document/PageList.h"
#include "document/save/BodyWriter.h"
#include "document/save/Layouts.h"
#include "dom/actions/ActionChain.h"
#include "dom/actions/Destination.h"
#include "pages/Page.h"

namespace PDF {

namespace {

/// The first-page section is written before its offsets are known, so their width is fixed.
constexpr XRefWidths kFirstPageWidths{4, 1};

/// Marks what a walk reaches as belonging to the first-page section, and stops at pages and page-tree nodes.
class CLinearizedFilter final : public IPDFObjectFilter {
public:
    static bool MarkFirstPageObject(CPDFObject* object) {
        SaveEntry* entry = object ? object->GetSaveEntry() : nullptr;
        if (!entry || !entry->Has(SaveMark::Reached) || entry->Has(SaveMark::FirstPage)) return false;
        entry->Set(SaveMark::FirstPage);
        return true;
    }

    void Collect(CPDFObject* object) {
        MarkFirstPageObject(object);
        if (object) object->Accept(this);
    }

    bool Filter(CPDFObject& object) override {
        CPDFObject* target = CPDFObject::Resolve(&object);
        if (object.IsNullOrDeleted()) return false;
        if (target->GetClassCode() == ClassCode::Page || target->GetClassCode() == ClassCode::PageTreeNode)
            return false;
        return target == &object || MarkFirstPageObject(target);
    }
};

/// The page that opening the document shows, which a reader wants first; page 0 when the document names none of its
/// pages.
CPDFPage* GetOpeningPage(CPDFDocument& document) {
    const CPageList& pages = document.GetPageList();
    CPDFPage* page = DOM::Actions::GetDestinationPage(&document, DOM::Actions::GetOpenDestination(document));
    return page && pages.IndexOf(page) >= 0 ? page : pages.GetAt(0);
}

void CollectFirstPageSection(CPDFDocument& document, CPDFPage* firstPage) {
    CLinearizedFilter filter;
    if (CPDFDictionary* catalog = document.GetCatalog(false)) {
        CLinearizedFilter::MarkFirstPageObject(catalog);
        for (const auto key :
             {"ViewerPreferences", "PageMode", "Threads", "OpenAction", "AcroForm", "Pages", "Outlines"}) {
            filter.Collect(catalog->Get(key));
        }
    }
    filter.Collect(document.GetTrailer().Get("Encrypt"));
    filter.Collect(firstPage);
}

/// A number of fixed width that is filled in when it is known.
class Placeholder {
public:
    void Write(FileWriter& file) {
        m_offset = file.GetOffset();
        file.Put(std::string(kWidth, '0'));
    }

    void Fill(FileWriter& file, uint64_t value) const {
        const std::string digits = FormatInteger(static_cast<int64_t>(value));
        file.Patch(m_offset, AsBytes(std::string(kWidth - digits.size(), ' ') + digits));
    }

private:
    static constexpr size_t kWidth = 20;

    uint64_t m_offset = 0;
};

class LinearizedWriter {
public:
    LinearizedWriter(BodyWriter& body, bool useStreams)
        : m_body(body), m_file(body.GetFile()), m_document(body.GetDocument()), m_useStreams(useStreams) {}

    void Write() {
        DivideObjects();
        NumberObjects();

        WriteParameters();
        const uint64_t firstXRefOffset = m_file.GetOffset();
        WriteFirstPageXRef();
        m_body.WriteObjects(m_firstPageObjects, m_firstSection);
        WriteHintStream();

        m_mainSection.AddFreeListHead();
        if (m_useStreams) m_body.WriteObjectStream(m_objectStreamNumber, m_members, m_mainSection);
        m_body.WriteObjects(m_mainObjects, m_mainSection);
        m_previous.Fill(m_file, m_file.GetOffset());
        if (m_useStreams) {
            WriteMainXRefStream();
        } else {
            WriteMainXRefTable();
        }
        m_body.WriteEndOfSection(firstXRefOffset);

        m_fileLength.Fill(m_file, m_file.GetOffset());
        m_firstSection.Sort();
        m_file.Patch(m_firstLinesOffset, FormatFirstPageLines(m_firstSection));
    }

private:
    void DivideObjects() {
        m_firstPage = GetOpeningPage(m_document);
        CollectFirstPageSection(m_document, m_firstPage);
        const ObjectList objects = m_body.ListReachedObjects();
        m_body.StartProgress(BodyWriter::kPreparedPercent, objects.size());
        for (CPDFObject* object : objects) {
            (object->HasSaveMark(SaveMark::FirstPage) ? m_firstPageObjects : m_mainObjects).push_back(object);
        }
        if (m_useStreams) m_members = m_body.TakeObjectStreamMembers(m_mainObjects);
    }

    /// The first-page section, though it comes first, has the highest numbers.
    void NumberObjects() {
        if (m_useStreams) m_objectStreamNumber = m_body.TakeNumber();
        m_body.Number(m_members);
        m_body.Number(m_mainObjects);
        if (m_useStreams) m_mainXRefNumber = m_body.TakeNumber();
        m_parametersNumber = m_body.TakeNumber();
        m_body.Number(m_firstPageObjects);
        m_hintNumber = m_body.TakeNumber();
        if (m_useStreams) m_firstXRefNumber = m_body.TakeNumber();
    }

    void WriteParameters() {
        // Pages that can no longer be loaded are not written, nor counted by the page tree.
        size_t written = 0, firstIndex = 0;
        for (const CPDFPage* page : m_document.GetPageList()) {
            if (page == m_firstPage) firstIndex = written;
            ++written;
        }
        const SaveEntry* pageEntry = m_firstPage ? m_firstPage->GetSaveEntry() : nullptr;
        m_body.BeginObject(m_parametersNumber, m_firstSection);
        m_file.Put("<</Linearized 1/L ");
        m_fileLength.Write(m_file);
        m_file.Put("/H[");
        m_hintOffset.Write(m_file);
        m_file.Put(" ");
        m_hintLength.Write(m_file);
        m_file.WriteFormat("]/O %u/E ", pageEntry ? pageEntry->number : 0);
        m_firstPageEnd.Write(m_file);
        m_file.WriteFormat("/N %zu/T ", written);
        m_mainLinesOffset.Write(m_file);
        m_file.WriteFormat("/P %zu>>\nendobj\n", firstIndex);
    }

    Bytes FormatFirstPageLines(const XRefSectionWriter& section) const {
        BufferOutput lines;
        if (m_useStreams) {
            section.WriteStreamData(lines, kFirstPageWidths);
        } else {
            section.WriteTable(lines);
        }
        return lines.Take();
    }

    void WritePreviousPlaceholder() {
        m_file.Put("/Prev ");
        m_previous.Write(m_file);
    }

    /// Its lines are blank, and as long as they will be.
    void WriteFirstPageXRef() {
        XRefSectionWriter blank;
        for (uint32_t number = m_parametersNumber; number < m_body.GetSize(); ++number) {
            blank.Add(XRefLine::InFile(number, 0));
        }
        const Bytes lines = FormatFirstPageLines(blank);
        if (m_useStreams) {
            m_body.BeginObject(m_firstXRefNumber, m_firstSection);
            m_file.Put("<<");
            m_body.WriteTrailerEntries();
            m_body.WriteEncodingEntries(lines.size(), false);
            m_body.WriteXRefStreamEntries(m_body.GetSize(), kFirstPageWidths);
            WritePreviousPlaceholder();
            blank.WriteIndex(m_file);
            m_firstLinesOffset = m_body.EndStreamObject(lines);
        } else {
            m_firstLinesOffset = m_file.GetOffset();
            m_file.WriteBytes(lines);
            m_file.WriteFormat("trailer\n<</Size %u", m_body.GetSize());
            WritePreviousPlaceholder();
            m_body.WriteTrailerEntries();
            m_file.Put(">>\n");
        }
        m_body.WriteEndOfSection(0);
    }

    void WriteHintStream() {
        const uint64_t offset = m_file.GetOffset();
        m_body.BeginObject(m_hintNumber, m_firstSection);
        m_file.Put("<</Length 0");
        m_body.EndStreamObject({});
        m_hintLength.Fill(m_file, m_file.GetOffset() - offset);
        m_hintOffset.Fill(m_file, offset);
        m_firstPageEnd.Fill(m_file, offset);
    }

    void WriteFileId() {
        CPDFObject* id = m_document.GetTrailer().GetRaw("ID");
        if (!id) return;
        m_file.Put("/ID");
        id->Write(m_file, 0, 0);
    }

    void WriteMainXRefTable() {
        // /T is the line end before the first entry.
        const std::string heading = "xref\n0 " + FormatInteger(m_parametersNumber);
        m_mainLinesOffset.Fill(m_file, m_file.GetOffset() + heading.size());
        m_mainSection.WriteTable(m_file);
        m_file.WriteFormat("trailer\n<</Size %u", m_parametersNumber);
        WriteFileId();
        m_file.Put(">>\n");
    }

    void WriteMainXRefStream() {
        m_mainLinesOffset.Fill(m_file, m_file.GetOffset());
        m_body.BeginObject(m_mainXRefNumber, m_mainSection);
        m_mainSection.Sort();
        const Bytes data = CompressStructure(m_mainSection);
        m_file.Put("<<");
        m_body.WriteEncodingEntries(data.size(), true);
        m_body.WriteXRefStreamEntries(m_parametersNumber, m_mainSection.GetWidths());
        WriteFileId();
        m_body.EndStreamObject(data);
    }

    BodyWriter& m_body;
    FileWriter& m_file;
    CPDFDocument& m_document;
    bool m_useStreams;

    CPDFPage* m_firstPage = nullptr;
    ObjectList m_firstPageObjects;
    ObjectList m_members;
    ObjectList m_mainObjects;
    XRefSectionWriter m_firstSection;
    XRefSectionWriter m_mainSection;

    uint32_t m_objectStreamNumber = 0;
    uint32_t m_mainXRefNumber = 0;
    uint32_t m_parametersNumber = 0;
    uint32_t m_hintNumber = 0;
    uint32_t m_firstXRefNumber = 0;

    Placeholder m_fileLength;
    Placeholder m_hintOffset;
    Placeholder m_hintLength;
    Placeholder m_firstPageEnd;
    Placeholder m_mainLinesOffset;
    Placeholder m_previous;
    uint64_t m_firstLinesOffset = 0;
};

}  // namespace

void WriteLinearized(BodyWriter& body, bool useObjectStreams) {
    LinearizedWriter(body, useObjectStreams).Write();
}

}  // namespace PDF

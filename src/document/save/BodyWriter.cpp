#include "document/save/BodyWriter.h"

#include <algorithm>

#include "base/NumberFormat.h"
#include "document/Callbacks.h"
#include "document/Document.h"
#include "document/FormatInfo.h"
#include "document/save/PendingSignature.h"
#include "objects/ObjectCipher.h"
#include "objects/SyntaxWriter.h"
#include "objects/filters/Flate.h"

namespace PDF {

namespace {

/// A trailer that was read from a cross-reference stream still has that stream's keys.
constexpr std::string_view kSectionKeys[] = {"XRefStm", "Prev", "Length", "Filter", "DecodeParms",
                                             "Type",    "Size", "Index",  "W"};

void WriteObjectHeader(Output& output, uint32_t number, uint32_t generation) {
    output.Put(FormatInteger(number) + ' ' + FormatInteger(generation) + " obj\n");
}

void WriteIntegerEntry(Output& output, std::string_view key, uint64_t value) {
    WriteName(output, key);
    WriteNumber(output, static_cast<double>(value));
}

}  // namespace

Bytes CompressStructure(ByteSpan data) {
    if (data.empty()) return {};
    std::optional<Bytes> compressed = DOM::Tools::FlateCompress(data);
    if (!compressed) throw std::bad_alloc();
    return std::move(*compressed);
}

Bytes CompressStructure(const XRefSectionWriter& section) {
    BufferOutput data;
    section.WriteStreamData(data, section.GetWidths());
    return CompressStructure(data.GetBytes());
}

BodyWriter::BodyWriter(CPDFDocument& document, FileWriter& file, IProgress* progress)
    : m_document(document), m_file(file), m_progress(progress), m_encrypt(document.GetTrailer().Get("Encrypt")) {}

ObjectList BodyWriter::ListReachedObjects() const {
    ObjectList reached;
    const std::span<const SaveEntry> entries = m_document.GetObjectNumberTable();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].Has(SaveMark::Reached) && !entries[i].Has(SaveMark::Deleted)) {
            reached.push_back(m_document.GetObjects()[i]);
        }
    }
    return reached;
}

ObjectList BodyWriter::TakeObjectStreamMembers(ObjectList& objects) const {
    const CPDFObject* catalog = m_document.GetCatalog(false);
    const bool keepsPagesOut = m_document.GetFormat().GetLinearize();
    const auto staysOutside = [&](CPDFObject* object) {
        const ClassCode code = object->GetClassCode();
        const SaveEntry& entry = *object->GetSaveEntry();
        // The format has no place for a member's generation, and forbids a member that is only a reference.
        return object->GetType() == ObjectType::Stream || object->GetType() == ObjectType::Indirect ||
               entry.generation != 0 || entry.Has(SaveMark::FirstPage) || object == m_encrypt || object == catalog ||
               code == ClassCode::Signature || (code == ClassCode::Page && keepsPagesOut);
    };
    const auto firstMember = std::stable_partition(objects.begin(), objects.end(), staysOutside);
    const ObjectList members(firstMember, objects.end());
    objects.erase(firstMember, objects.end());
    return members;
}

void BodyWriter::Number(std::span<CPDFObject* const> objects) {
    for (CPDFObject* object : objects) {
        object->GetSaveEntry()->number = TakeNumber();
    }
}

void BodyWriter::StartProgress(double startPercent, size_t objectCount) {
    m_percent = startPercent;
    m_percentPerObject = (100 - startPercent) / static_cast<double>(std::max<size_t>(objectCount, 1));
}

void BodyWriter::ReportObject() {
    if (m_progress) m_progress->SetProgress(std::min(m_percent, 100.0));
    m_percent += m_percentPerObject;
}

void BodyWriter::WriteObjects(std::span<CPDFObject* const> objects, XRefSectionWriter& section) {
    for (CPDFObject* object : objects) {
        ReportObject();
        const SaveEntry entry = *object->GetSaveEntry();
        section.Add(XRefLine::InFile(entry.number, m_file.GetOffset(), entry.generation));
        WriteObjectHeader(m_file, entry.number, entry.generation);
        if (auto* signature = As<PendingSignature>(object)) {
            signature->WriteUnsigned(m_file, entry.number, entry.generation);
        } else {
            object->Write(m_file, object == m_encrypt ? 0 : entry.number, entry.generation);
        }
        m_file.Put("\nendobj\n");
    }
}

void BodyWriter::WriteObjectStream(uint32_t number, std::span<CPDFObject* const> members, XRefSectionWriter& section) {
    std::string header;
    BufferOutput body;
    uint32_t index = 0;
    for (CPDFObject* member : members) {
        ReportObject();
        const uint32_t memberNumber = member->GetSaveEntry()->number;
        section.Add({memberNumber, XRefLine::Type::InObjectStream, number, index++});
        header += FormatInteger(memberNumber) + ' ' + FormatInteger(static_cast<int64_t>(body.GetSize())) + ' ';
        // The stream is encrypted as a whole, so its members' strings are not.
        member->Write(body, 0, 0);
    }
    Bytes data = body.Take();
    data.insert(data.begin(), header.begin(), header.end());
    data = CompressStructure(data);
    if (IObjectCipher* cipher = m_document.GetCipher()) data = cipher->Encrypt(CipherKind::Stream, number, 0, data, {});

    BeginObject(number, section);
    m_file.Put("<<");
    WriteEncodingEntries(data.size(), true);
    m_file.WriteFormat("/Type/ObjStm/N %zu/First %zu", members.size(), header.size());
    EndStreamObject(data);
}

void BodyWriter::BeginObject(uint32_t number, XRefSectionWriter& section) {
    section.Add(XRefLine::InFile(number, m_file.GetOffset()));
    WriteObjectHeader(m_file, number, 0);
}

uint64_t BodyWriter::EndStreamObject(ByteSpan data) {
    m_file.Put(">>stream\r\n");
    const uint64_t dataOffset = m_file.GetOffset();
    m_file.WriteBytes(data);
    m_file.Put("\r\nendstream\nendobj\n");
    return dataOffset;
}

void BodyWriter::WriteTrailerEntries() {
    for (const auto& [key, value] : m_document.GetTrailer()) {
        if (std::ranges::count(kSectionKeys, key) != 0 || value->IsNullOrDeleted()) continue;
        WriteName(m_file, key);
        value->Write(m_file, 0, 0);
    }
}

void BodyWriter::WriteTrailer(uint32_t size, std::optional<uint64_t> previous, CPDFObject* hybridOffset) {
    CPDFDictionary trailer(m_document);
    trailer.Merge(m_document.GetTrailer());
    for (const std::string_view key : kSectionKeys) {
        trailer.RemoveKey(key);
    }
    trailer.SetNumber("Size", size);
    if (previous) trailer.SetNumber("Prev", static_cast<double>(*previous));
    trailer.SetKey("XRefStm", hybridOffset);
    m_file.Put("trailer\n");
    trailer.Write(m_file, 0, 0);
    m_file.Put("\n");
}

void BodyWriter::WriteEncodingEntries(size_t length, bool compressed) {
    WriteIntegerEntry(m_file, "Length", length);
    if (compressed) m_file.Put("/Filter/FlateDecode");
}

void BodyWriter::WriteXRefStreamEntries(uint32_t size, XRefWidths widths) {
    m_file.WriteFormat("/Type/XRef/Size %u/W[ 1 %d %d]", size, widths.place, widths.detail);
}

void BodyWriter::WritePrevious(uint64_t xrefOffset) {
    WriteIntegerEntry(m_file, "Prev", xrefOffset);
}

void BodyWriter::WriteEndOfSection(uint64_t xrefOffset) {
    m_file.Put("startxref\n" + FormatInteger(static_cast<int64_t>(xrefOffset)) + "\n%%EOF\n");
}

}  // namespace PDF

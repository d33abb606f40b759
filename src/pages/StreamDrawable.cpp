#include "pages/StreamDrawable.h"

#include <vector>

#include "document/Document.h"

namespace PDF {
namespace {

/// The streams whose content was read while a ReadContentScope lived.
struct ReadContentRecord {
    explicit ReadContentRecord(CPDFDocument&) {}

    bool active = false;
    std::vector<StreamDrawable*> read;
};

}  // namespace

StreamDrawable* StreamDrawable::OfForm(CPDFObject* object) {
    auto* stream = As<CPDFStream>(object);
    const bool isForm =
        stream && stream->GetClassCode() != ClassCode::Image && stream->GetDictionary().GetSubtypeName() != "Image";
    return isForm ? &Of(*stream) : nullptr;
}

StreamDrawable::StreamDrawable(CPDFStream& stream) : m_stream(stream) {
    stream.SetContent(this);
}

bool StreamDrawable::LoadContent() {
    if (!IsContentLoaded()) {
        // Data that cannot be decoded gives no operators, and text that the parser left something of would lose
        // that: both keep their stored bytes.
        m_parsed = Read(m_content).whole;
        ReadContentRecord& record = GetDocument()->GetState<ReadContentRecord>();
        if (record.active) record.read.push_back(this);
    }
    m_loaded = true;
    return true;
}

void StreamDrawable::DropReadContent() {
    if (!m_loaded || m_content.IsEdited()) return;
    m_content.Load({});
    m_loaded = false;
}

bool StreamDrawable::ReadStoredContent(Content::Page& target) {
    return Read(target).decoded;
}

StreamDrawable::ReadResult StreamDrawable::Read(Content::Page& target) {
    const std::optional<DecodedData> text = m_stream.GetDecodedData();
    const bool whole = target.Load(text ? text->GetBytes() : ByteSpan());
    m_stream.ReleaseMemory();
    return {text.has_value(), text.has_value() && whole};
}

CPDFDictionary* StreamDrawable::GetResources(bool create) {
    CPDFDictionary& dictionary = m_stream.GetDictionary();
    return create ? dictionary.GetOrCreateDictionary("Resources") : dictionary.GetDictionary("Resources");
}

CPDFStream* StreamDrawable::GetPlainContentStream() {
    if (m_content.IsEdited()) m_stream.SetData(m_content.Write());
    m_stream.Uncompress();
    return m_stream.GetDictionary().HasKey("Filter") ? nullptr : &m_stream;
}

void StreamDrawable::WriteContent(Output& output, bool pdfA) {
    if (IsContentLoaded() || !m_parsed) return GetLoadedContent().WriteContent(output, pdfA);
    // Operators let go of after a drawing are read again for the save alone, which gives the same text.
    Content::Page read(this);
    ReadStoredContent(read);
    read.WriteContent(output, pdfA);
}

ReadContentScope::ReadContentScope(CPDFDocument& document) : m_document(document) {
    ReadContentRecord& record = document.GetState<ReadContentRecord>();
    m_outermost = !record.active;
    record.active = true;
}

ReadContentScope::~ReadContentScope() {
    if (!m_outermost) return;
    ReadContentRecord& record = m_document.GetState<ReadContentRecord>();
    record.active = false;
    const std::vector<StreamDrawable*> read = std::move(record.read);
    record.read.clear();
    if (m_document.IsPdfA()) return;
    for (StreamDrawable* drawable : read)
        drawable->DropReadContent();
}

}  // namespace PDF

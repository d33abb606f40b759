#include "pages/StreamDrawable.h"

namespace PDF {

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
    if (!IsContentLoaded()) ReadStoredContent(m_content);
    m_loaded = true;
    return true;
}

bool StreamDrawable::ReadStoredContent(Content::Page& target) {
    const std::optional<DecodedData> text = m_stream.GetDecodedData();
    target.Load(text ? text->GetBytes() : ByteSpan());
    m_stream.ReleaseMemory();
    return text.has_value();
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
    GetLoadedContent().WriteContent(output, pdfA);
}

}  // namespace PDF

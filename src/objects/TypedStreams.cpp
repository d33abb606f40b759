#include "objects/TypedStreams.h"

#include "base/Checked.h"
#include "objects/Objects.h"
#include "objects/TextString.h"
#include "objects/Tokenizer.h"

namespace PDF {

CPDFPageContentStream::CPDFPageContentStream(ObjectStore& store, IStreamContent* pageContent)
    : CPDFStream(store), m_pageContent(pageContent) {}

IStreamContent* CPDFPageContentStream::GetEditedContent() const {
    return m_pageContent;
}

void CPDFMetadataStream::SetText(std::wstring_view text) {
    SetData(ToBytes(EncodeTextString(text)));
}

void CPDFMetadataStream::Write(Output& output, uint32_t number, uint32_t generation) {
    CPDFDictionary& dictionary = GetDictionary();
    dictionary.SetKey("Type", New<CPDFName>("Metadata"));
    dictionary.SetKey("Subtype", New<CPDFName>("XML"));
    // Filters that cannot be undone stay, since the bytes still need them.
    Uncompress();
    WriteStream(output, number, generation, PeekStoredData().GetBytes(), Encoding::AsDictionarySays);
}

CPDFObject* CPDFMetadataStream::NewCopy(ObjectStore& target) {
    return target.New<CPDFMetadataStream>();
}

void CPDFDictionary::SetMetadata(std::wstring_view text) {
    auto* metadata = As<CPDFMetadataStream>(GetStream("Metadata"));
    if (!metadata) {
        metadata = New<CPDFMetadataStream>();
        SetReference("Metadata", metadata);
    }
    metadata->SetText(text);
}

uint64_t CPDFObjectStream::GetObjectOffset(size_t index) {
    if (!m_offsets) ReadHeader();
    return index < m_offsets->size() ? (*m_offsets)[index] : 0;
}

void CPDFObjectStream::ReadHeader() {
    m_offsets.emplace();
    const double count = ValueOr<CPDFNumber>(GetDictionary().GetRaw("N"), 0.0);
    const auto first = SaturatedCast<uint64_t>(ValueOr<CPDFNumber>(GetDictionary().GetRaw("First"), 0.0));

    Tokenizer header(GetData());
    while (static_cast<double>(m_offsets->size()) < count && header.SkipBlanks() != Tokenizer::kEnd) {
        header.SkipToWhitespace();
        header.SkipBlanks();
        m_offsets->push_back(first + SaturatedCast<uint64_t>(header.ReadNumber().value));
    }
}

}  // namespace PDF

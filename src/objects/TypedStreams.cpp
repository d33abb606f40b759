/*
 * Gives three stream kinds their own handling: page contents that point to edited operators,
 * metadata that is saved readable, and object streams whose header tells where each object starts.
 * The header is parsed on the first lookup and kept, so later lookups by index or number share one
 * member list.
 */
#include "objects/TypedStreams.h"

#include <algorithm>

#include "base/Checked.h"
#include "base/Limits.h"
#include "objects/Objects.h"
#include "objects/Tokenizer.h"
#include "platform/Text.h"

namespace PDF {

CPDFPageContentStream::CPDFPageContentStream(ObjectStore& store, IStreamContent* pageContent)
    : CPDFStream(store), m_pageContent(pageContent) {}

IStreamContent* CPDFPageContentStream::GetEditedContent() const {
    return m_pageContent;
}

void CPDFMetadataStream::SetText(std::wstring_view text) {
    SetData(ToBytes(Win::ToUtf8(text)));
}

// Saving changes the stream itself: both keys are set and the data is uncompressed in place.
// Uncompress has to come before PeekStoredData, so that the bytes written match the filters the
// dictionary then names.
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
    // An entry that is missing or is a stream of another class gives null here, and a new stream
    // then takes over the key.
    auto* metadata = As<CPDFMetadataStream>(GetStream("Metadata"));
    if (!metadata) {
        metadata = New<CPDFMetadataStream>();
        SetReference("Metadata", metadata);
    }
    metadata->SetText(text);
}

const std::vector<CPDFObjectStream::Member>& CPDFObjectStream::GetMembers() {
    if (!m_members) ReadHeader();
    return *m_members;
}

uint64_t CPDFObjectStream::GetObjectOffset(size_t index) {
    return index < GetMembers().size() ? GetMembers()[index].offset : 0;
}

// With members {11, 20} and {12, 70}, number 12 at index 0 misses and the map gives 70. Number 13
// at index 1 is in neither place, so the index decides: 70. At index 2 it gives nullopt. If a
// number is listed twice, the map keeps the later offset.
std::optional<uint64_t> CPDFObjectStream::FindObjectOffset(uint32_t number, size_t index) {
    const std::vector<Member>& members = GetMembers();
    const bool isListed = index < members.size();
    if (!isListed || members[index].number != number) {
        if (m_offsetsByNumber.empty()) {
            for (const Member& member : members) {
                m_offsetsByNumber[member.number] = member.offset;
            }
        }
        if (const auto found = m_offsetsByNumber.find(number); found != m_offsetsByNumber.end()) return found->second;
    }
    return isListed ? std::optional(GetObjectOffset(index)) : std::nullopt;
}

void CPDFObjectStream::ReadHeader() {
    const size_t count = std::min(SaturatedCast<size_t>(GetDictionary().GetNumberOr("N")), limits::kXRefEntries);
    const uint64_t first = SaturatedCast<uint32_t>(GetDictionary().GetNumberOr("First"));

    std::vector<Member> members;
    Tokenizer header(GetData());
    while (members.size() < count && header.SkipBlanks() != Tokenizer::kEnd) {
        const auto number = SaturatedCast<uint32_t>(header.ReadNumber().value);
        header.SkipToWhitespace();
        header.SkipBlanks();
        // Offsets in the header count from First. The sum is made in 64 bits, so two saturated
        // 32-bit values cannot wrap.
        members.push_back({number, first + SaturatedCast<uint32_t>(header.ReadNumber().value)});
    }
    m_members = std::move(members);
}

}  // namespace PDF

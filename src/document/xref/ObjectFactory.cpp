/*
 * Turns the values a parser reads into objects of one document, with the parser calling back into
 * the Create methods. A stream takes two steps: CreateStream moves the entries into its
 * dictionary, then ReadStreamData looks up /Length there, measures the data and copies it to
 * memory or a temporary file. PeekObjectFactory builds its references apart from any document.
 */
#include "document/xref/ObjectFactory.h"

#include <algorithm>

#include "document/Document.h"
#include "document/TypedObjects.h"
#include "document/xref/FileSyntax.h"
#include "objects/Objects.h"
#include "objects/Values.h"
#include "objects/streams/FileMemoryStream.h"

namespace PDF::DOM {
namespace {

constexpr size_t kCopyChunk = size_t{256} * 1024;

}  // namespace

CPDFObject* CDocumentObjectFactory::Parse(Parser& parser) {
    // The cast relies on the factory making nothing but CPDFObjects, which a derived factory must
    // keep to. Null passes through.
    return static_cast<CPDFObject*>(parser.ParseObject(*this).release());
}

ObjectPtr CDocumentObjectFactory::CreateNull() {
    return ObjectPtr(m_document.New<CPDFNull>());
}

ObjectPtr CDocumentObjectFactory::CreateBoolean(bool value) {
    return ObjectPtr(m_document.New<CPDFBoolean>(value));
}

ObjectPtr CDocumentObjectFactory::CreateNumber(double value) {
    return ObjectPtr(m_document.New<CPDFNumber>(value));
}

ObjectPtr CDocumentObjectFactory::CreateReference(uint32_t, uint32_t) {
    // Both numbers are dropped: "12 0 R" becomes an indirect object without a target.
    return ObjectPtr(m_document.New<CPDFIndirect>(nullptr));
}

ObjectPtr CDocumentObjectFactory::CreateName(std::string_view bytes) {
    return ObjectPtr(m_document.New<CPDFName>(bytes));
}

ObjectPtr CDocumentObjectFactory::CreateString(std::string_view bytes) {
    return ObjectPtr(m_document.New<CPDFString>(bytes));
}

ObjectPtr CDocumentObjectFactory::CreateArray(size_t count) {
    auto* const array = m_document.New<CPDFArray>();
    array->Reserve(count);
    return ObjectPtr(array);
}

void CDocumentObjectFactory::AddToArray(IObject& array, ObjectPtr element) {
    // The array gets the bare pointer and `element` ends with this call, so its deleter must leave
    // the document's object alive.
    static_cast<CPDFArray&>(array).Add(static_cast<CPDFObject*>(element.get()));
}

ObjectPtr CDocumentObjectFactory::CreateStream(Dictionary&& entries) {
    // The class is chosen from the entries, so this has to come before they are moved out.
    CPDFStream* stream = NewTypedStream(m_document, entries);
    stream->GetDictionary().AdoptEntries(std::move(entries));
    return ObjectPtr(stream);
}

ObjectPtr CDocumentObjectFactory::CreateDictionary(Dictionary&& entries) {
    CPDFDictionary* dictionary = NewTypedDictionary(m_document, entries);
    dictionary->AdoptEntries(std::move(entries));
    return ObjectPtr(dictionary);
}

void CDocumentObjectFactory::ReadStreamData(IObject& object, Parser& parser) {
    auto& stream = static_cast<CPDFStream&>(object);
    CPDFDictionary& dictionary = stream.GetDictionary();
    const CPDFNumber* number = dictionary.GetNumber("Length");
    std::optional<uint64_t> declared;
    // A negative length counts as missing, which leaves the end to be found by search.
    if (number && number->GetValue() >= 0) declared = number->GetInt64();

    const StreamExtent data = MeasureStreamData(parser, declared);
    // Measuring leaves the parser behind the data's end. That position is kept, because the copy
    // has to go back to the start and would otherwise leave the parser before "endstream".
    const uint64_t end = parser.GetPosition();
    parser.SetPosition(data.start);
    CopyStreamData(stream, parser, data.length);
    parser.SetPosition(end);

    stream.SetPlain(false);
    // Also true when /Length is missing or is not itself the number, as with a reference. A
    // declared 100 with 96 bytes measured is replaced by 96.
    if (declared != data.length || dictionary.GetRaw("Length") != number) {
        dictionary.SetKey("Length", m_document.New<CPDFNumber>(static_cast<double>(data.length)));
    }
}

void CDocumentObjectFactory::CopyStreamData(CPDFStream& stream, Parser& parser, uint64_t length) {
    Tools::CFileMemoryStream& holder = stream.GetDataHolder();
    if (length <= m_document.GetStreamMemoryLimit()) {
        Bytes bytes(static_cast<size_t>(length));
        // Shrinks the buffer to what was really read, so a short read leaves no zero bytes at the
        // end.
        bytes.resize(parser.ReadBytes(bytes));
        holder.Attach(std::move(bytes));
        return;
    }

    holder.MoveToTempFile(0);
    Bytes chunk;
    // Keeps one chunk in memory at a time: 600 KiB go over as 256, 256 and 88. The count advances
    // by whole chunks, so the loop ends even if reads fall short.
    for (uint64_t copied = 0; copied < length; copied += kCopyChunk) {
        chunk.resize(static_cast<size_t>(std::min<uint64_t>(kCopyChunk, length - copied)));
        holder.WriteBytes(ByteSpan(chunk).first(parser.ReadBytes(chunk)));
    }
    // Writing left the position at the end; readers start from the front.
    holder.SetPosition(0);
}

ObjectPtr PeekObjectFactory::CreateReference(uint32_t number, uint32_t generation) {
    return MakeValue<LightReference>(number, generation);
}

CPDFStream* ParseStreamFromMemory(CPDFDocument& document, ByteSpan bytes) {
    Parser parser(bytes);
    return As<CPDFStream>(CDocumentObjectFactory(document).Parse(parser));
}

}  // namespace PDF::DOM

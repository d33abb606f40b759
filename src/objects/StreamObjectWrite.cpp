/*
 * Saves a stream object as its dictionary followed by its data, encrypted when the store has a
 * cipher. Write chooses between operators serialised anew from content and the stored bytes, and
 * both paths end in WriteStream. The Encoding passed along says whether the dictionary's own
 * filter entries still describe the data or have to be replaced. WriteStream walks the live
 * dictionary, so a change meant for the file must be in it beforehand.
 */
#include <algorithm>

#include "base/ScopeExit.h"
#include "objects/ObjectCipher.h"
#include "objects/Objects.h"
#include "objects/SyntaxWriter.h"

namespace PDF {
namespace {

constexpr size_t kSmallestCompressed = 20;
/// Where an image keeps its parsed colour space. It is never saved.
constexpr std::string_view kPrivateColorSpaceKey = "mvColorSpace";

void WriteFilterEntries(Output& output, bool isCompressed, std::string_view cryptFilter) {
    if (cryptFilter.empty()) {
        if (isCompressed) output.Put("/Filter/FlateDecode");
        return;
    }
    // Crypt stands first because the data was compressed and then encrypted, and a reader undoes
    // the filters in array order. DecodeParms runs parallel to Filter, hence the null for
    // FlateDecode.
    output.Put(isCompressed ? "/Filter[/Crypt/FlateDecode]" : "/Filter[/Crypt]");
    output.Put("/DecodeParms[<</Name");
    WriteName(output, cryptFilter);
    output.Put(isCompressed ? ">> null]" : ">>]");
}

}  // namespace

void CPDFStream::Write(Output& output, uint32_t number, uint32_t generation) {
    // Edited content wins over parsed content. Outside PDF/A, a stream with neither keeps its
    // stored bytes.
    IStreamContent* content = GetEditedContent();
    if (!content && m_content && m_content->IsParsed()) content = m_content;
    if (!content && m_content && GetStore().IsPdfA()) {
        // Data that cannot be decoded has no operators, and writing those would lose it.
        Uncompress();
        if (!m_undecodable) content = m_content;
    }
    if (content) {
        WriteContentPage(output, number, generation, *content);
    } else {
        WriteStoredData(output, number, generation);
    }
}

void CPDFStream::WriteStoredData(Output& output, uint32_t number, uint32_t generation) {
    // A false result means that nothing has been written yet, so the stored data can still follow.
    if (HasSaveMark(SaveMark::TrueTypeCmap) && WriteWithSingleCmap(output, number, generation)) return;

    const DecodedData data = PeekStoredData();
    // Stored data of 19 bytes goes out as it is; 20 bytes without a filter go to WriteCompressed.
    if (GetClassCode() == ClassCode::Image || m_dictionary.Get("Filter") ||
        data.GetBytes().size() < kSmallestCompressed) {
        WriteStream(output, number, generation, data.GetBytes(), Encoding::AsDictionarySays);
    } else {
        WriteCompressed(output, number, generation, data.GetBytes());
    }
}

bool CPDFStream::WriteWithSingleCmap(Output& output, uint32_t number, uint32_t generation) {
    const std::optional<DecodedData> original = GetDecodedData();
    const std::optional<Bytes> program = original ? GetStore().KeepSingleCmap(original->GetBytes()) : std::nullopt;
    if (!program) return false;

    CPDFObject* const originalLength = m_dictionary.GetRaw("Length1");
    m_dictionary.SetKey("Length1", New<CPDFNumber>(static_cast<double>(program->size())));
    // The new Length1 must stay in the dictionary until WriteCompressed has returned, and the
    // object itself must not keep it.
    const ScopeExit restore([&] { m_dictionary.SetKey("Length1", originalLength); });
    WriteCompressed(output, number, generation, *program);
    return true;
}

void CPDFStream::WriteContentPage(Output& output, uint32_t number, uint32_t generation, IStreamContent& content) {
    BufferOutput text;
    content.WriteContent(text, GetStore().IsPdfA());
    WriteCompressed(output, number, generation, text.GetBytes());
}

void CPDFStream::WriteCompressed(Output& output, uint32_t number, uint32_t generation, ByteSpan data) {
    if (const std::optional<Bytes> compressed = GetStore().CompressForSave(data)) {
        WriteStream(output, number, generation, *compressed, Encoding::Flate);
    } else {
        // Even without compression the old filter entries have to go, because the data passed here
        // is no longer encoded.
        WriteStream(output, number, generation, data, Encoding::None);
    }
}

void CPDFStream::WriteStream(Output& output, uint32_t number, uint32_t generation, ByteSpan data, Encoding encoding) {
    const std::string cryptFilter = GetCryptFilterName();
    Bytes encrypted;
    // Encryption precedes the dictionary because Length counts the encrypted bytes. An object
    // numbered 0 stays unencrypted.
    if (IObjectCipher* const cipher = number != 0 ? GetStore().GetCipher() : nullptr) {
        encrypted = cipher->Encrypt(GetCipherKind(), number, generation, data, cryptFilter);
        data = encrypted;
    }

    const bool replacesFilters = encoding != Encoding::AsDictionarySays;
    output.Put("<<");
    for (const auto& [key, value] : m_dictionary) {
        const bool isReplaced = key == "Length" || (replacesFilters && (key == "Filter" || key == "DecodeParms"));
        if (isReplaced || key == kPrivateColorSpaceKey || value->IsNullOrDeleted()) continue;
        WriteName(output, key);
        value->Write(output, number, generation);
    }
    output.Put("/Length");
    WriteNumber(output, static_cast<double>(data.size()));
    if (replacesFilters) WriteFilterEntries(output, encoding == Encoding::Flate, cryptFilter);
    output.Put(">>stream\r\n");
    output.WriteBytes(data);
    // The line break before the keyword is not part of Length.
    output.Put("\r\nendstream");
}

}  // namespace PDF

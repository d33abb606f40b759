#pragma once

#include "base/Bytes.h"
#include "objects/Dictionary.h"

#include <optional>
#include <string>
#include <string_view>

namespace PDF {

namespace DOM::Tools {
class CFileMemoryStream;
}

class IObjectCipher;
class Stream;
class StreamData;
enum class CipherKind : uint32_t;
struct FileSpec;

/// The operators that were parsed from a stream's data, as far as saving and cloning need them.
class IStreamContent {
public:
    /// Whether the operators are no longer what the data says.
    virtual bool IsEdited() const = 0;
    /// Whether the operators were once read from the data: the stream is written from them from then on.
    virtual bool IsParsed() const { return false; }
    /// The stream's data was replaced or extended, so operators read before no longer say what it holds.
    virtual void OnDataChanged() {}
    /// Writes the operators as content text; for PDF/A-1, without those it forbids.
    virtual void WriteContent(Output& output, bool pdfA) = 0;

protected:
    ~IStreamContent() = default;
};

/// A stream's data with all filters undone.
class DecodedData {
public:
    explicit DecodedData(ByteSpan borrowed) : m_borrowed(borrowed) {}
    explicit DecodedData(Bytes owned) : m_owned(std::move(owned)) {}

    /// When no filter applied, these are the stream's own bytes, valid until its data changes or moves.
    ByteSpan GetBytes() const { return m_owned ? ByteSpan(*m_owned) : m_borrowed; }
    /// The bytes, copied only when they are borrowed.
    Bytes Take() { return m_owned ? std::move(*m_owned) : ToBytes(m_borrowed); }

    /// What a JPEG 2000 code stream says of its samples; 0 after other filters.
    int bitsPerComponent = 0;
    int componentCount = 0;
    /// Of those, how many at the end are opacity.
    int alphaCount = 0;
    /// How many times smaller than the coded image, across and down, an image codec made the samples, and their
    /// size; 0 by 0 when the reduction is 1.
    uint32_t reduction = 1;
    uint32_t width = 0;
    uint32_t height = 0;

private:
    ByteSpan m_borrowed;
    std::optional<Bytes> m_owned;
};

/// A stream object: a dictionary and data, which lives in memory or, when large, in a temporary file.
///
/// A stream read from a file starts out encoded. GetData, GetSize, GetText and GetDataStream decode
/// it in place, for good; GetDecodedData and GetStoredData leave it as it is.
class CPDFStream : public CPDFObject {
public:
    using PlainClass = CPDFStream;
    static constexpr ObjectType kType = ObjectType::Stream;

    explicit CPDFStream(ObjectStore& store);
    /// `data` is not encoded.
    CPDFStream(ObjectStore& store, Bytes data);
    ~CPDFStream() override;

    CPDFDictionary& GetDictionary() { return m_dictionary; }
    const CPDFDictionary& GetDictionary() const { return m_dictionary; }

    /// The data after Uncompress, in memory. Valid until the data changes or moves.
    ByteSpan GetData();
    /// Whether the last Uncompress stopped at a filter that could not undo its encoding; GetData then gives
    /// bytes that are still encoded.
    bool IsUndecodable() const { return m_undecodable; }
    uint64_t GetSize();
    /// The data read as a PDF text string.
    std::wstring GetText();
    /// The data as an IStream and an Output, which decodes first and marks the object modified when written.
    Stream& GetDataStream();
    /// Nothing when a filter fails. With a `reduction` of 2 or more, an image codec that is the last filter may
    /// decode the image up to that many times smaller across and down; the result says what it did.
    virtual std::optional<DecodedData> GetDecodedData(uint32_t reduction = 1);
    /// The bytes as they are held, in memory and encoded as /Filter says.
    ByteSpan GetStoredData();
    /// GetStoredData that leaves a temporary file where it is, and copies from it.
    DecodedData PeekStoredData();
    /// The holder of the stored bytes, for those who fill it piecewise. It decodes and marks nothing.
    DOM::Tools::CFileMemoryStream& GetDataHolder();

    /// Replaces the data by bytes that are not encoded.
    void SetData(Bytes data);
    /// Replaces the data by bytes encoded as /Filter says, which the caller sees to.
    void SetEncodedData(Bytes data);
    void AppendData(ByteSpan data);
    void ClearData();

    /// DecodeInPlace with the document's stream memory limit.
    virtual void Uncompress();
    /// Undoes the filters, once. From the first that fails on, they stay in the dictionary.
    void DecodeInPlace(uint64_t memoryLimit);
    /// Moves data that has reached the document's stream memory limit to a temporary file.
    void ReleaseMemory();

    /// Whether /Filter is `name` or lists it.
    bool HasFilter(std::string_view name) const;
    /// The crypt filter that a leading /Crypt filter names, or empty. `remove` takes that filter out.
    std::string GetCryptFilterName(bool remove = false);
    /// Decrypts the data of a stream just read. Does nothing without a cipher or a number.
    void Decrypt(IObjectCipher* cipher, uint32_t number, uint32_t generation);

    /// A plain stream is not decoded again. The loader clears the mark.
    void SetPlain(bool plain) { m_plain = plain; }
    /// A font program that the engine made itself.
    bool IsMadeByEngine() const { return m_madeByEngine; }
    void SetMadeByEngine(bool made = true) { m_madeByEngine = made; }
    void AddLoadFlags(LoadFlags flags) { m_embeddedFile = m_embeddedFile || flags == LoadFlags::EmbeddedFile; }

    /// The parsed content, borrowed. It is saved in place of the data once it is edited, and for PDF/A.
    void SetContent(IStreamContent* content) { m_content = content; }
    /// Tells the parsed content that the data was replaced or written to.
    void NoteDataChanged() {
        if (m_content) m_content->OnDataChanged();
    }

    /// An entry of /Params.
    CPDFObject* GetParam(std::string_view key) const;
    FileSpec GetFileSpec() const;
    void SetFileSpec(const FileSpec& spec);

    /// This stream seen through another interface; see CPDFDictionary::GetView.
    template <class View>
    View& GetView() {
        return GetViewOf<View>(*this);
    }

    void Write(Output& output, uint32_t number, uint32_t generation) override;

protected:
    /// The operators that stand in for the data, if any.
    virtual IStreamContent* GetEditedContent() const;

    CPDFObject* NewCopy(ObjectStore& target) override;
    /// Decodes this stream in place, then FillCopyAsStored.
    void FillCopy(CPDFObject& copy, IPDFObjectFilter* filter, CloneMap& map) override;
    /// Copies the dictionary and the bytes as they are held.
    void FillCopyAsStored(CPDFStream& copy, IPDFObjectFilter* filter, CloneMap& map);

    /// Compresses data that has no filter, unless it is an image's or tiny.
    void WriteStoredData(Output& output, uint32_t number, uint32_t generation);
    void WriteContentPage(Output& output, uint32_t number, uint32_t generation, IStreamContent& content);

    /// How the bytes given to WriteStream are encoded.
    enum class Encoding { AsDictionarySays, None, Flate };
    /// Encrypts `data` as the document asks, and writes it behind the dictionary.
    void WriteStream(Output& output, uint32_t number, uint32_t generation, ByteSpan data, Encoding encoding);

private:
    void StoreData(Bytes data, uint64_t memoryLimit);
    CipherKind GetCipherKind() const;
    bool WriteWithSingleCmap(Output& output, uint32_t number, uint32_t generation);
    void WriteCompressed(Output& output, uint32_t number, uint32_t generation, ByteSpan data);

    CPDFDictionary m_dictionary;
    std::unique_ptr<StreamData> m_data;
    IStreamContent* m_content = nullptr;
    bool m_plain = true;
    /// Decoding was tried, and filters remain.
    bool m_undecodable = false;
    bool m_madeByEngine = false;
    bool m_embeddedFile = false;
};

/// The dictionary of a stream, a dictionary itself, and null for anything else.
inline CPDFDictionary* DictionaryOf(CPDFObject* object) {
    auto* stream = As<CPDFStream>(object);
    return stream ? &stream->GetDictionary() : As<CPDFDictionary>(object);
}

}  // namespace PDF

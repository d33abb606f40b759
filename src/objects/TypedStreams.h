#pragma once

#include "objects/StreamObject.h"

#include <vector>

namespace PDF {

/// The /Contents of a page whose operators are saved in place of stored data.
class CPDFPageContentStream final : public CPDFStream {
public:
    static constexpr ClassCode kClassCode = ClassCode::PageContentStream;

    /// `pageContent` is borrowed. Without it the stream is written like any other.
    explicit CPDFPageContentStream(ObjectStore& store, IStreamContent* pageContent = nullptr);

    ClassCode GetClassCode() const override { return kClassCode; }

private:
    IStreamContent* GetEditedContent() const override;

    IStreamContent* m_pageContent;
};

/// XML metadata, which is written uncompressed so that tools that know no PDF can find it.
class CPDFMetadataStream final : public CPDFStream {
public:
    static constexpr ClassCode kClassCode = ClassCode::MetadataStream;

    using CPDFStream::CPDFStream;

    ClassCode GetClassCode() const override { return kClassCode; }
    /// Replaces the data by `text` as a PDF text string.
    void SetText(std::wstring_view text);
    void Write(Output& output, uint32_t number, uint32_t generation) override;

private:
    CPDFObject* NewCopy(ObjectStore& target) override;
};

class CPDFObjectStream final : public CPDFStream {
public:
    static constexpr ClassCode kClassCode = ClassCode::ObjectStream;

    using CPDFStream::CPDFStream;

    ClassCode GetClassCode() const override { return kClassCode; }
    /// Where the object at `index` starts in the decoded data; 0 for an index that the header lacks.
    uint64_t GetObjectOffset(size_t index);

private:
    void ReadHeader();

    std::optional<std::vector<uint64_t>> m_offsets;
};

}  // namespace PDF

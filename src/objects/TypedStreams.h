#pragma once

#include "objects/StreamObject.h"

#include <unordered_map>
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
    /// Replaces the data by `text` in UTF-8.
    void SetText(std::wstring_view text);
    void Write(Output& output, uint32_t number, uint32_t generation) override;

private:
    CPDFObject* NewCopy(ObjectStore& target) override;
};

class CPDFObjectStream final : public CPDFStream {
public:
    static constexpr ClassCode kClassCode = ClassCode::ObjectStream;

    struct Member {
        uint32_t number;
        /// Where the object starts in the decoded data.
        uint64_t offset;
    };

    using CPDFStream::CPDFStream;

    ClassCode GetClassCode() const override { return kClassCode; }
    /// The objects as the header lists them.
    const std::vector<Member>& GetMembers();
    /// Where the object `number` starts, which its cross-reference entry expects at `index`. Where the header
    /// disagrees with the entry, the header holds.
    std::optional<uint64_t> FindObjectOffset(uint32_t number, size_t index);
    /// Where the object at `index` starts in the decoded data; 0 for an index that the header lacks.
    uint64_t GetObjectOffset(size_t index);

private:
    void ReadHeader();

    std::optional<std::vector<Member>> m_members;
    /// Filled when the first wrong index is met.
    std::unordered_map<uint32_t, uint64_t> m_offsetsByNumber;
};

}  // namespace PDF

#pragma once

#include <memory>

#include "base/Flags.h"
#include "content/OpContentStream.h"
#include "objects/StreamObject.h"

namespace PDF::Content {

enum class WriteFlag : uint32_t {
    None = 0,
    DropTransparency = 0x1,  ///< Leave out what is painted semi-transparently.
    ConvertCMYK = 0x2,       ///< Replace CMYK colours by RGB.
};
MVPDF_FLAGS(WriteFlag);

/// The content of one drawable: a list of operators or, while packed, their compressed text.
/// Whatever needs the operators unpacks them first.
class Page final : public IStreamContent {
public:
    static std::unique_ptr<Page> Create(IPDFDrawable* drawable);
    explicit Page(IPDFDrawable* drawable);

    /// Appends the operators of decoded content text. What cannot be read is skipped; the answer tells whether
    /// nothing was (see ParseContent).
    bool Parse(ByteSpan text);
    /// Replaces the content by the stored text of the drawable, which does not count as an edit. Answers as Parse.
    bool Load(ByteSpan text);
    /// Whether the content may differ from what was loaded.
    bool IsEdited() const override { return m_stream.IsEdited(); }
    /// To be called after changing the operands of an operator in place.
    void MarkEdited() { m_stream.SetEdited(true); }
    /// The content as text, without the operators of the types in `leftOut`.
    Bytes Write(WriteFlag flags = WriteFlag::None, const OpTypeSet* leftOut = nullptr);
    void WriteContent(Output& output, bool pdfA) override;
    void Play(IGraphics& graphics);
    /// Trades the operators for compressed text. Pointers to them become invalid.
    void Pack();
    bool IsPacked() const { return !m_packed.empty(); }
    IPDFDrawable* GetDrawable() const { return m_stream.GetOwner(); }
    void Clear();
    /// Removes an operator and the resources that only it used. Does nothing for a pointer that is
    /// not, or no longer, an operator of this content.
    void RemoveOperator(IOperator* op);
    /// Replaces the content of `other` by a copy of this one.
    void CopyTo(Page& other);
    const OperatorList& GetOperatorList();
    /// Where to draw in order to add content.
    OpContentStream& GetContentStream();

private:
    void Unpack();
    void WriteTo(Output& output, WriteFlag flags, const OpTypeSet* leftOut);

    OpContentStream m_stream;
    Bytes m_packed;
};

using IPage = Page;

}  // namespace PDF::Content

/*
 * Holds a page's content in one of two forms, live operators in a stream or their Flate-compressed
 * text, and switches between them on demand. Drawing, copying and writing reach the operators
 * through GetOperatorList or GetContentStream, which unpack first, so a pointer to an operator
 * does not outlive a Pack or a Clear. Where writing must change colours or transparency, it works
 * on temporary lists and leaves the page's own operators alone.
 */
#include "content/Page.h"

#include "content/FontTracker.h"
#include "content/rewrite/Rewrites.h"
#include "content/syntax/ContentParser.h"
#include "objects/filters/Flate.h"
#include "pages/Drawable.h"

namespace PDF::Content {

std::unique_ptr<Page> Page::Create(IPDFDrawable* drawable) {
    return std::make_unique<Page>(drawable);
}

Page::Page(IPDFDrawable* drawable) : m_stream(drawable) {}

bool Page::Parse(ByteSpan text) {
    // New operators must join the unpacked ones: with m_packed still filled, the next Unpack would
    // clear the stream and lose them.
    Unpack();
    try {
        return ParseContent(m_stream, text);
    } catch (const std::exception&) {
        // What was read before stays, as with any other damage.
        return false;
    }
}

bool Page::Load(ByteSpan text) {
    Clear();
    const bool whole = Parse(text);
    m_stream.SetEdited(false);
    return whole;
}

Bytes Page::Write(WriteFlag flags, const OpTypeSet* leftOut) {
    BufferOutput output;
    WriteTo(output, flags, leftOut);
    return output.Take();
}

void Page::WriteContent(Output& output, bool pdfA) {
    static constexpr OpTypeSet kForbiddenInPdfA = {OpType::ri};
    if (pdfA) return WriteTo(output, WriteFlag::DropTransparency | WriteFlag::ConvertCMYK, &kForbiddenInPdfA);
    WriteTo(output, WriteFlag::None, nullptr);
}

void Page::WriteTo(Output& output, WriteFlag flags, const OpTypeSet* leftOut) {
    const OperatorList* operators = &GetOperatorList();
    IPDFDrawable* drawable = GetDrawable();
    // This list and `rgb` are declared outside their branches because `operators` may point into
    // them until the loop ends. The CMYK step reads the opaque copy if there is one, so both
    // changes add up.
    OpContentStream opaque;
    if (drawable && Has(flags, WriteFlag::DropTransparency) && UsesTransparency(*operators, *drawable)) {
        CopyOpaqueContent(*operators, *drawable, opaque);
        operators = &opaque.GetOperators();
    }
    OpContentStream rgb;
    if (drawable && Has(flags, WriteFlag::ConvertCMYK) && UsesCMYK(*operators, *drawable)) {
        CopyWithRGBColors(*operators, *drawable, rgb);
        operators = &rgb.GetOperators();
    }

    FontTracker fonts(drawable ? drawable->GetResources(false) : nullptr);
    OpWriter writer(output, &fonts);
    for (IOperator& op : *operators) {
        if (!leftOut || !leftOut->Contains(op.GetType())) op.Accept(writer);
    }
}

void Page::Play(IGraphics& graphics) {
    GetContentStream().Play(graphics);
}

void Page::Pack() {
    if (IsPacked()) return;
    BufferOutput text;
    OpWriter writer(text);
    m_stream.Accept(writer);
    // With empty text or failed compression the operators stay in place and the page remains
    // unpacked.
    if (text.GetBytes().empty()) return;
    const std::optional<Bytes> packed = DOM::Tools::FlateCompress(text.GetBytes());
    if (!packed) return;

    // A copy, because the compressor's buffer has spare room.
    m_packed = *packed;
    // Changing the form is no edit, so the flag is read before the stream is cleared and put back
    // afterwards.
    const bool edited = IsEdited();
    m_stream.Clear();
    m_stream.SetEdited(edited);
}

void Page::Unpack() {
    if (!IsPacked()) return;
    const bool edited = IsEdited();
    // Memory may run out on the way, and the packed text is the only copy: it goes last.
    m_stream.Clear();
    if (const std::optional<Bytes> text = DOM::Tools::DecodeFlate(m_packed)) ParseContent(m_stream, *text);
    m_packed = Bytes();
    m_stream.SetEdited(edited);
}

void Page::Clear() {
    m_stream.Clear();
    m_packed = Bytes();
}

void Page::RemoveOperator(IOperator* op) {
    // The pointer is looked up before it is dereferenced, so a stale one does no harm. A packed
    // page needs no unpacking here, since its earlier operator pointers are already invalid.
    if (m_stream.Contains(op)) m_stream.ReleaseOperator(*op);
}

void Page::CopyTo(Page& other) {
    if (&other == this) return;
    const OperatorList& operators = GetOperatorList();
    other.Clear();
    for (const IOperator& op : operators)
        other.m_stream.InsertCopy(op);
}

const OperatorList& Page::GetOperatorList() {
    return GetContentStream().GetOperators();
}

OpContentStream& Page::GetContentStream() {
    Unpack();
    return m_stream;
}

}  // namespace PDF::Content

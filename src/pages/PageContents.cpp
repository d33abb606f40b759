/*
 * Moves a page's content between its stored /Contents streams and the operators held in memory.
 * Reading joins the streams into one text and loads it; edited operators go back through a bound
 * stream that takes the place of /Contents. The edited state and m_contentLoaded decide which side
 * counts: edited content is neither read over nor dropped.
 */
#include "base/Limits.h"
#include "content/Page.h"
#include "objects/Objects.h"
#include "objects/TypedStreams.h"
#include "pages/Page.h"

namespace PDF {
namespace {

/// The streams of a /Contents value, in order.
std::vector<CPDFStream*> GetStreams(CPDFObject* contents) {
    // A null or any other kind of object gives an empty list, and array elements that are not
    // streams are skipped.
    if (auto* stream = As<CPDFStream>(contents)) return {stream};
    std::vector<CPDFStream*> streams;
    const auto* array = As<CPDFArray>(contents);
    for (size_t i = 0; array && i < array->GetCount(); ++i) {
        if (CPDFStream* stream = array->GetStream(i)) streams.push_back(stream);
    }
    return streams;
}

struct JoinedText {
    Bytes text;
    bool complete = true;  ///< False when the text stops before a stream that cannot be decoded.
};

/// The streams stay encoded: they take less room so, and an incremental save need not write them.
JoinedText JoinStreams(const std::vector<CPDFStream*>& streams) {
    JoinedText joined;
    for (CPDFStream* stream : streams) {
        std::optional<DecodedData> data = stream->GetDecodedData();
        if (data && joined.text.empty()) {
            joined.text = data->Take();
        } else if (data && !data->GetBytes().empty()) {
            // A stream ends its last token, and a comment.
            joined.text.push_back('\n');
            // Without the line feed, "1 0" followed by "0 rg" would read as "1 00 rg".
            Append(joined.text, data->GetBytes());
        }
        stream->ReleaseMemory();
        // The size is tested after appending, so text that passes the limit is still returned,
        // marked incomplete like text cut short by a stream that cannot be decoded.
        joined.complete = data && joined.text.size() <= limits::kPageContentSize;
        if (!joined.complete) break;
    }
    return joined;
}

}  // namespace

Content::Page* CPDFPage::GetContent() {
    if (!m_content) m_content = Content::Page::Create(this);
    return m_content.get();
}

bool CPDFPage::IsContentEdited() const {
    return m_content && m_content->IsEdited();
}

bool CPDFPage::LoadContent() {
    // Loaded or edited content is not read again, which would replace the edits.
    const bool found = IsContentLoaded() || ReadStoredContent(*GetContent());
    // Set even when nothing was found, so an empty page is read once; later calls then return
    // true.
    m_contentLoaded = true;
    return found;
}

bool CPDFPage::IsContentLoaded() const {
    return m_contentLoaded || IsContentEdited();
}

void CPDFPage::DropReadContent() {
    // Edits exist only in the operators, and BindContentStream needs the loaded content of a PDF/A
    // document.
    if (IsContentEdited() || GetStore().IsPdfA()) return;
    m_content.reset();
    m_contentLoaded = false;
}

bool CPDFPage::ReadStoredContent(Content::Page& target) {
    const JoinedText joined = JoinStreams(GetStreams(Get("Contents")));
    target.Load(joined.text);
    // A single stream that decodes to nothing still counts as content, but an array of empty
    // streams does not.
    return !joined.text.empty() || (joined.complete && GetStream("Contents"));
}

CPDFStream* CPDFPage::GetPlainContentStream() {
    // Binding comes first, so that the lookup below finds the bound stream and not the one it
    // replaced.
    if (IsContentEdited()) BindContentStream();
    CPDFObject* contents = Get("Contents");
    if (auto* bound = As<CPDFPageContentStream>(contents); bound && IsContentLoaded())
        bound->SetData(GetContent()->Write());
    if (auto* stream = As<CPDFStream>(contents)) {
        stream->Uncompress();
        // A filter that remains after decompression means the data could not be made plain.
        return stream->GetDictionary().HasKey("Filter") ? nullptr : stream;
    }
    if (contents && !As<CPDFArray>(contents)) return nullptr;

    JoinedText joined = JoinStreams(GetStreams(contents));
    // Merging partial text would replace /Contents and lose the streams after the break.
    if (!joined.complete) return nullptr;
    auto* merged = New<CPDFStream>(std::move(joined.text));
    SetReference("Contents", merged);
    return merged;
}

void CPDFPage::BindContentStream() {
    // Content that was only read keeps its stored bytes, with whatever the parser did not understand.
    if (!IsContentEdited() && !(m_contentLoaded && GetStore().IsPdfA())) return;
    if (!GetAs<CPDFPageContentStream>("Contents")) SetReference("Contents", New<CPDFPageContentStream>(GetContent()));
}

void CPDFPage::RemoveSaveTimeContent() {
    if (m_saveTimeContent.empty()) return;
    if (CPDFArray* contents = GetArray("Contents")) {
        // Goes backwards, so that a removal does not shift entries still to be visited.
        for (size_t i = contents->GetCount(); i-- > 0;) {
            if (m_saveTimeContent.contains(contents->GetRaw(i))) contents->RemoveAt(i);
        }
    }
    const CPDFDictionary* resources = GetDictionary("Resources");
    if (CPDFDictionary* xobjects = resources ? resources->GetDictionary("XObject") : nullptr) {
        // Names are gathered first, because removing keys would disturb the iteration.
        std::vector<std::string> added;
        for (const auto& [name, value] : *xobjects) {
            if (m_saveTimeContent.contains(value)) added.emplace_back(name);
        }
        for (const std::string& name : added)
            xobjects->RemoveKey(name);
    }
    m_saveTimeContent.clear();
}

void CPDFPage::RemoveBackgroundFill() {
    using Content::OpType;
    static constexpr Content::OpTypeSet kBackground[] = {
        {OpType::q}, {OpType::re}, {OpType::g, OpType::rg}, {OpType::f}};
    Content::OpContentStream& stream = GetContent()->GetContentStream();
    Content::IOperator* fill = nullptr;
    // The content must begin with exactly these operators, as in "q 0 0 100 100 re 1 g f";
    // anything else returns with nothing changed.
    for (const Content::OpTypeSet& types : kBackground) {
        fill = fill ? fill->GetNext() : stream.GetOperators().GetFirst();
        if (!fill || !types.Contains(fill->GetType())) return;
    }
    stream.SetCursor(fill);
    // The path begun by re still has to be ended once the fill is gone.
    stream.EndPath();
    stream.Unlink(*fill);
    stream.SetPosition(Content::IContentStream::kEnd);
}

}  // namespace PDF

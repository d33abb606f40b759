/*
 * Keeps a page's annotation list and the reply threads within it. A reply names its target, but a
 * target does not list its replies, so the methods scan /Annots to find them. States are text
 * notes in such threads: SetState finds the latest through LatestStateReply and adds one through
 * CreateNote, which relies on AddAnnotation. RemoveReplies, given a state mask, relinks the thread
 * before it hands notes to RemoveAnnotation, which takes along whatever still replies to them.
 */
#include <algorithm>
#include <unordered_set>
#include <vector>

#include <mvpdf/Exceptions.h>

#include "dom/annotations/Subtypes.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "platform/Windows.h"

namespace PDF {
namespace {

using DOM::Annotations::AnnotationType;
using DOM::Annotations::AsMarkup;
using DOM::Annotations::CPDFAnnotation;
using DOM::Annotations::CPDFMarkupAnnotation;
using DOM::Annotations::ReplyType;

// Does not look at the reply type, so it also answers for group members. RemoveAnnotation depends
// on that to take them along with their target.
const CPDFAnnotation* RepliedTo(const CPDFAnnotation& annotation) {
    const CPDFMarkupAnnotation* markup = AsMarkup(const_cast<CPDFAnnotation*>(&annotation));
    return markup ? markup->GetInReplyTo() : nullptr;
}

using DOM::Annotations::CPDFTextAnnotation;

uint32_t StateOf(const CPDFAnnotation& annotation) {
    // The cast below is unchecked, so the type test must come first. 0 is the answer both for
    // other annotations and for a note without a state.
    if (!annotation.IsType(AnnotationType::Text)) return 0;
    return static_cast<const CPDFTextAnnotation&>(annotation).GetState();
}

bool IsStateReply(const CPDFAnnotation& reply) {
    return StateOf(reply) != 0;
}

bool IsModelMask(uint32_t mask) {
    // Each state model has one whole mask; a part such as 0x30 or a union such as 0xFF is refused.
    return mask == 0xF || mask == 0xF0 || mask == 0xFF00;
}

bool IsTitled(const CPDFAnnotation& annotation, const wchar_t* author) {
    // A null author matches everyone. Otherwise an annotation without a title matches only an
    // empty author name.
    return !author || annotation.GetTitle().value_or(std::wstring()) == author;
}

std::wstring LoggedOnUser() {
    wchar_t name[257] = {};
    DWORD length = static_cast<DWORD>(std::size(name));
    return GetUserNameW(name, &length) ? std::wstring(name) : std::wstring();
}

SYSTEMTIME Now() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now;
}

/// A markup annotation whose /IRT names the annotation with the relation of a reply, not of a group member.
bool IsReplyTo(const CPDFAnnotation& reply, const CPDFAnnotation& annotation) {
    const CPDFMarkupAnnotation* markup = AsMarkup(const_cast<CPDFAnnotation*>(&reply));
    return markup && markup->GetInReplyTo() == &annotation && markup->GetReplyType() == ReplyType::Reply;
}

/// A reply that is not a state reply: what a reader sees as the discussion of the annotation.
bool IsPlainReplyTo(const CPDFAnnotation& reply, const CPDFAnnotation& annotation) {
    return IsReplyTo(reply, annotation) && !IsStateReply(reply);
}

}  // namespace

namespace {

/// The note deepest in the chain of state replies to `annotation` whose state lies in `mask` (any state for 0),
/// later replies taking the place of earlier ones. Replies that name each other in a ring are followed once.
CPDFAnnotation* LatestStateReply(const CPDFPage& page, const CPDFAnnotation& annotation, const wchar_t* author,
                                 uint32_t mask, std::unordered_set<const CPDFAnnotation*>& visited) {
    if (!visited.insert(&annotation).second) return nullptr;
    CPDFAnnotation* latest = nullptr;
    for (size_t index = 0; index < page.GetAnnotationCount(); ++index) {
        CPDFAnnotation* reply = page.GetAnnotation(index);
        if (!reply || !reply->IsType(AnnotationType::Text) || !IsReplyTo(*reply, annotation)) continue;
        const uint32_t state = StateOf(*reply);
        if (!IsTitled(*reply, author) || state == 0 || (mask != 0 && !(state & mask))) continue;
        // In a ring where A and B reply to each other, the search from A reaches B and meets A
        // again. The recursion would return null for A, and A would then be taken as the latest
        // reply.
        if (visited.contains(reply)) continue;
        // If note B replies to A and note C replies to B, and both match, the search from A goes
        // down through B and returns C. A note without a matching reply stands for itself.
        CPDFAnnotation* deeper = LatestStateReply(page, *reply, author, mask, visited);
        latest = deeper ? deeper : reply;
    }
    return latest;
}

CPDFAnnotation* LatestStateReply(const CPDFPage& page, const CPDFAnnotation& annotation, const wchar_t* author,
                                 uint32_t mask) {
    std::unordered_set<const CPDFAnnotation*> visited;
    return LatestStateReply(page, annotation, author, mask, visited);
}

void GiveState(CPDFAnnotation& note, uint32_t state) {
    static_cast<CPDFTextAnnotation&>(note).SetState(state);
    note.SetModifiedDate(Now());
}

}  // namespace

size_t CPDFPage::GetAnnotationCount() const {
    const CPDFArray* annotations = GetArray("Annots");
    return annotations ? annotations->GetCount() : 0;
}

CPDFAnnotation* CPDFPage::GetAnnotation(size_t index) const {
    const CPDFArray* annotations = GetArray("Annots");
    return annotations ? ResolveAs<CPDFAnnotation>(annotations->GetRaw(index)) : nullptr;
}

int CPDFPage::IndexOfAnnotation(const CPDFAnnotation* annotation) const {
    const CPDFArray* annotations = GetArray("Annots");
    if (!annotation || !annotations) return -1;
    const std::optional<size_t> index = annotations->IndexOf(annotation);
    return index ? static_cast<int>(*index) : -1;
}

void CPDFPage::AddAnnotation(CPDFAnnotation* annotation, const CPDFAnnotation* before) {
    if (!annotation) return;
    CPDFArray* annotations = GetOrCreateArray("Annots");
    CPDFIndirect* reference = GetStore().New<CPDFIndirect>(annotation);
    if (before) {
        annotations->InsertBefore(reference, before);
    } else {
        annotations->Add(reference);
    }
    if (annotation->IsType(AnnotationType::Screen)) annotation->SetPage(this);
    const CPDFMarkupAnnotation* markup = AsMarkup(annotation);
    if (CPDFAnnotation* popup = markup ? markup->GetPopup() : nullptr) {
        annotations->Add(GetStore().New<CPDFIndirect>(popup));
    }
}

void CPDFPage::RemoveAnnotation(CPDFAnnotation* annotation, bool removeReplies) {
    CPDFArray* annotations = GetArray("Annots");
    if (!annotation || !annotations) return;
    std::vector<CPDFAnnotation*> onPage;
    for (CPDFObject* element : *annotations) {
        if (CPDFAnnotation* listed = ResolveAs<CPDFAnnotation>(element)) onPage.push_back(listed);
    }
    if (!removeReplies) {
        for (CPDFAnnotation* reply : onPage) {
            // Must happen before the walk, which would otherwise follow /IRT and collect these
            // replies too. State replies and group members keep theirs and are removed.
            if (IsPlainReplyTo(*reply, *annotation)) reply->RemoveKey("IRT");
        }
    }
    // Replies can name each other in a ring; each annotation is collected once, so the walk ends.
    std::unordered_set<const CPDFAnnotation*> collected;
    // For an annotation A with popup P, a reply B and a reply C to B, the walk collects all four,
    // whatever their order in the list.
    std::vector<CPDFAnnotation*> pending{annotation};
    while (!pending.empty()) {
        CPDFAnnotation* next = pending.back();
        pending.pop_back();
        if (!collected.insert(next).second) continue;
        const CPDFMarkupAnnotation* markup = AsMarkup(next);
        if (CPDFAnnotation* popup = markup ? markup->GetPopup() : nullptr) pending.push_back(popup);
        for (CPDFAnnotation* candidate : onPage) {
            if (RepliedTo(*candidate) == next && !collected.contains(candidate)) pending.push_back(candidate);
        }
    }
    // Runs backwards, so that a removal shifts only elements already checked. An element that is
    // no annotation resolves to null, which is never collected, and so it stays.
    for (size_t index = annotations->GetCount(); index-- > 0;) {
        if (collected.contains(ResolveAs<CPDFAnnotation>(annotations->GetRaw(index)))) annotations->RemoveAt(index);
    }
    if (annotations->IsEmpty()) RemoveKey("Annots");
}

void CPDFPage::EnumReplies(const CPDFAnnotation& annotation,
                           const std::function<bool(CPDFAnnotation&)>& callback) const {
    const CPDFArray* annotations = GetArray("Annots");
    if (!annotations) return;
    for (CPDFObject* element : *annotations) {
        CPDFAnnotation* reply = ResolveAs<CPDFAnnotation>(element);
        // The callback runs in the middle of the walk over the list, so it must not add or remove
        // annotations on this page.
        if (reply && IsPlainReplyTo(*reply, annotation) && !callback(*reply)) return;
    }
}

CPDFAnnotation* CPDFPage::CreateNote(CPDFAnnotation& annotation, const wchar_t* author, const wchar_t* subject,
                                     const wchar_t* contents) {
    CPDFMarkupAnnotation* markup = AsMarkup(&annotation);
    if (!markup) return nullptr;
    using DOM::Annotations::CreateAnnotation;
    auto& note = static_cast<CPDFTextAnnotation&>(*CreateAnnotation(GetStore(), AnnotationType::Text));
    // Added while it still has no popup. With SetPopup done first, AddAnnotation would list the
    // popup here, and the later call would list it a second time.
    AddAnnotation(&note, nullptr);
    note.SetAnnotRect(annotation.GetAnnotRect());
    note.SetName("Name", "Note");
    note.SetInReplyTo(&annotation);
    DOM::Annotations::RGB color;
    if (annotation.GetColor(color)) note.SetColor(color, false);
    note.SetOpacity(annotation.GetOpacity());

    CPDFAnnotation& popup = *CreateAnnotation(GetStore(), AnnotationType::Popup);
    const CPDFAnnotation* placed = markup->GetPopup();
    popup.SetAnnotRect((placed ? *placed : annotation).GetAnnotRect());
    popup.RemoveKey("Open");
    AddAnnotation(&popup, nullptr);
    note.SetPopup(&popup);

    note.SetTitle(author ? std::wstring(author) : LoggedOnUser());
    if (subject) note.SetSubject(subject);
    if (contents) note.SetContents(contents);
    note.SetModifiedDate(Now());
    note.UpdateAppearance();
    return &note;
}

uint32_t CPDFPage::GetState(CPDFAnnotation* annotation, const wchar_t* author, uint32_t mask) const {
    if (!annotation || !author || !IsModelMask(mask)) throw MV_PDF_LIB::IExceptionInvalidUse();
    const CPDFAnnotation* latest = LatestStateReply(*this, *annotation, author, mask);
    return latest ? StateOf(*latest) : 0;
}

void CPDFPage::SetState(CPDFAnnotation* annotation, const wchar_t* author, uint32_t state) {
    constexpr uint32_t kMarked = 0x3;
    constexpr uint32_t kChained = 16 | 32 | 64 | 256 | 512 | 1024 | 2048 | 4096;
    // Clearing the lowest set bit must leave nothing: 32 & 31 is 0, while 48 & 47 is 32, so two
    // states at once are refused. A single bit outside both sets, such as 4 or 128, is refused as
    // well.
    const bool single = state != 0 && (state & (state - 1)) == 0;
    if (!annotation || !single || !((state & kMarked) || (state & kChained))) throw MV_PDF_LIB::IExceptionInvalidUse();
    if (state & kMarked) {
        // A mark is changed in place and does not pile up: setting 1 and then 2 for the same
        // author leaves one note with state 2.
        if (CPDFAnnotation* mark = LatestStateReply(*this, *annotation, author, 0xF)) {
            GiveState(*mark, state);
            return;
        }
        if (CPDFAnnotation* note = CreateNote(*annotation, author, nullptr, nullptr)) GiveState(*note, state);
        return;
    }
    // Review and migration states form a chain: each new one replies to the latest.
    CPDFAnnotation* latest = LatestStateReply(*this, *annotation, nullptr, 0);
    if (CPDFAnnotation* note = CreateNote(latest ? *latest : *annotation, author, nullptr, nullptr)) {
        GiveState(*note, state);
    }
}

void CPDFPage::RemoveReplies(CPDFAnnotation& annotation, const wchar_t* author, uint32_t mask) {
    // Collected first, because RemoveAnnotation shifts the indexes that this loop runs on.
    std::vector<CPDFAnnotation*> collected;
    for (size_t index = 0; index < GetAnnotationCount(); ++index) {
        CPDFAnnotation* reply = GetAnnotation(index);
        if (!reply || !IsReplyTo(*reply, annotation) || !IsTitled(*reply, author)) continue;
        const bool chosen = mask == 0 ? IsPlainReplyTo(*reply, annotation) : (StateOf(*reply) & mask) != 0;
        if (chosen) collected.push_back(reply);
    }
    if (mask != 0) {
        for (CPDFAnnotation* removed : collected) {
            // RemoveAnnotation below takes along whatever still replies to a removed note. Where B
            // replies to A and C to B, removing B first makes C reply to A, so C stays on the
            // page. With mask 0 this step is left out, and the replies to a plain reply go with
            // it.
            const CPDFAnnotation* target = RepliedTo(*removed);
            for (size_t index = 0; index < GetAnnotationCount(); ++index) {
                CPDFAnnotation* reply = GetAnnotation(index);
                if (reply && IsReplyTo(*reply, *removed)) {
                    AsMarkup(reply)->SetInReplyTo(const_cast<CPDFAnnotation*>(target));
                }
            }
        }
    }
    for (CPDFAnnotation* removed : collected)
        RemoveAnnotation(removed, true);
}

}  // namespace PDF

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "dom/annotations/Annotation.h"
#include "objects/Objects.h"
#include "pages/Page.h"

namespace PDF {
namespace {

using DOM::Annotations::AnnotationType;
using DOM::Annotations::AsMarkup;
using DOM::Annotations::CPDFAnnotation;
using DOM::Annotations::CPDFMarkupAnnotation;
using DOM::Annotations::ReplyType;

const CPDFAnnotation* RepliedTo(const CPDFAnnotation& annotation) {
    const CPDFMarkupAnnotation* markup = AsMarkup(const_cast<CPDFAnnotation*>(&annotation));
    return markup ? markup->GetInReplyTo() : nullptr;
}

bool IsStateReply(const CPDFAnnotation& reply) {
    return reply.IsType(AnnotationType::Text) && reply.HasKey("State");
}

bool IsReplyTo(const CPDFAnnotation& reply, const CPDFAnnotation& annotation) {
    const CPDFMarkupAnnotation* markup = AsMarkup(const_cast<CPDFAnnotation*>(&reply));
    return markup && markup->GetInReplyTo() == &annotation && markup->GetReplyType() == ReplyType::Reply;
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
            if (IsReplyTo(*reply, *annotation) && !IsStateReply(*reply)) reply->RemoveKey("IRT");
        }
    }
    // Replies can name each other in a ring; each annotation is collected once, so the walk ends.
    std::unordered_set<const CPDFAnnotation*> collected;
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
        if (reply && IsReplyTo(*reply, annotation) && !IsStateReply(*reply) && !callback(*reply)) return;
    }
}

}  // namespace PDF

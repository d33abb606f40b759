#include "objects/Object.h"

#include <algorithm>
#include <unordered_set>

#include "base/Limits.h"
#include "base/ScopeExit.h"
#include "objects/Objects.h"

namespace PDF {
namespace {

void AppendChildren(CPDFObject& object, std::vector<CPDFObject*>& children) {
    if (const auto* const array = As<CPDFArray>(&object)) {
        children.insert(children.end(), array->begin(), array->end());
    } else if (const auto* const dictionary = As<CPDFDictionary>(&object)) {
        for (const auto& entry : *dictionary) {
            children.push_back(entry.value);
        }
    } else if (auto* const stream = As<CPDFStream>(&object)) {
        children.push_back(&stream->GetDictionary());
    } else if (auto* const reference = As<CPDFIndirect>(&object)) {
        if (CPDFObject* const target = reference->GetTarget()) children.push_back(target);
    }
}

class VisitOnce final : public IPDFObjectFilter {
public:
    bool Filter(CPDFObject& object) override { return m_seen.Insert(object); }

private:
    ObjectSet m_seen;
};

}  // namespace

bool ObjectSet::Insert(const CPDFObject& object) {
    if (!m_store) m_store = object.m_store;
    if (object.m_index == CPDFObject::kUnlisted || object.m_store != m_store) return m_others.insert(&object).second;
    if (object.m_index >= m_listed.size())
        m_listed.resize(std::max<size_t>(object.m_index + 1, m_store->GetObjects().size()));
    if (m_listed[object.m_index]) return false;
    m_listed[object.m_index] = true;
    return true;
}

CPDFObject* CloneMap::Find(const CPDFObject* source) const {
    const auto found = m_copies.find(source);
    return found == m_copies.end() ? nullptr : found->second;
}

void CloneMap::Record(const CPDFObject* source, CPDFObject* copy) {
    m_copies[source] = copy;
}

CPDFDocument& CPDFObject::GetDocument() const {
    return *m_store->m_document;
}

CPDFIndirect* CPDFObject::NewReference() {
    return New<CPDFIndirect>(this);
}

CPDFObject* CPDFObject::ResolveReference(CPDFObject& reference) {
    return static_cast<CPDFIndirect&>(reference).GetTarget();
}

void CPDFObject::Accept(IPDFObjectFilter* filter) {
    VisitOnce visitOnce;
    if (!filter) filter = &visitOnce;

    std::vector<CPDFObject*> pending{this};
    while (!pending.empty()) {
        CPDFObject& object = *pending.back();
        pending.pop_back();
        if (!filter->Filter(object)) continue;
        const auto firstChild = std::ssize(pending);
        AppendChildren(object, pending);
        std::reverse(pending.begin() + firstChild, pending.end());
    }
}

CPDFObject* CPDFObject::Clone(ObjectStore& target, IPDFObjectFilter* filter, CloneMap& map) {
    if (CPDFObject* const known = map.Find(this)) return known;
    CPDFObject* const copy = NewCopy(target);
    map.Record(this, copy);

    const auto fill = [&map](const CloneMap::Unfilled& job) {
        job.source->FillCopy(*job.copy, job.filter, map);
        if (job.filter) job.filter->OnClone(*job.source, *job.copy);
    };
    const bool isOutermost = map.m_depth == 0;
    const DepthGuard nesting(map.m_depth, limits::kCloneDepth);
    if (nesting && !isOutermost) {
        fill({this, copy, filter});
        return copy;
    }
    map.m_unfilled.push_back({this, copy, filter});
    if (isOutermost) {
        const ScopeExit forgetOnFailure([&map] { map.m_unfilled.clear(); });
        while (!map.m_unfilled.empty()) {
            const CloneMap::Unfilled job = map.m_unfilled.back();
            map.m_unfilled.pop_back();
            fill(job);
        }
    }
    return copy;
}

CPDFObject* CPDFObject::CloneToDocument(IPDFObjectFilter* filter, CPDFObject* source, ObjectStore& target,
                                        CloneMap* map) {
    if (!source) return nullptr;
    CloneMap ownMap;
    return source->Clone(target, filter, map ? *map : ownMap);
}

void CPDFObject::FillCopy(CPDFObject&, IPDFObjectFilter*, CloneMap&) {}

void CPDFObject::MarkModified() {
    ++m_store->m_changes;
    if (UpdateCacheRecord* const record = GetUpdateRecord()) record->modified = true;
}

UpdateCacheRecord* CPDFObject::GetUpdateRecord() const {
    if (m_record == 0 || m_record > m_store->m_updateRecords.size()) return nullptr;
    return &m_store->m_updateRecords[m_record - 1u];
}

SaveEntry* CPDFObject::GetSaveEntry() const {
    return m_index < m_store->m_saveEntries.size() ? &m_store->m_saveEntries[m_index] : nullptr;
}

bool CPDFObject::HasSaveMark(SaveMark mark) const {
    const SaveEntry* const entry = GetSaveEntry();
    return entry && entry->Has(mark);
}

void CPDFObject::SetDeleted(bool deleted) {
    SaveEntry* const entry = GetSaveEntry();
    if (!entry) return;
    entry->Set(SaveMark::Deleted, deleted);
    if (deleted) m_store->m_hasDeletedEntries = true;
}

bool CPDFObject::IsNullOrDeleted() {
    CPDFObject* object = this;
    for (size_t links = 0; object && links <= limits::kReferenceChain; ++links) {
        if (object->GetType() != ObjectType::Indirect) {
            // Asked of every value that a save walks or writes: the entry is only looked up once there is a mark.
            return object->m_store->m_hasDeletedEntries && object->HasSaveMark(SaveMark::Deleted);
        }
        object = ResolveReference(*object);
    }
    return true;
}

std::shared_ptr<void>& CPDFObject::GetViewSlot(const void* tag) {
    return m_store->m_views[{this, tag}];
}

}  // namespace PDF

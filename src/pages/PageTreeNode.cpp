#include "pages/PageTreeNode.h"

#include <algorithm>
#include <unordered_set>

#include "base/Limits.h"
#include "document/Document.h"
#include "document/PageUpdateBatch.h"
#include "document/xref/XRefTable.h"
#include "objects/Objects.h"
#include "objects/Stream.h"
#include "objects/Values.h"
#include "pages/CloneFilters.h"
#include "pages/Page.h"

namespace PDF {
namespace {

/// Counts the pages before one page.
class CContainsPageCallback final : public IEnumPageCallback {
public:
    explicit CContainsPageCallback(const CPDFPage* page) : m_page(page) {}

    bool OnPage(CPDFPage& page) override {
        if (&page == m_page) return false;
        ++m_index;
        return true;
    }
    int GetIndex() const { return m_index; }

private:
    const CPDFPage* m_page;
    int m_index = 0;
};

template <class T>
T* CopyAs(const CPDFDictionary& source, std::string_view type) {
    T* copy = source.New<T>();
    copy->Merge(source);
    copy->SetKey("Type", source.New<CPDFName>(type));
    return copy;
}

}  // namespace

bool CEnumPageCallback::OnPage(CPDFPage& page) {
    m_pages.push_back(&page);
    return true;
}

/// Walks a tree as it was read, trusting nothing but /Kids.
class CPDFPageTreeNode::Mender {
public:
    void Run(CPDFPageTreeNode& root) {
        m_seen.Insert(root);
        Enter(root);
        while (!m_path.empty()) {
            Level& level = m_path.back();
            if (level.kids && level.next < level.kids->GetCount()) {
                VisitNextKid(level);
            } else {
                Leave();
            }
        }
    }

private:
    struct Level {
        CPDFPageTreeNode* node;
        CPDFArray* kids;
        size_t next = 0;
        std::vector<CPDFObject*> kept = {};
        bool changed = false;
    };

    void Enter(CPDFPageTreeNode& node) {
        node.m_mended = true;
        node.m_count = 0;
        node.m_pagesFrom = 0;
        CPDFArray* kids = node.GetArray("Kids");
        const bool shared = kids && !m_seen.Insert(*kids);
        m_path.push_back({.node = &node, .kids = shared ? nullptr : kids, .changed = shared});
    }

    void VisitNextKid(Level& level) {
        CPDFObject* stored = level.kids->GetRaw(level.next++);
        const CPDFIndirect* reference = As<CPDFIndirect>(stored);
        auto* entry = static_cast<DOM::CPDFXRefEntry*>(reference ? reference->GetPendingEntry() : nullptr);
        if (entry && !entry->loadAttempted && KeepUnloaded(level, *entry)) {
            level.kept.push_back(stored);
            ++level.node->m_count;
            return;
        }
        // A page kept unloaded and met again is a repeat as well.
        const bool metBefore = entry && m_keptEntries.Contains(*entry);
        CPDFDictionary* found = ResolveAs<CPDFDictionary>(stored);
        CPDFDictionary* kid = found ? MakeSound(*found, stored == found, metBefore) : nullptr;
        level.changed = level.changed || !kid || kid != found;
        if (!kid) return;

        level.kept.push_back(kid == found ? stored : kid->NewReference());
        if (kid->Get("Parent") != level.node) kid->SetReference("Parent", level.node);
        if (CPDFPage* page = As<CPDFPage>(kid)) {
            SetInTree(*page, true);
            ++level.node->m_count;
        } else {
            level.node->m_pagesFrom = level.kept.size();
            Enter(*As<CPDFPageTreeNode>(kid));
        }
    }

    /// Whether the kid that `entry` holds is a page that needs no mending, so that it may stay unloaded until it is
    /// used: a typed page, met for the first time, whose /Parent is the node. Most files have nothing but such pages,
    /// and a large file has more of them than memory holds.
    bool KeepUnloaded(const Level& level, DOM::CPDFXRefEntry& entry) {
        DOM::CPDFXRefTable* xref = level.node->GetDocument().GetXRefTable();
        if (!xref || !xref->GetSource() || m_keptEntries.Contains(entry)) return false;
        m_keptEntries.Prepare(xref->GetHighestObjectNumber(), xref->GetSource()->GetSize());
        const ObjectPtr peeked = xref->PeekObject(entry);
        const auto* page = ValueAs<Dictionary>(peeked.get());
        if (!page || !IsPlainPage(*page)) return false;
        const auto* parent = ValueAs<DOM::LightReference>(page->Get("Parent"));
        const DOM::CPDFXRefEntry* parentEntry =
            parent ? xref->FindXRefEntry(parent->number, parent->generation) : nullptr;
        if (!parentEntry || !parentEntry->loadAttempted || parentEntry->object != level.node) return false;
        m_keptEntries.Insert(entry);
        return true;
    }

    /// Whether the document would read `page` as a CPDFPage, and one that nothing at opening needs to see: opening
    /// looks for thumbnails and for signatures among the annotations.
    static bool IsPlainPage(const Dictionary& page) {
        const auto* type = ValueAs<Name>(page.Get("Type"));
        return type && type->GetValue() == "Page" && !page.Get("Subtype") && !page.Get("S") && !page.Get("Thumb") &&
               !page.Get("Annots");
    }

    /// The kid itself, a page or node to stand in for it, or null to drop it.
    CPDFDictionary* MakeSound(CPDFDictionary& kid, bool isDirect, bool metBefore) {
        const bool repeated = !m_seen.Insert(kid) || metBefore;
        const bool isUntyped = kid.GetClassCode() == ClassCode::Plain;
        if (As<CPDFPageTreeNode>(&kid) || (isUntyped && kid.GetArray("Kids"))) {
            if (repeated) return nullptr;
            return isUntyped || isDirect ? CopyAs<CPDFPageTreeNode>(kid, "Pages") : &kid;
        }
        if (As<CPDFPage>(&kid) || (isUntyped && (kid.HasKey("Contents") || kid.HasKey("MediaBox")))) {
            if (repeated && kid.GetCount() > limits::kRepeatedPageEntries) return nullptr;
            return isUntyped || isDirect || repeated ? CopyAs<CPDFPage>(kid, "Page") : &kid;
        }
        return nullptr;
    }

    void Leave() {
        const Level level = std::move(m_path.back());
        m_path.pop_back();
        CPDFPageTreeNode& node = *level.node;
        if (level.changed) {
            CPDFArray* kids = node.SetNewArray("Kids");
            for (CPDFObject* kid : level.kept)
                kids->Add(kid);
        }
        if (node.GetNumberOr("Count", -1) != static_cast<double>(node.m_count)) node.SetCount(node.m_count);
        if (!m_path.empty()) m_path.back().node->m_count += node.m_count;
    }

    /// The entries of the pages kept unloaded, which may be many: by number where the numbers are dense, as they are
    /// in most files, and in a set for the rest.
    class KeptEntries {
    public:
        /// Numbers up to `highest` are looked up by number, as far as a file of `fileSize` bytes could hold
        /// objects of the smallest kind; higher ones go to the set.
        void Prepare(uint32_t highest, uint64_t fileSize) {
            if (m_prepared) return;
            m_prepared = true;
            m_byNumber.resize(
                static_cast<size_t>(std::min<uint64_t>(uint64_t{highest} + 1, fileSize / kSmallestObject)));
        }
        bool Contains(const DOM::CPDFXRefEntry& entry) const {
            if (entry.number < m_byNumber.size() && m_byNumber[entry.number] == &entry) return true;
            return m_others.contains(&entry);
        }
        void Insert(const DOM::CPDFXRefEntry& entry) {
            if (entry.number < m_byNumber.size() && !m_byNumber[entry.number]) {
                m_byNumber[entry.number] = &entry;
            } else {
                m_others.insert(&entry);
            }
        }

    private:
        /// "1 0 obj<<>>endobj"
        static constexpr uint64_t kSmallestObject = 17;

        std::vector<const DOM::CPDFXRefEntry*> m_byNumber;
        std::unordered_set<const DOM::CPDFXRefEntry*> m_others;
        bool m_prepared = false;
    };

    std::vector<Level> m_path;
    ObjectSet m_seen;
    KeptEntries m_keptEntries;
};

void CPDFPageTreeNode::Mend() {
    if (!m_mended) Mender().Run(*this);
}

size_t CPDFPageTreeNode::GetCount() {
    Mend();
    return m_count;
}

int CPDFPageTreeNode::IndexOfPage(const CPDFPage* page) {
    CContainsPageCallback search(page);
    return EnumPages(search) ? -1 : search.GetIndex();
}

bool CPDFPageTreeNode::EnumPages(IEnumPageCallback& callback) {
    Mend();
    std::vector<Slot> path{{this, 0}};
    while (!path.empty()) {
        Slot& slot = path.back();
        const CPDFArray* kids = slot.node->GetArray("Kids");
        CPDFObject* kid = kids ? kids->Get(slot.position++) : nullptr;
        if (CPDFPage* page = As<CPDFPage>(kid)) {
            SetInTree(*page, true);
            if (!callback.OnPage(*page)) return false;
        } else if (auto* node = As<CPDFPageTreeNode>(kid)) {
            path.push_back({node, 0});
        } else {
            path.pop_back();
        }
    }
    return true;
}

void CPDFPageTreeNode::ListPages(std::vector<CPDFObject*>& pages) {
    Mend();
    std::vector<Slot> path{{this, 0}};
    while (!path.empty()) {
        Slot& slot = path.back();
        const CPDFArray* kids = slot.node->GetArray("Kids");
        if (!kids || slot.position >= kids->GetCount()) {
            path.pop_back();
            continue;
        }
        CPDFObject* stored = kids->GetRaw(slot.position++);
        if (IsUnloaded(stored)) {
            pages.push_back(stored);
        } else if (CPDFPage* page = ResolveAs<CPDFPage>(stored)) {
            SetInTree(*page, true);
            pages.push_back(page);
        } else if (auto* node = ResolveAs<CPDFPageTreeNode>(stored)) {
            path.push_back({node, 0});
        }
    }
}

bool CPDFPageTreeNode::IsUnloaded(const CPDFObject* kid) {
    const CPDFIndirect* reference = As<CPDFIndirect>(const_cast<CPDFObject*>(kid));
    const auto* entry = static_cast<const DOM::CPDFXRefEntry*>(reference ? reference->GetPendingEntry() : nullptr);
    return entry && !entry->loadAttempted;
}

void CPDFPageTreeNode::OnKidLoaded(CPDFObject* kid) {
    if (CPDFPage* page = As<CPDFPage>(kid)) SetInTree(*page, true);
}

CPDFPage* CPDFPageTreeNode::InsertPage(CPDFPage* page, size_t index, uint32_t annotationMask) {
    if (!page) return nullptr;
    Mend();
    if (&page->GetStore() != &GetStore()) {
        PageUpdateBatch& batch = GetDocument().GetPageUpdateBatch();
        CPDFPageCloneFilter filter(annotationMask, *page, batch);
        page = As<CPDFPage>(CloneToDocument(&filter, page, GetStore(), batch.GetCopyMap()));
        if (!page) return nullptr;
    }
    if (page->m_inTree) page = page->Duplicate();
    if (page->GetTypeName() != "Page") page->SetKey("Type", New<CPDFName>("Page"));

    const std::vector<Slot> path = FindPath(std::min(index, m_count));
    const auto [parent, position] = path.back();
    page->ShieldFromAttributesOf(*parent);
    page->SetReference("Parent", parent);
    parent->GetKids().Insert(position, page->NewReference());
    if (position < parent->m_pagesFrom) ++parent->m_pagesFrom;
    SetInTree(*page, true);
    for (const Slot& slot : path)
        slot.node->SetCount(slot.node->m_count + 1);
    return page;
}

CPDFPage* CPDFPageTreeNode::RemovePage(size_t index) {
    if (index >= GetCount()) return nullptr;
    const std::vector<Slot> path = FindPath(index);
    CPDFPage* page = path.back().node->GetKids().GetAs<CPDFPage>(path.back().position);
    if (!page) return nullptr;
    page->AdoptInheritedAttributes(*page);
    SetInTree(*page, false);

    bool kidIsGone = true;
    for (auto slot = path.rbegin(); slot != path.rend(); ++slot) {
        CPDFPageTreeNode& node = *slot->node;
        if (kidIsGone) {
            node.GetKids().GetDictionary(slot->position)->RemoveKey("Parent");
            node.GetKids().RemoveAt(slot->position);
            if (slot->position < node.m_pagesFrom) --node.m_pagesFrom;
        }
        node.SetCount(node.m_count - 1);
        kidIsGone = node.m_count == 0;
    }
    return page;
}

std::vector<CPDFPageTreeNode::Slot> CPDFPageTreeNode::FindPath(size_t index) {
    std::vector<Slot> path;
    for (CPDFPageTreeNode* node = this; node;) {
        const CPDFArray& kids = node->GetKids();
        const size_t fromEnd = node->m_count - index;
        if (fromEnd <= kids.GetCount() - node->m_pagesFrom) {
            path.push_back({node, kids.GetCount() - fromEnd});
            break;
        }
        CPDFPageTreeNode* below = nullptr;
        size_t position = 0;
        for (; position < kids.GetCount(); ++position) {
            below = IsUnloaded(kids.GetRaw(position)) ? nullptr : kids.GetAs<CPDFPageTreeNode>(position);
            const size_t pages = below ? below->m_count : 1;
            if (index < pages) break;
            index -= pages;
        }
        path.push_back({node, position});
        node = below;
    }
    return path;
}

void CPDFPageTreeNode::SetCount(size_t count) {
    m_count = count;
    // A number that is referred to may be another node's count as well.
    if (!As<CPDFNumber>(GetRaw("Count"))) RemoveKey("Count");
    SetNumber("Count", static_cast<double>(count));
}

void CPDFPageTreeNode::SetInTree(CPDFPage& page, bool inTree) {
    page.m_inTree = inTree;
}

CPDFObject* CPDFPageTreeNode::NewCopy(ObjectStore& target) {
    return target.New<CPDFPageTreeNode>();
}

}  // namespace PDF

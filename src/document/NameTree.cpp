#include "document/NameTree.h"

#include <mvpdf/engine/NamedObjects.h>

#include <optional>
#include <unordered_set>
#include <vector>

#include "objects/Objects.h"

namespace PDF {
namespace {

/// Leaves with more elements than this are searched by bisection when they are in order.
constexpr size_t kSmallLeaf = 32;

/// Remembers whether the keys of a large leaf are strings in strictly ascending order.
class LeafOrder {
public:
    explicit LeafOrder(CPDFDictionary& /*leaf*/) {}

    bool IsAscending(const CPDFArray& names) {
        if (&names != m_names || names.GetCount() != m_count) {
            m_ascending = Check(names);
            m_names = &names;
            m_count = names.GetCount();
        }
        return m_ascending;
    }

    /// Pairs were added or removed in a way that keeps any order there was.
    void OnResized(const CPDFArray& names, size_t oldCount) {
        if (&names == m_names && oldCount == m_count) m_count = names.GetCount();
    }

private:
    static bool Check(const CPDFArray& names) {
        std::wstring previous;
        for (size_t position = 0; position < names.GetCount(); position += 2) {
            std::wstring key = names.GetText(position);
            if (!names.GetString(position) || (position > 0 && key <= previous)) return false;
            previous = std::move(key);
        }
        return true;
    }

    const CPDFArray* m_names = nullptr;
    size_t m_count = 0;
    bool m_ascending = false;
};

struct Leaf {
    CPDFDictionary* node;
    CPDFArray* names;

    bool CanBisect() const { return names->GetCount() > kSmallLeaf && node->GetView<LeafOrder>().IsAscending(*names); }

    /// The position of the first key that is not lower than `key`, or the end of the last whole pair.
    size_t FindFirstNotBelow(std::wstring_view key) const {
        size_t low = 0;
        size_t high = names->GetCount() / 2;
        if (!CanBisect()) {
            while (low < high && (!names->GetString(2 * low) || names->GetText(2 * low) < key))
                ++low;
            return 2 * low;
        }
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            if (names->GetText(2 * middle) < key) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return 2 * low;
    }

    std::optional<size_t> Find(std::wstring_view key) const {
        const bool ascending = CanBisect();
        for (size_t position = ascending ? FindFirstNotBelow(key) : 0; position + 1 < names->GetCount();
             position += 2) {
            if (names->GetString(position) && names->GetText(position) == key) return position;
            if (ascending) break;
        }
        return std::nullopt;
    }

    void Insert(std::wstring_view key, CPDFObject& value) const {
        const size_t oldCount = names->GetCount();
        const size_t position = FindFirstNotBelow(key);
        CPDFObject* reference = value.NewReference();
        names->Insert(position, node->New<CPDFString>(key));
        names->Insert(position + 1, reference);
        OnResized(oldCount);
    }

    void Remove(size_t position) const {
        const size_t oldCount = names->GetCount();
        names->RemoveAt(position + 1);
        names->RemoveAt(position);
        OnResized(oldCount);
    }

    void OnResized(size_t oldCount) const {
        if (oldCount > kSmallLeaf) node->GetView<LeafOrder>().OnResized(*names, oldCount);
    }
};

struct Entry {
    Leaf leaf;
    size_t position;
};

const CPDFString* GetLimit(const CPDFDictionary& node, size_t which) {
    const CPDFArray* limits = node.GetArray("Limits");
    return limits ? limits->GetString(which) : nullptr;
}

bool LimitsExclude(const CPDFDictionary& node, std::wstring_view key) {
    const CPDFString* lowest = GetLimit(node, 0);
    const CPDFString* highest = GetLimit(node, 1);
    return lowest && highest && (key > highest->GetText() || key < lowest->GetText());
}

std::optional<Entry> FindEntry(CPDFDictionary* root, std::wstring_view key) {
    std::optional<Entry> entry;
    WalkTreeNodes(root, [&](CPDFDictionary& node) {
        if (entry || LimitsExclude(node, key)) return false;
        const Leaf leaf{&node, node.GetArray("Names")};
        if (!leaf.names) return true;
        if (const auto position = leaf.Find(key)) entry = Entry{leaf, *position};
        return false;
    });
    return entry;
}

/// The limits become new strings, since the old ones may be the key strings themselves.
void WidenLimits(CPDFDictionary& node, std::wstring_view key) {
    if (!node.GetArray("Limits")) return;
    const CPDFString* lowest = GetLimit(node, 0);
    const CPDFString* highest = GetLimit(node, 1);
    const bool keepLowest = lowest && lowest->GetText() <= key;
    const bool keepHighest = highest && highest->GetText() >= key;
    if (keepLowest && keepHighest) return;

    CPDFArray* limits = node.SetNewArray("Limits");
    limits->Add(keepLowest ? node.New<CPDFString>(lowest->GetValue()) : node.New<CPDFString>(key));
    limits->Add(keepHighest ? node.New<CPDFString>(highest->GetValue()) : node.New<CPDFString>(key));
}

/// The first kid whose upper limit is not below the key, else the last one, else a new leaf.
CPDFDictionary& ChooseKid(CPDFArray& kids, std::wstring_view key, const std::unordered_set<CPDFDictionary*>& path) {
    CPDFDictionary* last = nullptr;
    for (CPDFObject* element : kids) {
        CPDFDictionary* kid = ResolveAs<CPDFDictionary>(element);
        if (!kid || path.contains(kid)) continue;
        const CPDFString* highest = GetLimit(*kid, 1);
        if (highest && highest->GetText() >= key) return *kid;
        last = kid;
    }
    if (!last) {
        last = kids.New<CPDFDictionary>();
        last->SetNewArray("Limits");
        kids.AddReference(last);
    }
    return *last;
}

void AddEntry(CPDFDictionary& root, std::wstring_view key, CPDFObject& value) {
    std::unordered_set<CPDFDictionary*> path;
    CPDFDictionary* node = &root;
    WidenLimits(*node, key);
    while (CPDFArray* kids = node->GetArray("Kids")) {
        path.insert(node);
        node = &ChooseKid(*kids, key, path);
        WidenLimits(*node, key);
    }
    Leaf{node, node->GetOrCreateArray("Names")}.Insert(key, value);
}

}  // namespace

void WalkTreeNodes(CPDFDictionary* root, const std::function<bool(CPDFDictionary& node)>& visit) {
    struct Level {
        const CPDFArray* kids;
        size_t next;
    };
    std::vector<Level> path;
    std::unordered_set<const CPDFObject*> seen;
    const auto enter = [&](CPDFDictionary* node) {
        if (!node || seen.contains(node) || !visit(*node)) return;
        seen.insert(node);
        const CPDFArray* kids = node->GetArray("Kids");
        if (kids && seen.insert(kids).second) path.push_back({kids, 0});
    };
    enter(root);
    while (!path.empty()) {
        Level& level = path.back();
        if (level.next < level.kids->GetCount()) {
            enter(level.kids->GetDictionary(level.next++));
        } else {
            path.pop_back();
        }
    }
}

CPDFObject* NameTreeLookup(CPDFDictionary* root, std::wstring_view key) {
    const std::optional<Entry> entry = FindEntry(root, key);
    return entry ? entry->leaf.names->Get(entry->position + 1) : nullptr;
}

void NameTreeInsert(CPDFDictionary* root, std::wstring_view key, CPDFObject* value) {
    if (!root) return;
    if (!root->GetArray("Kids")) root->GetOrCreateArray("Names");
    value = CPDFObject::Resolve(value);
    const std::optional<Entry> entry = FindEntry(root, key);
    if (entry && value) {
        entry->leaf.names->SetAt(entry->position + 1, value->NewReference());
    } else if (entry) {
        entry->leaf.Remove(entry->position);
    } else if (value) {
        AddEntry(*root, key, *value);
    }
}

bool WalkNameTree(CPDFDictionary* root, const NameTreeVisitor& visit) {
    bool going = root != nullptr;
    std::unordered_set<const CPDFArray*> seen;
    WalkTreeNodes(root, [&](CPDFDictionary& node) {
        const CPDFArray* names = node.GetArray("Names");
        if (!names || !seen.insert(names).second) return going;
        for (size_t position = 0; going && position < names->GetCount(); position += 2) {
            if (const CPDFString* key = names->GetString(position)) {
                going = visit(key->GetText(), names->GetRaw(position + 1));
            }
        }
        return going;
    });
    return going;
}

bool EnumNameTreeNames(CPDFDictionary* root, PDFQUORVEL::INameCallback* callback) {
    return callback &&
           WalkNameTree(root, [&](const std::wstring& key, CPDFObject*) { return callback->OnName(key.c_str()); });
}

void GetNameTreeKeys(CPDFDictionary* root, std::set<std::wstring>& keys) {
    WalkNameTree(root, [&](const std::wstring& key, CPDFObject*) {
        keys.insert(key);
        return true;
    });
}

}  // namespace PDF

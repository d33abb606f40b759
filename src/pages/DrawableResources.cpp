/*
 * Names, finds, replaces and removes the resources of a drawable, and walks the drawables that can
 * be reached through them. New names come from an index attached to the category dictionary, so
 * drawables that share the dictionary share the index too. Setting a resource writes into the
 * dictionary as it stands, while removing one first gives the drawable copies of its own. Whether
 * forms or Type 3 glyphs lean on this drawable's resources is worked out once and kept until a
 * resource is named or set. The walks use a set of drawables already seen, which also ends cycles.
 */
#include <algorithm>

#include "base/NumberFormat.h"
#include "content/OperatorIndex.h"
#include "content/colour/ColorSpace.h"
#include "objects/Objects.h"
#include "pages/ContentLease.h"
#include "pages/DrawableCache.h"
#include "pages/Image.h"
#include "pages/StreamDrawable.h"

namespace PDF {
namespace {

using DOM::Tools::ColorFamily;

struct CategoryNames {
    std::string_view key;
    std::string_view prefix;
};

// Indexed by the numeric value of ResourceCategory, so the rows must keep the order of its
// enumerators.
constexpr CategoryNames kCategories[] = {{"ExtGState", "Gs"}, {"ColorSpace", "Cs"}, {"Pattern", "P"},
                                         {"Shading", "Sh"},   {"XObject", "I"},     {"Font", "F"},
                                         {"Properties", "Pr"}};

/// Finds and makes the names of a category dictionary without walking it. It belongs to the dictionary,
/// which several drawables may share, and starts afresh when others have added or removed entries.
class ResourceNames {
public:
    explicit ResourceNames(CPDFDictionary& entries) : m_entries(entries) {}

    std::string GetName(CPDFObject& object, std::string_view prefix) {
        // An empty m_knownCount differs from every count, so the first call and the first one
        // after Invalidate both rebuild.
        if (m_knownCount != m_entries.GetCount()) Rebuild();
        return GetName(object, prefix, m_nextNumber);
    }

    std::string GetName(CPDFObject& object, std::string_view prefix, int64_t& nextNumber) {
        if (m_knownCount != m_entries.GetCount()) Rebuild();
        // An object without a name gets an empty one here, which the loop below fills in. A
        // remembered name is used again only if it still leads to this object.
        std::string& name = m_names[&object];
        if (m_entries.Get(name) == &object) return name;
        do {
            // With the prefix Cs, the number at 1 and Cs1 and Cs2 taken, this tries both, settles
            // on Cs3 and leaves the number at 4.
            name = std::string(prefix) + FormatInteger(nextNumber++);
        } while (m_entries.HasKey(name));
        m_entries.SetReference(name, &object);
        // Taken after the new entry is in, so that the index's own additions do not cause a
        // rebuild.
        m_knownCount = m_entries.GetCount();
        return name;
    }

    // Needed after an edit that can leave the count as it was, such as a new value under an
    // existing key, which the comparison of counts cannot notice.
    void Invalidate() { m_knownCount.reset(); }

private:
    void Rebuild() {
        m_names.clear();
        // When several keys lead to one object, try_emplace keeps the first of them as its name.
        for (const auto& [key, value] : m_entries)
            m_names.try_emplace(CPDFObject::Resolve(value), key);
        // Starting again at 1 cannot cause a clash, since GetName skips the keys in use. A
        // caller's own counter is not touched.
        m_nextNumber = 1;
        m_knownCount = m_entries.GetCount();
    }

    CPDFDictionary& m_entries;
    std::optional<size_t> m_knownCount;
    std::unordered_map<const CPDFObject*, std::string> m_names;
    int64_t m_nextNumber = 1;
};

/// Sets a new direct dictionary with the entries of `source` under the key.
CPDFDictionary& ReplaceByCopy(CPDFDictionary& holder, std::string_view key, const CPDFDictionary& source) {
    auto* copy = holder.New<CPDFDictionary>();
    // The source may be the very dictionary that now stands under the key, so it is read before
    // SetKey replaces it.
    copy->Merge(source);
    holder.SetKey(key, copy);
    return *copy;
}

// Entries that resolve to nothing are left out, and a null dictionary gives an empty list, so
// callers can loop without a test. An object under two keys appears twice.
std::vector<CPDFObject*> GetValues(const CPDFDictionary* dictionary) {
    std::vector<CPDFObject*> values;
    if (!dictionary) return values;
    for (const auto& [key, value] : *dictionary) {
        if (CPDFObject* resolved = CPDFObject::Resolve(value)) values.push_back(resolved);
    }
    return values;
}

std::vector<CPDFObject*> GetEntries(IPDFDrawable& drawable, ResourceCategory category) {
    return GetValues(drawable.GetResourceCategory(category, false));
}

void CollectClass(IPDFDrawable& drawable, ResourceCategory category, ClassCode code,
                  std::unordered_set<CPDFObject*>& objects) {
    for (CPDFObject* object : GetEntries(drawable, category)) {
        if (object->GetClassCode() == code) objects.insert(object);
    }
}

const CPDFDictionary* AsType3Font(CPDFObject* object) {
    const auto* font = As<CPDFDictionary>(object);
    return font && font->GetSubtypeName() == "Type3" ? font : nullptr;
}

/// Every resource of the drawable that may be a stream with content.
std::vector<CPDFObject*> GetContentResources(IPDFDrawable& drawable) {
    // A save asks this of every page: the resources are looked up once for the four categories.
    const CPDFDictionary* resources = drawable.GetResources(false);
    const auto entries = [resources](ResourceCategory category) {
        return GetValues(resources ? resources->GetDictionary(GetResourceKey(category)) : nullptr);
    };
    std::vector<CPDFObject*> objects = entries(ResourceCategory::XObject);
    for (CPDFObject* pattern : entries(ResourceCategory::Pattern))
        objects.push_back(pattern);
    for (CPDFObject* entry : entries(ResourceCategory::ExtGState)) {
        const auto* state = As<CPDFDictionary>(entry);
        // G is the group that a soft mask is drawn from. It is added untested, so unlike the lists
        // of GetValues this one may hold null.
        if (const CPDFDictionary* mask = state ? state->GetDictionary("SMask") : nullptr)
            objects.push_back(mask->Get("G"));
    }
    for (CPDFObject* entry : entries(ResourceCategory::Font)) {
        const CPDFDictionary* font = AsType3Font(entry);
        // The glyphs of a Type 3 font are content streams in CharProcs; for other fonts the list
        // is empty.
        for (CPDFObject* glyph : GetValues(font ? font->GetDictionary("CharProcs") : nullptr))
            objects.push_back(glyph);
    }
    return objects;
}

/// The drawables that `getBelow` leads to from `root`, with it, in so far as they are not yet in `seen`.
template <class GetBelow>
std::vector<IPDFDrawable*> FindDrawables(IPDFDrawable& root, std::unordered_set<IPDFDrawable*>& seen,
                                         GetBelow getBelow) {
    // The result serves as the queue of the walk as well. It grows inside the loop, hence the
    // index instead of an iterator. A root that is already in `seen` gives an empty result.
    std::vector<IPDFDrawable*> found;
    if (seen.insert(&root).second) found.push_back(&root);
    for (size_t i = 0; i < found.size(); ++i) {
        for (CPDFObject* object : getBelow(*found[i])) {
            IPDFDrawable* drawable = StreamDrawable::OfForm(object);
            if (drawable && seen.insert(drawable).second) found.push_back(drawable);
        }
    }
    return found;
}

/// Whether the content has a Do or a Tf.
bool NamesResources(IPDFDrawable& drawable) {
    // The temporary lease lives until the whole expression is done, so it covers the search
    // through the operator list.
    return std::ranges::any_of(ContentLease(drawable)->GetOperatorList(),
                               [](const Content::IOperator& op) { return GetResourceName(op) != nullptr; });
}

bool IsNormalOrOverprinting(const CPDFDictionary& state) {
    if (!state.Get("BM")) return true;
    const CPDFArray* modes = state.GetArray("BM");
    // Only the first mode of an array counts: [/Multiply /Normal] is taken as Multiply. Any other
    // mode than the two below still passes if either overprint flag is set.
    const std::string_view mode = modes ? modes->GetNameOr(0) : state.GetNameOr("BM");
    return mode == "Normal" || mode == "Compatible" || state.GetBooleanOr("OP") || state.GetBooleanOr("op");
}

/// Asks about the colour space that a name selects: a device space, else a resource, else the bare name.
template <class Query>
auto QueryColorSpace(IPDFDrawable& drawable, std::string_view name, Query query) {
    const bool isDevice = name == "DeviceGray" || name == "DeviceRGB" || name == "DeviceCMYK" || name == "Pattern";
    CPDFObject* resource = isDevice ? nullptr : drawable.GetResource(ResourceCategory::ColorSpace, name);
    // This name lives on the stack, so the query must neither keep the pointer nor return anything
    // that refers to it.
    CPDFName bareName(drawable.GetObject()->GetStore(), name);
    return query(resource ? resource : &bareName);
}

}  // namespace

std::string_view GetResourceKey(ResourceCategory category) {
    return kCategories[static_cast<size_t>(category)].key;
}

IPDFDrawable::IPDFDrawable() = default;

IPDFDrawable::~IPDFDrawable() = default;

DrawableCache& IPDFDrawable::GetCache() {
    if (!m_cache) m_cache = std::make_unique<DrawableCache>();
    return *m_cache;
}

int IPDFDrawable::GetColorSpaceComponents(std::string_view name) {
    return static_cast<int>(QueryColorSpace(*this, name, DOM::Tools::GetColorSpaceComponentCount));
}

bool IPDFDrawable::IsColorSpaceFamily(std::string_view name, ColorFamily family) {
    return QueryColorSpace(*this, name, [family](CPDFObject* space) { return ColorSpaceUsesFamily(space, family); });
}

CPDFDictionary* IPDFDrawable::GetResourceCategory(ResourceCategory category, bool create) {
    CPDFDictionary* resources = GetResources(create);
    if (!resources) return nullptr;
    const std::string_view key = GetResourceKey(category);
    return create ? resources->GetOrCreateDictionary(key) : resources->GetDictionary(key);
}

std::string IPDFDrawable::MakeResourceName(CPDFObject* object, ResourceCategory category) {
    // Resolved first, so that a reference and its target get the same name. A null object yields
    // an empty name and creates no category.
    object = CPDFObject::Resolve(object);
    CPDFDictionary* entries = object ? GetResourceCategory(category, true) : nullptr;
    if (!entries) return {};
    // The object may be a form or font that borrows resources, so the kept answer no longer holds.
    if (m_cache) m_cache->lendsResources.reset();
    return entries->GetView<ResourceNames>().GetName(*object, kCategories[static_cast<size_t>(category)].prefix);
}

std::string IPDFDrawable::MakeResourceName(CPDFObject* object, ResourceCategory category, std::string_view prefix,
                                           int64_t& nextNumber) {
    object = CPDFObject::Resolve(object);
    CPDFDictionary* entries = object ? GetResourceCategory(category, true) : nullptr;
    if (!entries) return {};
    if (m_cache) m_cache->lendsResources.reset();
    return entries->GetView<ResourceNames>().GetName(*object, prefix, nextNumber);
}

CPDFObject* IPDFDrawable::GetResource(ResourceCategory category, std::string_view name) {
    const CPDFDictionary* entries = GetResourceCategory(category, false);
    return entries ? entries->Get(name) : nullptr;
}

bool IPDFDrawable::SetResource(ResourceCategory category, std::string_view name, CPDFObject* object) {
    CPDFDictionary* entries = GetResourceCategory(category, false);
    if (!entries) return false;
    // A stream has to be an indirect object in PDF, so it goes in as a reference.
    entries->SetKey(name, As<CPDFStream>(object) ? object->NewReference() : object);
    entries->GetView<ResourceNames>().Invalidate();
    if (m_cache) m_cache->lendsResources.reset();
    return true;
}

void IPDFDrawable::RemoveResource(ResourceCategory category, std::string_view name) {
    // Looked up in the dictionary as it is, so that nothing is copied when there is nothing to
    // remove.
    const CPDFDictionary* shared = GetResourceCategory(category, false);
    if (!shared || !shared->HasKey(name)) return;
    CPDFDictionary& entries = GetOwnCategory(category);
    // The kept lending answer may stay: taking entries away cannot turn a "no" into a "yes", and
    // an outdated "yes" merely keeps resources longer.
    entries.RemoveKey(name);
    entries.GetView<ResourceNames>().Invalidate();
}

void IPDFDrawable::ReleaseResource(ResourceCategory category, std::string_view name) {
    // A form or glyph without resources of its own may look the name up here, so nothing is
    // removed while there is one.
    if (!LendsResources()) RemoveResource(category, name);
}

/// The category must exist. Even a direct dictionary may be shared, through a shallow copy of its holder.
CPDFDictionary& IPDFDrawable::GetOwnCategory(ResourceCategory category) {
    DrawableCache& cache = GetCache();
    CPDFDictionary* resources = GetResources(false);
    // Differs on the first call, and again when the drawable has been given other resources since.
    // The copy is set on the drawable's own object, wherever GetResources found the original.
    if (resources != cache.ownResources) {
        cache.ownResources = resources = &ReplaceByCopy(*DictionaryOf(GetObject()), "Resources", *resources);
        // The categories recorded so far belonged to the former copy and say nothing about this
        // one.
        cache.ownCategories = {};
    }
    const std::string_view key = GetResourceKey(category);
    CPDFDictionary* entries = resources->GetDictionary(key);
    const CPDFDictionary*& own = cache.ownCategories[static_cast<size_t>(category)];
    // Copying the resources leaves the category shared, so it is copied as well, but only the one
    // asked for. `own` refers into the cache, so a second call finds both pointers equal and
    // copies nothing.
    if (entries != own) own = entries = &ReplaceByCopy(*resources, key, *entries);
    return *entries;
}

bool IPDFDrawable::LendsResources() {
    std::optional<bool>& lends = GetCache().lendsResources;
    if (lends) return *lends;
    lends = false;
    for (CPDFObject* xobject : GetEntries(*this, ResourceCategory::XObject)) {
        IPDFDrawable* form = StreamDrawable::OfForm(xobject);
        // A form without resources uses those of the content that draws it, which matters only if
        // it names one.
        if (form && !form->GetResources(false) && NamesResources(*form)) lends = true;
    }
    for (CPDFObject* entry : GetEntries(*this, ResourceCategory::Font)) {
        if (BorrowsResources(entry)) lends = true;
    }
    return *lends;
}

bool BorrowsResources(CPDFObject* object) {
    const CPDFDictionary* font = AsType3Font(object);
    if (!font || font->GetDictionary("Resources")) return false;
    return std::ranges::any_of(GetValues(font->GetDictionary("CharProcs")), [](CPDFObject* procedure) {
        IPDFDrawable* glyph = StreamDrawable::OfForm(procedure);
        return glyph && NamesResources(*glyph);
    });
}

void IPDFDrawable::CollectFonts(std::unordered_set<CPDFObject*>& fonts) {
    CollectClass(*this, ResourceCategory::Font, ClassCode::Font, fonts);
}

void IPDFDrawable::CollectImages(std::unordered_set<CPDFObject*>& images) {
    CollectClass(*this, ResourceCategory::XObject, ClassCode::Image, images);
}

std::vector<IPDFDrawable*> IPDFDrawable::CollectDrawables(std::unordered_set<IPDFDrawable*>& drawables) {
    // The caller's set carries over from call to call, so asking several pages in turn returns a
    // shared drawable just once.
    return FindDrawables(*this, drawables, GetContentResources);
}

void IPDFDrawable::SwapOutImages(uint32_t threshold) {
    for (IPDFDrawable* drawable : GetFormTree()) {
        for (CPDFObject* entry : GetEntries(*drawable, ResourceCategory::XObject)) {
            const auto* image = As<CPDFImage>(entry);
            // Works on pixels that something still holds and decodes nothing for the purpose.
            if (const auto pixels = image ? image->GetCachedPixelSource() : nullptr) pixels->MoveToTempFile(threshold);
        }
    }
}

std::vector<IPDFDrawable*> IPDFDrawable::GetFormTree() {
    std::unordered_set<IPDFDrawable*> seen;
    // Follows XObjects alone, so patterns, soft mask groups and glyphs are left out, unlike in
    // CollectDrawables. The drawable itself comes first.
    return FindDrawables(*this, seen, [](IPDFDrawable& above) { return GetEntries(above, ResourceCategory::XObject); });
}

bool IPDFDrawable::HasNormalOrOverprintExtGState() {
    for (IPDFDrawable* drawable : GetFormTree()) {
        for (CPDFObject* entry : GetEntries(*drawable, ResourceCategory::ExtGState)) {
            const auto* state = As<CPDFDictionary>(entry);
            if (state && IsNormalOrOverprinting(*state)) return true;
        }
    }
    return false;
}

}  // namespace PDF

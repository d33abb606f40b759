#pragma once

#include <cstdint>
#include <vector>

#include "objects/Dictionary.h"

namespace PDF {

class CPDFPage;

class IEnumPageCallback {
public:
    /// False stops the enumeration.
    virtual bool OnPage(CPDFPage& page) = 0;

protected:
    ~IEnumPageCallback() = default;
};

/// Appends every page to a vector.
class CEnumPageCallback final : public IEnumPageCallback {
public:
    explicit CEnumPageCallback(std::vector<CPDFPage*>& pages) : m_pages(pages) {}

    bool OnPage(CPDFPage& page) override;

private:
    std::vector<CPDFPage*>& m_pages;
};

/// A /Pages dictionary.
///
/// The first operation on a root mends the tree below it: afterwards every kid is a page or a node
/// that occurs once, and every /Count and /Parent is right. A sound tree is not touched. From then
/// on the tree must be changed only through the root's InsertPage and RemovePage.
class CPDFPageTreeNode final : public CPDFDictionary {
public:
    static constexpr ClassCode kClassCode = ClassCode::PageTreeNode;

    using CPDFDictionary::CPDFDictionary;

    ClassCode GetClassCode() const override { return kClassCode; }

    /// The number of pages below this node.
    size_t GetCount();
    /// -1 when the page is not below this node.
    int IndexOfPage(const CPDFPage* page);
    /// False when the callback stopped the walk. It loads every page.
    bool EnumPages(IEnumPageCallback& callback);
    /// Appends every page in order: a loaded page itself, one that has not been loaded yet as its reference in /Kids.
    void ListPages(std::vector<CPDFObject*>& pages);
    /// Whether a kid of a mended tree is a page that has not been loaded yet.
    static bool IsUnloaded(const CPDFObject* kid);
    /// Told of an object loaded from an entry that the mending walk looked at: a page is then in the tree, by
    /// whatever way it comes to be loaded.
    static void OnKidLoaded(CPDFObject* kid);

    /// Inserts the page, or appends it when `index` is past the end, and returns what was inserted: a
    /// duplicate of a page that is in the tree already, and of a page of another document a copy
    /// with the annotations whose type bits are in `annotationMask`.
    CPDFPage* InsertPage(CPDFPage* page, size_t index, uint32_t annotationMask);
    /// Null past the end. The page takes the attributes that it inherited with it.
    CPDFPage* RemovePage(size_t index);

private:
    class Mender;
    /// A position in the /Kids of a node.
    struct Slot {
        CPDFPageTreeNode* node;
        size_t position;
    };

    CPDFObject* NewCopy(ObjectStore& target) override;
    void Mend();
    CPDFArray& GetKids() { return *GetOrCreateArray("Kids"); }
    /// The way down to the page at `index`; for the count itself, the end of this node's kids.
    std::vector<Slot> FindPath(size_t index);
    void SetCount(size_t count);
    static void SetInTree(CPDFPage& page, bool inTree);

    size_t m_count = 0;
    /// The kids from this position on are all pages, so they are reached without a search.
    size_t m_pagesFrom = 0;
    bool m_mended = false;
};

}  // namespace PDF

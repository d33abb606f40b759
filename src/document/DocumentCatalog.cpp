#include <map>

#include "document/Document.h"
#include "document/NameTree.h"
#include "document/PageUpdateBatch.h"
#include "dom/actions/Destination.h"
#include "objects/FileSpec.h"
#include "objects/Objects.h"
#include "objects/TextString.h"
#include "pages/CloneFilters.h"

namespace PDF {
namespace {

using DOM::Actions::Destination;

CPDFDictionary* GetChild(CPDFDictionary* parent, std::string_view key, bool create) {
    if (!parent) return nullptr;
    return create ? parent->GetOrCreateDictionary(key) : parent->GetDictionary(key);
}

/// Copies destinations into another document, and redirects them when there is a page map.
class CNamedDestinationCloneFilter final : public CEndCopyFilter {
public:
    CNamedDestinationCloneFilter(CPDFDocument& target, PDFQUORVEL::IPageMap* pageMap)
        : m_target(target), m_pageMap(pageMap) {}

    CPDFObject* Copy(CPDFObject* value) {
        CloneMap* batchMap = m_target.GetPageUpdateBatch().GetCopyMap();
        return CPDFObject::CloneToDocument(this, CPDFObject::Resolve(value), m_target, batchMap);
    }

    void OnClone(CPDFObject& source, CPDFObject& copy) override {
        auto* array = As<CPDFArray>(&copy);
        if (!m_pageMap || !array) return;
        Destination destination = DOM::Actions::ReadDestination(&source);
        if (!DOM::Actions::MapDestination(destination, source.GetDocument(), m_target, *m_pageMap)) return;
        array->Clear();
        DOM::Actions::WriteDestinationArray(destination, *array);
    }

private:
    CPDFDocument& m_target;
    PDFQUORVEL::IPageMap* m_pageMap;
};

void MergeDestsDictionary(const CPDFDictionary& source, CPDFDictionary& target, CNamedDestinationCloneFilter& filter,
                          bool replace) {
    for (const auto& [key, value] : source) {
        if (replace || !target.HasKey(key)) target.SetKey(key, filter.Copy(value));
    }
}

void MergeDestsTree(CPDFDictionary& source, CPDFDictionary& target, CNamedDestinationCloneFilter& filter,
                    bool replace) {
    std::map<std::wstring, CPDFObject*> entries;
    WalkNameTree(&source, [&](const std::wstring& key, CPDFObject* value) {
        entries.emplace(key, value);
        return true;
    });
    std::set<std::wstring> kept;
    if (!replace) GetNameTreeKeys(&target, kept);
    for (const auto& [key, value] : entries) {
        CPDFObject* copy = kept.contains(key) ? nullptr : filter.Copy(value);
        if (copy) NameTreeInsert(&target, key, copy);
    }
}

}  // namespace

CPDFDictionary* CPDFDocument::GetCatalog(bool create) {
    CPDFDictionary* catalog = m_trailer.GetDictionary("Root");
    if (catalog || !create) return catalog;
    catalog = New<CPDFDictionary>();
    m_trailer.SetReference("Root", catalog);
    catalog->SetName("Type", "Catalog");
    return catalog;
}

CPDFDictionary* CPDFDocument::GetNamesDictionary(bool create) {
    return GetChild(GetCatalog(create), "Names", create);
}

CPDFDictionary* CPDFDocument::GetNameTree(std::string_view category, bool create) {
    return GetChild(GetNamesDictionary(create), category, create);
}

CPDFObject* CPDFDocument::FindDestsDictionaryEntry(std::string_view name) {
    const CPDFDictionary* dests = GetChild(GetCatalog(false), "Dests", false);
    return dests ? dests->Get(name) : nullptr;
}

CPDFObject* CPDFDocument::FindNamedDestination(std::string_view key) {
    return NameTreeLookup(GetNameTree(kDestsTree, false), DecodeTextString(key));
}

Destination CPDFDocument::ReadDestsDictionaryEntry(std::string_view name) {
    return DestinationFromValue(FindDestsDictionaryEntry(name));
}

Destination CPDFDocument::ReadNamedDestination(std::string_view key) {
    return DestinationFromValue(FindNamedDestination(key));
}

void CPDFDocument::SetNamedDestination(std::string_view key, const Destination* destination) {
    NameTreeInsert(GetNameTree(kDestsTree, true), DecodeTextString(key),
                   destination ? DOM::Actions::MakeDestinationArray(*this, *destination) : nullptr);
}

void CPDFDocument::ImportDestinationsInto(CPDFDocument& target, PDFQUORVEL::IPageMap* pageMap, bool replace) {
    if (&target == this) return;
    CNamedDestinationCloneFilter filter(target, pageMap);
    CPDFDictionary* targetCatalog = target.GetCatalog(true);
    if (const CPDFDictionary* dests = GetChild(GetCatalog(false), "Dests", false)) {
        MergeDestsDictionary(*dests, *targetCatalog->GetOrCreateDictionary("Dests"), filter, replace);
    }

    CPDFDictionary* tree = GetNameTree(kDestsTree, false);
    if (!tree) return;
    if (CPDFDictionary* targetTree = target.GetNameTree(kDestsTree, false)) {
        MergeDestsTree(*tree, *targetTree, filter, replace);
    } else {
        target.GetNamesDictionary(true)->SetKey(kDestsTree, filter.Copy(tree));
    }
}

void CPDFDocument::GetJavaScriptNames(std::set<std::wstring>& names) {
    GetNameTreeKeys(GetNameTree(kJavaScriptTree, false), names);
}

CPDFDictionary* CPDFDocument::GetJavaScript(std::wstring_view name) {
    auto* action = As<CPDFDictionary>(NameTreeLookup(GetNameTree(kJavaScriptTree, false), name));
    return action && action->GetNameOr("S") == "JavaScript" ? action : nullptr;
}

void CPDFDocument::SetJavaScript(std::wstring_view name, CPDFDictionary* action) {
    NameTreeInsert(GetNameTree(kJavaScriptTree, action != nullptr), name, action);
}

void CPDFDocument::RemoveJavaScripts() {
    if (CPDFDictionary* names = GetNamesDictionary(false)) names->RemoveKey(kJavaScriptTree);
}

CPDFObject* CPDFDocument::GetEmbeddedFileSpec(std::wstring_view name) {
    return NameTreeLookup(GetNameTree(kEmbeddedFilesTree, false), name);
}

FileSpec CPDFDocument::ReadEmbeddedFile(std::wstring_view name) {
    return ReadFileSpec(GetEmbeddedFileSpec(name));
}

void CPDFDocument::SetEmbeddedFileSpec(std::wstring_view name, CPDFObject* fileSpec) {
    NameTreeInsert(GetNameTree(kEmbeddedFilesTree, true), name, fileSpec);
}

}  // namespace PDF

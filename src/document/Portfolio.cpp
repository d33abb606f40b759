#include "document/Portfolio.h"

#include "document/Document.h"
#include "objects/Objects.h"

namespace PDF {

CPDFDictionary* GetCollection(CPDFDocument& document, bool create) {
    CPDFDictionary* catalog = document.GetCatalog(create);
    if (!catalog) return nullptr;
    if (CPDFDictionary* collection = catalog->GetDictionary("Collection")) return collection;
    return create ? catalog->SetNewDictionary("Collection") : nullptr;
}

void SetPortfolio(CPDFDocument& document, bool portfolio) {
    if (portfolio) {
        GetCollection(document, true);
        return;
    }
    document.GetCatalog(true)->RemoveKey("Collection");
}

std::string GetCollectionInitialDocument(CPDFDocument& document) {
    const CPDFDictionary* collection = GetCollection(document, false);
    return collection ? std::string(collection->GetStringOr("D")) : std::string();
}

void SetCollectionInitialDocument(CPDFDocument& document, const std::string* name) {
    CPDFDictionary* collection = GetCollection(document, true);
    if (!name) {
        collection->RemoveKey("D");
        return;
    }
    collection->SetKey("D", document.New<CPDFString>(std::string_view(*name)));
}

CollectionView GetCollectionView(CPDFDocument& document) {
    const CPDFDictionary* collection = GetCollection(document, false);
    const CPDFName* view = collection ? collection->GetName("View") : nullptr;
    if (!view) return CollectionView::Details;
    const std::string_view name = view->GetValue();
    if (name == "D") return CollectionView::Details;
    if (name == "T") return CollectionView::Tile;
    if (name == "H") return CollectionView::Hidden;
    if (name == "C") return CollectionView::Custom;
    return CollectionView::Other;
}

void SetCollectionView(CPDFDocument& document, CollectionView view) {
    CPDFDictionary* collection = GetCollection(document, true);
    switch (view) {
        case CollectionView::Details: collection->SetName("View", "D"); return;
        case CollectionView::Tile: collection->SetName("View", "T"); return;
        case CollectionView::Hidden: collection->SetName("View", "H"); return;
        default: return;
    }
}

}  // namespace PDF

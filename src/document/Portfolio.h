#pragma once

#include <cstdint>
#include <string>

namespace PDF {

class CPDFDictionary;
class CPDFDocument;

/// How a reader first lays out the files of a portfolio.
enum class CollectionView : int32_t { Other = 0, Details = 1, Tile = 2, Hidden = 3, Custom = 4 };

/// The catalog's /Collection, which makes the document a portfolio; null unless it exists or `create` is set.
CPDFDictionary* GetCollection(CPDFDocument& document, bool create);
void SetPortfolio(CPDFDocument& document, bool portfolio);
/// The name of the embedded file shown first, as the bytes of its key; empty when none is named.
std::string GetCollectionInitialDocument(CPDFDocument& document);
/// Null names none.
void SetCollectionInitialDocument(CPDFDocument& document, const std::string* name);
CollectionView GetCollectionView(CPDFDocument& document);
/// Makes the document a portfolio; Other and Custom set no view.
void SetCollectionView(CPDFDocument& document, CollectionView view);

}  // namespace PDF

#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace PDFQUORVEL {
struct INameCallback;
}

// Keys are PDF text strings, compared by their UTF-16 code units. Every function takes a null root,
// and visits a node once however often the tree leads to it.
namespace PDF {

class CPDFDictionary;
class CPDFObject;

/// The trees of the catalog's name dictionary.
inline constexpr std::string_view kAppearancesTree = "AP";
inline constexpr std::string_view kDestsTree = "Dests";
inline constexpr std::string_view kEmbeddedFilesTree = "EmbeddedFiles";
inline constexpr std::string_view kJavaScriptTree = "JavaScript";

/// The key's value, resolved; null when there is none.
CPDFObject* NameTreeLookup(CPDFDictionary* root, std::wstring_view key);

/// Stores a reference to `value` under the key; null removes the key. Nodes are never split or merged.
void NameTreeInsert(CPDFDictionary* root, std::wstring_view key, CPDFObject* value);

/// Is given a key and its value as it is stored, which may be a reference or null. False stops the walk.
using NameTreeVisitor = std::function<bool(const std::wstring& key, CPDFObject* value)>;

/// Visits the entries in the order in which they are stored. False for a null root and a stopped walk.
bool WalkNameTree(CPDFDictionary* root, const NameTreeVisitor& visit);
bool EnumNameTreeNames(CPDFDictionary* root, PDFQUORVEL::INameCallback* callback);

void GetNameTreeKeys(CPDFDictionary* root, std::set<std::wstring>& keys);

/// Visits the nodes of a name or number tree depth first, entering the /Kids of those for which
/// `visit` returns true.
void WalkTreeNodes(CPDFDictionary* root, const std::function<bool(CPDFDictionary& node)>& visit);

}  // namespace PDF

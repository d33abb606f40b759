/*
 * Picks the class of a dictionary or stream from its /Type, /Subtype and /S names, for a
 * dictionary at last from its shape, and makes an empty object of it. Small tables pair a name
 * with a creating function; annotations and actions are left to the factories of their own
 * modules. The first test that yields an object wins, so changing the order changes the class that
 * an ambiguous dictionary gets. When nothing fits, the result is a plain dictionary or stream.
 */
#include "document/TypedObjects.h"

#include <algorithm>
#include <initializer_list>

#include "document/Document.h"
#include "dom/actions/Action.h"
#include "dom/annotations/Subtypes.h"
#include "fonts/Font.h"
#include "objects/Objects.h"
#include "objects/PaperMetaData.h"
#include "objects/TypedStreams.h"
#include "objects/Values.h"
#include "pages/Image.h"
#include "pages/Page.h"
#include "pages/PageTreeNode.h"

namespace PDF {
namespace {

/// A name, and how to make an empty object of the class that it stands for.
template <class Base>
struct ClassRule {
    std::string_view name;
    Base* (*create)(CPDFDocument&);
};

// A table must be initialised straight from its braces: the list only points to its rules, which
// then live as long as the table.
template <class Base>
using ClassTable = std::initializer_list<ClassRule<Base>>;

template <class T, class Base = CPDFDictionary>
Base* New(CPDFDocument& document) {
    return document.New<T>();
}

const ClassTable<CPDFStream> kStreamsBySubtype = {
    {"Image", New<CPDFImage, CPDFStream>},
    {"XML", New<CPDFMetadataStream, CPDFStream>},
};

const ClassTable<CPDFStream> kStreamsByType = {
    {"Metadata", New<CPDFMetadataStream, CPDFStream>},
    {"ObjStm", New<CPDFObjectStream, CPDFStream>},
};

/// These hold whatever /Type says.
const ClassTable<CPDFDictionary> kFontsBySubtype = {
    {"Type0", New<CPDFFont>},    {"Type1", New<CPDFFont>}, {"MMType1", New<CPDFFont>},
    {"TrueType", New<CPDFFont>}, {"Type3", New<CPDFFont>},
};

/// "Action" names the class for the action types that its own table lacks.
const ClassTable<CPDFDictionary> kDictionariesByType = {
    {"Page", New<CPDFPage>},
    {"Pages", New<CPDFPageTreeNode>},
    {"PaperMetaData", New<CPDFPaperMetaData>},
};

template <class Base>
Base* Create(const ClassTable<Base>& table, std::string_view name, CPDFDocument& document) {
    // An empty name stands for a missing entry or one that is not a direct name.
    if (name.empty()) return nullptr;
    const auto rule = std::ranges::find(table, name, &ClassRule<Base>::name);
    return rule == table.end() ? nullptr : rule->create(document);
}

template <class T>
const T* GetDirect(const Dictionary& entries, std::string_view key) {
    // A reference is not followed: the entry itself is tested for its class, so a reference counts
    // as missing.
    return As<T>(static_cast<CPDFObject*>(entries.Get(key)));
}

std::string_view GetDirectName(const Dictionary& entries, std::string_view key) {
    const CPDFName* name = GetDirect<CPDFName>(entries, key);
    return name ? name->GetValue() : std::string_view();
}

}  // namespace

CPDFDictionary* NewTypedDictionary(CPDFDocument& document, const Dictionary& entries) {
    const std::string_view type = GetDirectName(entries, "Type");
    const std::string_view subtype = GetDirectName(entries, "Subtype");
    const std::string_view actionType = GetDirectName(entries, "S");

    CPDFDictionary* typed = Create(kFontsBySubtype, subtype, document);
    if (!typed && type == "Annot") typed = DOM::Annotations::CreateAnnotationBySubtype(document, subtype, true);
    if (!typed && type == "Action") {
        typed = CreateActionByType(document, actionType);
        // An action of unknown type still becomes an action and does not reach the tests below.
        if (!typed) typed = document.New<DOM::Actions::CPDFAction>();
    }
    if (!typed) typed = Create(kDictionariesByType, type, document);
    // Here /Type was missing or of no help, so /Subtype and then /S are tried alone: /Subtype
    // /Link without /Type can still become an annotation.
    if (!typed) typed = CreateAnnotationBySubtype(document, subtype);
    if (!typed) typed = CreateActionByType(document, actionType);
    if (typed) return typed;

    // A page tree node without /Type is known by a /Kids array together with a /Count number; one
    // of them is not enough.
    const bool isPageTreeNode = GetDirect<CPDFArray>(entries, "Kids") && GetDirect<CPDFNumber>(entries, "Count");
    return isPageTreeNode ? document.New<CPDFPageTreeNode>() : document.New<CPDFDictionary>();
}

CPDFStream* NewTypedStream(CPDFDocument& document, const Dictionary& entries) {
    // /Subtype goes first: /Type /ObjStm with /Subtype /XML gives a metadata stream, not an object
    // stream.
    CPDFStream* typed = Create(kStreamsBySubtype, GetDirectName(entries, "Subtype"), document);
    if (!typed) typed = Create(kStreamsByType, GetDirectName(entries, "Type"), document);
    return typed ? typed : document.New<CPDFStream>();
}

CPDFDictionary* CreateAnnotationBySubtype(CPDFDocument& document, std::string_view subtype) {
    return DOM::Annotations::CreateAnnotationBySubtype(document, subtype, false);
}

CPDFDictionary* CreateActionByType(CPDFDocument& document, std::string_view type) {
    return DOM::Actions::NewActionByName(document, type);
}

}  // namespace PDF

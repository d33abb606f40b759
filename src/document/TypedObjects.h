#pragma once

#include <string_view>

// Chooses the class of each dictionary and stream that is read from a file. The objects come back without the entries.
namespace PDF {

class CPDFDictionary;
class CPDFDocument;
class CPDFStream;
class Dictionary;

/// `entries` holds objects of `document`; only direct names among them count.
CPDFDictionary* NewTypedDictionary(CPDFDocument& document, const Dictionary& entries);
CPDFStream* NewTypedStream(CPDFDocument& document, const Dictionary& entries);

/// Null for a name that is no annotation subtype.
CPDFDictionary* CreateAnnotationBySubtype(CPDFDocument& document, std::string_view subtype);
/// Null for a name that is no action type.
CPDFDictionary* CreateActionByType(CPDFDocument& document, std::string_view type);

}  // namespace PDF

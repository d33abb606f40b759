#pragma once

#include <mvpdf/engine/Destination.h>

namespace PDFQUORVEL {
struct IPageMap;
}

namespace PDF {

class CPDFArray;
class CPDFDocument;
class CPDFObject;
class ObjectStore;

/// Reads the value of a named destination: an array, or a dictionary whose /D is one.
DOM::Actions::Destination DestinationFromValue(CPDFObject* value);

}  // namespace PDF

// The readers take null, and leave what they cannot read as it is in a new Destination.
namespace PDF::DOM::Actions {

Destination ParseExplicitDestination(const CPDFArray* array);
/// An explicit array, or a name or string that the object's document knows.
Destination ReadDestination(CPDFObject* object);

/// Appends the page, the fit and its numbers.
void WriteDestinationArray(const Destination& destination, CPDFArray& array);
CPDFArray* MakeDestinationArray(ObjectStore& store, const Destination& destination);

/// The record's page, else the page of `document` at its index, else null.
CPDFPage* GetDestinationPage(CPDFDocument* document, const Destination& destination);

/// Redirects a destination of `source` to the page of `target` that the map names, and transforms
/// its coordinates. False, with nothing changed, when it leads to no page of `source`.
bool MapDestination(Destination& destination, CPDFDocument& source, CPDFDocument& target, PDFQUORVEL::IPageMap& map);

}  // namespace PDF::DOM::Actions

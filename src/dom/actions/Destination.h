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

/// The array of the value of a named destination: the value, or the /D of a dictionary.
const CPDFArray* DestinationArrayOf(CPDFObject* value);
/// Reads the value of a named destination: an array, or a dictionary whose /D is one.
DOM::Actions::Destination DestinationFromValue(CPDFObject* value);

}  // namespace PDF

// The readers take null, and leave what they cannot read as it is in a new Destination.
namespace PDF::DOM::Actions {

Destination ParseExplicitDestination(const CPDFArray* array);
/// An explicit array, or a name or string that the object's document knows.
Destination ReadDestination(CPDFObject* object);
/// The explicit array that `object` is or names; null when there is none.
const CPDFArray* FindDestinationArray(CPDFObject* object);

/// A null left or top of an explicit array asks the reader to keep its own, where the record reads 0.
struct NullCoordinates {
    bool left = false;
    bool top = false;
};
NullCoordinates FindNullCoordinates(const CPDFArray* array);

/// Appends the page, the fit and its numbers.
void WriteDestinationArray(const Destination& destination, CPDFArray& array);
CPDFArray* MakeDestinationArray(ObjectStore& store, const Destination& destination);

/// The record's page, else the page of `document` at its index, else null.
CPDFPage* GetDestinationPage(CPDFDocument* document, const Destination& destination);

/// Redirects a destination of `source` to the page of `target` that the map names, and transforms
/// its coordinates. False, with nothing changed, when it leads to no page of `source`.
bool MapDestination(Destination& destination, CPDFDocument& source, CPDFDocument& target, PDFQUORVEL::IPageMap& map);

}  // namespace PDF::DOM::Actions

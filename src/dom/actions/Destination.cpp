/*
 * Converts between destination arrays and Destination records, and carries a record over from one
 * document to another. Reading resolves a string, a name or a direct value to an array, then
 * parses its page, fit name and numbers. One table, kFits, drives reading, writing and the search
 * for nulls, so the three agree on which numbers a fit takes and in which order. A record can hold
 * its page as a pointer or as an index; the pointer wins when both are set.
 */
#include "dom/actions/Destination.h"

#include <mvpdf/engine/Pages.h>

#include <algorithm>
#include <array>

#include "document/Document.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "platform/GdiPlus.h"

namespace PDF::DOM::Actions {
namespace {

// Element 0 is the page and element 1 the fit name, so the numbers begin at 2.
constexpr size_t kFirstNumber = 2;

struct FitSyntax {
    std::string_view name;
    Fit fit;
    /// The numbers that follow the name.
    std::array<double Destination::*, 4> numbers;
};

// The members of a row stand in the order of the numbers in the array: FitR takes left, bottom,
// right, top. Unused slots are null member pointers and must come last, because
// FindNullCoordinates stops at the first one.
constexpr FitSyntax kFits[] = {
    {"XYZ", Fit::XYZ, {&Destination::left, &Destination::top, &Destination::zoom}},
    {"Fit", Fit::Page, {}},
    {"FitH", Fit::Width, {&Destination::top}},
    {"FitV", Fit::Height, {&Destination::left}},
    {"FitR", Fit::Rectangle, {&Destination::left, &Destination::bottom, &Destination::right, &Destination::top}},
    {"FitB", Fit::Content, {}},
    {"FitBH", Fit::ContentWidth, {&Destination::top}},
    {"FitBV", Fit::ContentHeight, {&Destination::left}},
};

/// A point is transformed as a point: the unused corner of its rectangle would distort the bounds.
void Transform(Destination& destination, const Matrix& matrix) {
    if (destination.fit == Fit::Rectangle) {
        const Rect bounds =
            matrix.Apply(Rect{destination.left, destination.bottom, destination.right, destination.top});
        destination.left = bounds.left;
        destination.bottom = bounds.bottom;
        destination.right = bounds.right;
        destination.top = bounds.top;
    } else {
        // Both coordinates go through together, also for a fit that uses only one, because a
        // matrix that rotates mixes x and y.
        const Point corner = matrix.Apply(Point{destination.left, destination.top});
        destination.left = corner.x;
        destination.top = corner.y;
    }
}

}  // namespace

Destination ParseExplicitDestination(const CPDFArray* array) {
    Destination destination;
    if (!array) return destination;
    // A number here is a page index. Anything else gives -1, and may instead be a page object,
    // which is kept unless it has been removed.
    destination.pageIndex = array->GetIntOr(0, -1);
    CPDFPage* page = array->GetAs<CPDFPage>(0);
    if (page && !page->IsRemoved()) destination.page = page;

    const FitSyntax* syntax = std::ranges::find(kFits, array->GetNameOr(1), &FitSyntax::name);
    // An unknown fit name keeps the page already read and leaves the fit of a new record.
    if (syntax == std::end(kFits)) return destination;
    destination.fit = syntax->fit;
    size_t position = kFirstNumber;
    for (const auto number : syntax->numbers) {
        // The position moves on only for slots in use: [page /XYZ 10 700 2] gives left 10, top 700
        // and zoom 2.
        if (number) destination.*number = array->GetNumberOr(position++);
    }
    return destination;
}

Destination ReadDestination(CPDFObject* object) {
    return ParseExplicitDestination(FindDestinationArray(object));
}

const CPDFArray* FindDestinationArray(CPDFObject* object) {
    object = CPDFObject::Resolve(object);
    // Strings and names are looked up in different places, each in the document that the object
    // itself belongs to.
    if (const auto* key = As<CPDFString>(object))
        return DestinationArrayOf(key->GetDocument().FindNamedDestination(key->GetValue()));
    if (const auto* name = As<CPDFName>(object))
        return DestinationArrayOf(name->GetDocument().FindDestsDictionaryEntry(name->GetValue()));
    return As<CPDFArray>(object);
}

NullCoordinates FindNullCoordinates(const CPDFArray* array) {
    NullCoordinates nulls;
    if (!array) return nulls;
    const FitSyntax* syntax = std::ranges::find(kFits, array->GetNameOr(1), &FitSyntax::name);
    // The corners of a rectangle have no value of their own to keep.
    if (syntax == std::end(kFits) || syntax->fit == Fit::Rectangle) return nulls;
    size_t position = kFirstNumber;
    for (const auto number : syntax->numbers) {
        if (!number) break;
        const bool isNull = array->GetAs<CPDFNull>(position++) != nullptr;
        if (number == &Destination::left) nulls.left = isNull;
        if (number == &Destination::top) nulls.top = isNull;
    }
    return nulls;
}

void WriteDestinationArray(const Destination& destination, CPDFArray& array) {
    if (destination.page) {
        array.AddReference(destination.page);
    } else if (destination.pageIndex == -1) {
        // The null holds the place of the page, so that the fit name still lands at element 1,
        // where the parser looks for it.
        array.Add(array.New<CPDFNull>());
    } else {
        array.AddNumber(destination.pageIndex);
    }

    const FitSyntax* syntax = std::ranges::find(kFits, destination.fit, &FitSyntax::fit);
    if (syntax == std::end(kFits)) return;
    array.AddName(syntax->name);
    for (const auto number : syntax->numbers) {
        if (number) array.AddNumber(destination.*number);
    }
}

CPDFArray* MakeDestinationArray(ObjectStore& store, const Destination& destination) {
    CPDFArray* array = store.New<CPDFArray>();
    WriteDestinationArray(destination, *array);
    return array;
}

CPDFPage* GetDestinationPage(CPDFDocument* document, const Destination& destination) {
    if (destination.page || !document || destination.pageIndex < 0) return destination.page;
    return document->GetPageAt(static_cast<size_t>(destination.pageIndex));
}

bool MapDestination(Destination& destination, CPDFDocument& source, CPDFDocument& target, PDFQUORVEL::IPageMap& map) {
    const CPDFPage* page = GetDestinationPage(&source, destination);
    if (!page) return false;
    Gdiplus::Matrix transform;
    const int index = map.MapPage(page->GetIndex(), &transform);
    destination.page = index < 0 ? nullptr : target.GetPageAt(static_cast<size_t>(index));
    // The old index counted pages of the source; left in place, it could be taken for a page of
    // the target. When the map gives a negative index, the record ends up with no page at all, yet
    // the result is still true.
    destination.pageIndex = -1;
    Transform(destination, Win::FromGdiPlus(transform));
    return true;
}

}  // namespace PDF::DOM::Actions

namespace PDF {

const CPDFArray* DestinationArrayOf(CPDFObject* value) {
    const CPDFDictionary* wrapper = ResolveAs<CPDFDictionary>(value);
    return wrapper ? wrapper->GetArray("D") : ResolveAs<CPDFArray>(value);
}

DOM::Actions::Destination DestinationFromValue(CPDFObject* value) {
    return DOM::Actions::ParseExplicitDestination(DestinationArrayOf(value));
}

}  // namespace PDF

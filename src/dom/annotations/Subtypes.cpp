/*
 * Creates annotation objects from a type code or a /Subtype name, through one table built at
 * compile time. New annotations are also initialized; those made for loading are not.
 */
#include "dom/annotations/Subtypes.h"

#include <array>
#include <utility>

#include "objects/ObjectStore.h"

namespace PDF::DOM::Annotations {
namespace {

using Factory = CPDFAnnotation* (*)(ObjectStore&);

template <AnnotationType T>
CPDFAnnotation* New(ObjectStore& store) {
    return store.New<CPDFAnnotationOf<T>>();
}

struct FactoryRule {
    AnnotationType type;
    Factory create;
};

// Expands to one row per listed type, each paired with its own New<T>, so code and class cannot
// drift apart.
template <AnnotationType... Types>
constexpr std::array<FactoryRule, sizeof...(Types)> MakeFactories() {
    return {{{Types, New<Types>}...}};
}

using enum AnnotationType;
// A subtype left out here yields null from both creating functions, even with `generic` set,
// because a known name never reaches the generic branch.
constexpr auto kFactories =
    MakeFactories<Link, Text, Stamp, Widget, Watermark, FileAttachment, Sound, Movie, ThreeD, FreeText, Line, Square,
                  Circle, Polygon, PolyLine, Highlight, Underline, Squiggly, StrikeOut, Caret, Ink, Popup, Screen,
                  PrinterMark, TrapNet, Redact, Projection, RichMedia>();

CPDFAnnotation* NewOfType(ObjectStore& store, AnnotationType type) {
    for (const FactoryRule& rule : kFactories) {
        if (rule.type == type) return rule.create(store);
    }
    return nullptr;
}

}  // namespace

CPDFAnnotation* CreateAnnotation(ObjectStore& store, AnnotationType type) {
    CPDFAnnotation* annotation = NewOfType(store, type);
    // Generic has no row in the table, so null is an ordinary result here.
    if (annotation) annotation->InitializeNew();
    return annotation;
}

CPDFAnnotation* CreateAnnotationBySubtype(ObjectStore& store, std::string_view subtype, bool generic) {
    // A loaded annotation takes the file's entries alone.
    if (const SubtypeTraits* traits = FindSubtype(subtype)) return NewOfType(store, traits->type);
    return generic ? store.New<CPDFAnnotation>() : nullptr;
}

}  // namespace PDF::DOM::Annotations

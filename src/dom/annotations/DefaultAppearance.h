#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "dom/annotations/Annotation.h"

namespace PDF {
class CPDFFont;
}

namespace PDF::Content {
class OpContentStream;
}

// Default-appearance strings (/DA): a few content operators, such as "/Helv 12 Tf 0 g", that tell an appearance
// generator the font, size and colour of text. Readers walk the operators in order, so the last one of a kind
// decides; writers rewrite the operators and answer a new string of the document, which the caller stores.
// A null string reads as empty.
namespace PDF::DOM::Annotations {

/// The interactive form's default resources, /AcroForm /DR; with `create`, the form and an empty /DR are made where
/// they are missing. Null without them.
CPDFDictionary* GetFormDefaultResources(CPDFDocument& document, bool create);

/// The fill colour: the last g, rg or k, converted to red, green and blue; black when there is none.
RGB GetDAColor(const CPDFString* da);
/// Every fill-colour operator (cs, g, k, rg, sc, scn) gives way to one rg at the end; stroking colours stay.
CPDFString* SetDAColor(ObjectStore& store, const CPDFString* da, const RGB& color);
/// The size of the last Tf; 0 without one.
double GetDAFontSize(const CPDFString* da);
/// Every Tf takes the size; a string without Tf gains none.
CPDFString* SetDAFontSize(ObjectStore& store, const CPDFString* da, double size);
/// The font resource name of the last Tf; empty without one.
std::string GetDAFontName(const CPDFString* da);
/// Every Tf gives way to one at the end, with `name` and the size of the last one (0 without one).
CPDFString* SetDAFontName(ObjectStore& store, const CPDFString* da, std::string_view name);
/// Every Tf gives way to one at the end with `name` and `size`.
CPDFString* SetDAFont(ObjectStore& store, const CPDFString* da, std::string_view name, double size);

/// Inserts a copy of every operator of the string, in order, at the sink's cursor; each Tf names `fontName` at
/// `size` instead. `fontName` must outlive the sink.
void CopyDAOperators(Content::OpContentStream& sink, const CPDFString* da, std::string_view fontName, double size);

/// The font that the last Tf names in the /Font dictionary of `resources`; null when either is missing.
CPDFFont* FindFontResource(const CPDFDictionary* resources, const CPDFString* da);
/// The key of a font in the form's default resources that can stand for a font of `baseFont` and `subtype`: names
/// compared byte for byte, and no /Differences in its encoding. Empty when none fits.
std::string FindAcroFormFontKey(CPDFDocument& document, std::string_view baseFont, std::string_view subtype);
/// Names in the string a font of the description: one of the form's default resources that fits, else a new font
/// entered into `resources`.
CPDFString* SetDAFontFromLogFont(CPDFDictionary* resources, CPDFDocument& document, const CPDFString* da,
                                 const LOGFONTW& logFont);
/// Enters `font` into the /Font dictionary of `resources` under its base font name, or the first free of F0, F1 and
/// so on when that is taken, and names it in the string with the string's size. Without a font or resources, the
/// string comes back as it was, as a new string.
CPDFString* EnterFontResource(CPDFDictionary* resources, CPDFFont* font, CPDFDocument& document, const CPDFString* da);

}  // namespace PDF::DOM::Annotations

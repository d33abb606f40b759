#pragma once

#include <string>

#include "content/Page.h"
#include "dom/annotations/Annotation.h"
#include "objects/StreamObject.h"
#include "pages/StreamDrawable.h"
#include "support/Words.h"

namespace Testing {

/// The content of a form as the engine writes it.
inline std::string WrittenContent(PDF::CPDFStream& form) {
    const PDF::Bytes text = PDF::StreamDrawable::Of(form).GetContent()->Write();
    return {text.begin(), text.end()};
}

/// The words of a form's written content with one space between each two: the writer breaks long content into lines
/// where a blank stood.
inline std::string ContentOf(PDF::CPDFStream& form) {
    return Squeezed(WrittenContent(form));
}

/// The normal appearance of an annotation that has one.
inline PDF::CPDFStream& NormalAppearance(PDF::DOM::Annotations::CPDFAnnotation& annotation) {
    return *annotation.GetDictionary("AP")->GetStream("N");
}

/// The content of the normal appearance that the annotation builds for itself now, as ContentOf gives it.
inline std::string BuiltAppearance(PDF::DOM::Annotations::CPDFAnnotation& annotation) {
    annotation.UpdateAppearance();
    return ContentOf(NormalAppearance(annotation));
}

}  // namespace Testing

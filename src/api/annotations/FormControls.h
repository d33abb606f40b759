#pragma once

#include <mvpdf/FormFields.h>

#include <memory>

namespace PDF {
class CPDFPage;
}

namespace PDF::DOM::Annotations {
class CPDFAnnotation;
}

namespace MV_PDF_LIB {

/// The public wrapper of a widget, chosen by the kind of its control: a text, choice, signature or button info.
/// A widget whose field names no control is a button info without a control.
std::unique_ptr<IFormControl> CreateFormControlWrapper(PDF::CPDFPage& page,
                                                       PDF::DOM::Annotations::CPDFAnnotation& widget);

}  // namespace MV_PDF_LIB

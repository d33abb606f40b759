#pragma once

#include <string>

namespace PDF {
class CPDFPage;
}

namespace PDF::DOM::Annotations {
class CPDFAnnotation;
}

namespace PDF::DOM::Controls {
class CPDFControl;
enum class ControlKind : int;
}  // namespace PDF::DOM::Controls

namespace PDF {

/// Makes a field of `kind` under its full name, with a new widget on `page` that is printed, and answers the
/// widget's control. Missing parent fields are made. A button widget joins a button field of that name as a
/// further widget. Null, and nothing changed, for a kind that the name's field cannot take: a signature or a
/// text, list or combo box where a field of the name already has widgets, another type or kind of button, or a
/// name of more levels than a walk of the tree follows.
DOM::Controls::CPDFControl* CreateFormField(CPDFPage& page, const std::wstring& fullName,
                                            DOM::Controls::ControlKind kind);

}  // namespace PDF

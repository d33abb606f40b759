// The members of the document objects that speak in Windows' types or code pages.
#include "objects/Objects.h"
#include "platform/Com.h"
#include "platform/GdiPlus.h"
#include "platform/Text.h"

namespace PDF {

// The caller owns the returned BSTR and has to free it.
wchar_t* CPDFString::GetTextBSTR(const CPDFString* string) {
    return string ? Win::Bstr(string->GetText()).Detach() : nullptr;
}

// A string is tried before a name, whose bytes are read in the ANSI code page. A destination of
// another type, such as an array, gives nullopt.
std::optional<std::wstring> CPDFDictionary::GetDestText() const {
    if (const CPDFString* const string = GetString("Dest")) return string->GetText();
    if (const CPDFName* const name = GetName("Dest")) return Win::FromAnsi(name->GetValue());
    return std::nullopt;
}

bool CPDFDictionary::GetBBoxF(Gdiplus::RectF& box) const {
    box = {};
    const CPDFArray* const corners = GetArray("BBox");
    if (!corners) return false;
    const double x = corners->GetNumberOr(0);
    const double y = corners->GetNumberOr(1);
    // A missing second corner falls back to the first: [10 20] is read as 10, 20, 10, 20.
    box = Win::ToGdiPlus(Rect{x, y, corners->GetNumberOr(2, x), corners->GetNumberOr(3, y)});
    return true;
}

void CPDFDictionary::SetBBoxF(const Gdiplus::RectF& box) {
    SetBBox(Win::FromGdiPlus(box));
}

}  // namespace PDF

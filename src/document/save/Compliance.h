#pragma once

#include <vector>

namespace PDF {

class CPDFArray;
class CPDFDocument;
class IPDFDrawable;

/// The address of the ICC colour registry, which the output intent of PDF/A-1 names.
inline constexpr const wchar_t* kIccRegistryName = L"http://www.color.org";

/// Leaves out of the running save what the document's compliance mode and settings exclude: for PDF/A-1 see
/// ConvertToPdfA1; with restricted keys, every key that the PDF standard does not define for the catalog, the page
/// tree, the pages, their resources, the form and the information, and every annotation but links, notes, stamps,
/// widgets, watermarks and pop-ups. `drawables` are what the save writes content of: the pages, the appearances of
/// their annotations and the forms that those draw. The object-number table must exist.
void ApplyComplianceMode(CPDFDocument& document, const std::vector<IPDFDrawable*>& drawables);

/// Leaves out of the running save what PDF/A-1 forbids, and adds what it asks of the catalog. The object-number table
/// must exist; what is left out stays in the document for later saves, what is added stays too.
void ConvertToPdfA1(CPDFDocument& document, const std::vector<IPDFDrawable*>& drawables);

/// The sRGB output intent array, made on the first call and the same afterwards; null without the colour profile.
CPDFArray* GetPdfA1OutputIntent(CPDFDocument& document);

}  // namespace PDF

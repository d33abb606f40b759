#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace PDFQUORVEL {
struct IOutlineItem;
struct IOutlines;
}  // namespace PDFQUORVEL

namespace PDF {

class CPDFDictionary;
class CPDFDocument;

/// Every dictionary seen as an outline item.
PDFQUORVEL::IOutlineItem& GetOutlineItem(CPDFDictionary& dictionary);
/// The dictionary behind an item; null for null.
CPDFDictionary* GetOutlineDictionary(PDFQUORVEL::IOutlineItem* item);
PDFQUORVEL::IOutlines& GetOutlinesInterface(CPDFDocument& document);

/// An address as a URI action holds it: 7-bit text, with anything else percent-encoded as UTF-8.
std::string EncodeUri(std::wstring_view text);

/// The children of `item` along /First and /Next, up to the first one met a second time.
const std::vector<CPDFDictionary*>& GetOutlineChildren(CPDFDictionary& item);

}  // namespace PDF

#pragma once

#include <set>

namespace PDF {

class CPDFDocument;
class CPDFFont;
class CPDFImage;

/// Every font that the pages and the interactive form use, once; the descendants of Type 0 fonts are not counted.
void EnumFonts(CPDFDocument& document, std::set<CPDFFont*>& fonts);
/// Every image that the pages and the interactive form use, masks included, once.
void EnumImages(CPDFDocument& document, std::set<CPDFImage*>& images);
/// Makes each created font forget the characters that it recorded as used, but for its fixed ranges.
void ForEachFont(const std::set<CPDFFont*>& fonts);

}  // namespace PDF

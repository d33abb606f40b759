#pragma once

#include <string_view>

#include "base/Bytes.h"
#include "base/Geometry.h"

struct tagLOGFONTW;

namespace PDF {

class CPDFDictionary;
class CPDFObject;
class CPDFStream;
class FontMetricsDC;
class SfntFont;

/// The unit of widths and metrics in font dictionaries.
inline constexpr int kGlyphUnitsPerEm = 1000;

/// The same face, upright and at a size at which GDI's whole-pixel metrics are precise.
tagLOGFONTW AtMeasuringSize(const tagLOGFONTW& logFont);

/// Gives `font` a new descriptor of its own with the entries that every descriptor has, and no metrics.
CPDFDictionary& AttachFontDescriptor(CPDFDictionary& font, std::string_view name);
/// The same with the italic flag and cap height of a Windows font.
CPDFDictionary& AttachFontDescriptor(CPDFDictionary& font, std::string_view name, const FontMetricsDC& windowsFont);

/// Adds the bounding box, slant, ascent and descent, and from a program also the weight and stretch.
void FillFontDescriptor(CPDFDictionary& descriptor, const SfntFont& program);
void FillFontDescriptor(CPDFDictionary& descriptor, const FontMetricsDC& windowsFont);

/// Streams in the document of `owner`, marked as made by the engine, with the entries that their kind needs.
CPDFStream* CreateFontFileStream(CPDFObject& owner, const SfntFont& program);
/// `type1File` is a PFA or PFB file.
CPDFStream* CreateFontFileStream(CPDFObject& owner, ByteSpan type1File);

}  // namespace PDF

/*
 * Makes font descriptors and the font file streams that go with them. A descriptor is first
 * attached to its font with placeholder metrics, and a second call fills it from either GDI's
 * metrics or the tables of a font program. Both sources end up in thousandths, but GDI's lengths
 * are divided by the cell height and a program's by its em. Font files become streams marked as
 * made by the engine, with the entries that depend on the kind of program.
 */
#include "fonts/embedding/Descriptors.h"

#include "fonts/FontDescription.h"
#include "fonts/programs/postscript/Type1Program.h"
#include "fonts/programs/sfnt/SfntFont.h"
#include "fonts/system/GdiFont.h"
#include "objects/Objects.h"

namespace PDF {
namespace {

/// A length that GDI gives in pixels, in thousandths of the cell height.
double ToGlyphUnits(const FontMetricsDC& windowsFont, double pixels) {
    const LONG height = windowsFont.GetMetrics().otmTextMetrics.tmHeight;
    return height != 0 ? pixels * kGlyphUnitsPerEm / height : 0;
}

Rect CreateFontBBoxFromMetrics(const FontMetricsDC& windowsFont) {
    const RECT& box = windowsFont.GetMetrics().otmrcFontBox;
    return {ToGlyphUnits(windowsFont, box.left), ToGlyphUnits(windowsFont, box.bottom),
            ToGlyphUnits(windowsFont, box.right), ToGlyphUnits(windowsFont, box.top)};
}

CPDFStream* CreateEngineStream(CPDFObject& owner, Bytes data) {
    auto* stream = owner.New<CPDFStream>(std::move(data));
    stream->SetMadeByEngine();
    return stream;
}

}  // namespace

LOGFONTW AtMeasuringSize(const LOGFONTW& logFont) {
    constexpr LONG kEmPixels = 2048;
    LOGFONTW large = logFont;
    // A negative height asks GDI for that em height, where a positive one would mean the cell
    // height.
    large.lfHeight = -kEmPixels;
    // With a width of zero GDI picks the face's normal proportions, so a stretched log font is
    // measured unstretched.
    large.lfWidth = large.lfEscapement = large.lfOrientation = 0;
    return large;
}

CPDFDictionary& AttachFontDescriptor(CPDFDictionary& font, std::string_view name) {
    auto* descriptor = font.New<CPDFDictionary>();
    descriptor->SetName("Type", "FontDescriptor");
    descriptor->SetName("FontName", name);
    descriptor->SetNumber("Flags", ToUnderlying(DescriptorFlag::Nonsymbolic));
    // Stays zero unless the overload that takes a Windows font replaces it.
    descriptor->SetNumber("CapHeight", 0);
    descriptor->SetNumber("StemV", 0);
    font.SetReference("FontDescriptor", descriptor);
    return *descriptor;
}

CPDFDictionary& AttachFontDescriptor(CPDFDictionary& font, std::string_view name, const FontMetricsDC& windowsFont) {
    CPDFDictionary& descriptor = AttachFontDescriptor(font, name);
    if (windowsFont.GetLogFont().lfItalic)
        descriptor.SetNumber("Flags", ToUnderlying(DescriptorFlag::Nonsymbolic | DescriptorFlag::Italic));
    descriptor.SetNumber("CapHeight", ToGlyphUnits(windowsFont, windowsFont.GetMetrics().otmsCapEmHeight));
    return descriptor;
}

void FillFontDescriptor(CPDFDictionary& descriptor, const SfntFont& program) {
    const SfntMetrics metrics = program.GetMetrics();
    const auto scale = [&metrics](int units) -> double {
        // Integer division drops the fraction: 1901 units of a 2048 em become 928, not 928.2. A
        // program that states no em size gets zeros.
        const int truncated = metrics.unitsPerEm ? units * kGlyphUnitsPerEm / metrics.unitsPerEm : 0;
        return truncated;
    };
    descriptor.SetRect("FontBBox",
                       {scale(metrics.xMin), scale(metrics.yMin), scale(metrics.xMax), scale(metrics.yMax)});
    descriptor.SetNumber("ItalicAngle", metrics.italicAngle);
    descriptor.SetNumber("Ascent", scale(metrics.ascender));
    descriptor.SetNumber("Descent", scale(metrics.descender));
    descriptor.SetNumber("FontWeight", metrics.usWeightClass);
    // Width classes count from 1, so class 5 takes the name at index 4. A class outside the table
    // leaves the entry out.
    if (metrics.usWidthClass >= 1 && metrics.usWidthClass <= kFontStretchNames.size())
        descriptor.SetName("FontStretch", kFontStretchNames[metrics.usWidthClass - 1U]);
}

void FillFontDescriptor(CPDFDictionary& descriptor, const FontMetricsDC& windowsFont) {
    const OUTLINETEXTMETRICW& metrics = windowsFont.GetMetrics();
    // GDI gives tenths of a degree, and the division drops the rest: -125 becomes -12.
    const int wholeDegrees = metrics.otmItalicAngle / 10;
    descriptor.SetRect("FontBBox", CreateFontBBoxFromMetrics(windowsFont));
    descriptor.SetNumber("ItalicAngle", wholeDegrees);
    descriptor.SetNumber("Ascent", ToGlyphUnits(windowsFont, metrics.otmTextMetrics.tmAscent));
    // GDI counts the descent as positive below the baseline, while a descriptor wants it negative.
    descriptor.SetNumber("Descent", ToGlyphUnits(windowsFont, -metrics.otmTextMetrics.tmDescent));
}

CPDFStream* CreateFontFileStream(CPDFObject& owner, const SfntFont& program) {
    CPDFStream* stream = CreateEngineStream(owner, program.Write());
    // OpenType data with CFF outlines is told apart by its subtype. A TrueType program needs its
    // unpacked length instead.
    if (program.FindTable(SfntTag::CFF))
        stream->GetDictionary().SetName("Subtype", "OpenType");
    else
        stream->GetDictionary().SetNumber("Length1", static_cast<double>(program.GetFileSize()));
    return stream;
}

CPDFStream* CreateFontFileStream(CPDFObject& owner, ByteSpan type1File) {
    const Type1Program program = Type1Program::Split(type1File);
    // The parts must be joined in this order, because the three lengths below are how a reader
    // finds where the encrypted part starts and ends.
    Bytes data = program.clearText;
    Append(data, program.encrypted);
    Append(data, program.trailer);
    CPDFStream* stream = CreateEngineStream(owner, std::move(data));
    stream->GetDictionary().SetNumber("Length1", static_cast<double>(program.clearText.size()));
    stream->GetDictionary().SetNumber("Length2", static_cast<double>(program.encrypted.size()));
    stream->GetDictionary().SetNumber("Length3", static_cast<double>(program.trailer.size()));
    return stream;
}

}  // namespace PDF

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "content/colour/ColorTypes.h"
#include "content/functions/Interval.h"

namespace PDF {
class CPDFDictionary;
class CPDFObject;
}  // namespace PDF

namespace PDF::DOM::Tools {

struct IPDFColorSpace;
using ColorSpacePtr = std::shared_ptr<const IPDFColorSpace>;

/// Turns the components of a PDF colour into a display colour. Immutable.
struct IPDFColorSpace {
    /// Always opaque; black when the colour cannot be computed.
    virtual Argb GetColor(std::span<const double> components,
                          RenderingIntent intent = RenderingIntent::RelativeColorimetric) const = 0;
    virtual ColorFamily GetFamily() const = 0;
    virtual size_t GetComponentCount() const = 0;

    /// One interval per component: what image samples span when the image has no Decode array.
    virtual std::vector<Interval> GetDefaultDecode(unsigned bitsPerComponent) const = 0;

    /// How many colours an image of this depth can show; saturates at the largest value.
    virtual uint64_t GetColorCount(unsigned bitsPerComponent) const = 0;

    /// The base of an Indexed, the alternate of a Separation or DeviceN and the underlying space of
    /// a Pattern space; else null.
    virtual ColorSpacePtr GetBase() const = 0;

    /// The name or array that the space was made from, if any. It belongs to its document.
    virtual CPDFObject* GetObject() const = 0;

    /// GetColor for a run of pixels, many times faster. `samples` holds one byte for each component
    /// of each element of `colors`, spanning GetDefaultDecode(8).
    virtual void ConvertRow(std::span<const uint8_t> samples, std::span<Argb> colors, RenderingIntent intent) const = 0;

    virtual ~IPDFColorSpace() = default;
};

/// The DefaultGray, DefaultRGB and DefaultCMYK resources, where there are any.
struct DefaultColorSpaces {
    ColorSpacePtr gray;
    ColorSpacePtr rgb;
    ColorSpacePtr cmyk;
};

/// The space that a name or array describes; one of family None, all black, for any other object.
/// Null only for null. Cheap to repeat: profiles, transforms and function data are cached.
ColorSpacePtr CreateColorSpace(CPDFObject* object);

/// DeviceGray, DeviceRGB or DeviceCMYK; any other family gives the space of family None.
ColorSpacePtr CreateDeviceColorSpace(ColorFamily family);

/// DefaultGray, DefaultRGB and DefaultCMYK of a ColorSpace resource dictionary, which may be null. A default with
/// another number of components than its family is left out: it would misread every colour set for the family.
DefaultColorSpaces ReadDefaultColorSpaces(const CPDFDictionary* resources);

/// The space that the operand of CS or cs selects, never null. `resources` is the ColorSpace
/// resource dictionary and may be null.
ColorSpacePtr CreateColorSpaceFromName(std::string_view name, CPDFDictionary* resources,
                                       const DefaultColorSpaces& defaults = {});

/// The colour that CS or cs starts the space at: each component at the low end of its range or at 0, whichever is
/// greater (black in the additive spaces, no ink in the subtractive ones, index 0), and a tint of 1 in Separation and
/// DeviceN. Empty for a Pattern space, which has no initial colour.
std::vector<double> InitialComponentsOf(const IPDFColorSpace& space);

/// Whether `space`, or any space reached from it through GetBase, is DeviceCMYK.
bool ColorSpaceIsCMYK(const IPDFColorSpace* space);

/// Whether painting in `space` leaves no mark: a Separation space of the colourant None, or a DeviceN space
/// whose colourants are all None. Its colours still come from the tint transform, for those that ask.
bool PaintsNothing(const IPDFColorSpace& space);

// The following answer from the PDF object, which may be null, without building a space.

ColorFamily GetColorSpaceFamily(CPDFObject* object);
size_t GetColorSpaceComponentCount(CPDFObject* object);
CPDFObject* GetColorSpaceBase(CPDFObject* object);

/// Whether the object or one of its bases has the family. An ICC alternate does not count.
bool ColorSpaceUsesFamily(CPDFObject* object, ColorFamily family);

}  // namespace PDF::DOM::Tools

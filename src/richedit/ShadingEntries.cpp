/*
 * Reads, writes and evaluates the dictionary entries that describe a PDF gradient. Geometry is
 * held in Coords and Extend, colours in ColorSpace and Function. CreateShadingDictionary assembles
 * a new dictionary from the individual writers, which can equally update an existing one. For
 * display, EvaluateShadingColor computes a colour from whatever function the dictionary has, while
 * InterpolateRamp works directly on a two-colour ramp.
 */
#include "richedit/ShadingEntries.h"

#include <vector>

#include "content/colour/ColorSpace.h"
#include "content/functions/Function.h"
#include "document/Document.h"
#include "objects/Array.h"
#include "objects/Dictionary.h"
#include "objects/Scalars.h"
#include "objects/StreamObject.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

constexpr double kByteScale = 255.0;

// PDF colour components run from 0 to 1, so a channel of 51 becomes 0.2. Alpha is dropped, as
// DeviceRGB has three components.
std::array<double, 3> RgbOf(PDF::DOM::Tools::Argb color) {
    return {PDF::DOM::Tools::RedOf(color) / kByteScale, PDF::DOM::Tools::GreenOf(color) / kByteScale,
            PDF::DOM::Tools::BlueOf(color) / kByteScale};
}

/// The array under `key`, emptied, or a new direct one when the key holds none.
PDF::CPDFArray& EmptyArrayAt(PDF::CPDFDictionary& dictionary, std::string_view key) {
    PDF::CPDFArray* array = dictionary.GetArray(key);
    if (!array) return *dictionary.SetNewArray(key);
    // Clearing in place keeps the same array object, so anything else that refers to it sees the
    // new values too.
    array->Clear();
    array->MarkModified();
    return *array;
}

// Adding 0.5 before the cast rounds to the nearest value: 0 to 255 at 0.5 gives 128. The
// difference is computed as int, so falling channels work: 200 to 100 at 0.25 gives 175.
uint8_t ChannelBetween(uint8_t start, uint8_t end, double t) {
    return static_cast<uint8_t>(start + t * (end - start) + 0.5);
}

}  // namespace

// Overwrites just what the dictionary supplies, so the caller should fill geometry with defaults
// first. Missing or non-numeric entries keep their value, as does everything when the object is
// not a dictionary. The count must not exceed the size of geometry.coords.
void ReadShadingGeometry(PDF::CPDFObject* shading, size_t count, ShadingGeometry& geometry) {
    const PDF::CPDFDictionary* dictionary = PDF::DictionaryOf(shading);
    if (!dictionary) return;
    if (const PDF::CPDFArray* coords = dictionary->GetArray("Coords")) {
        for (size_t i = 0; i < count && i < coords->GetCount(); ++i)
            if (const PDF::CPDFNumber* number = coords->GetNumber(i)) geometry.coords[i] = number->GetValue();
    }
    if (const PDF::CPDFArray* extend = dictionary->GetArray("Extend")) {
        if (const PDF::CPDFBoolean* start = extend->GetBoolean(0)) geometry.extendStart = start->GetValue();
        if (const PDF::CPDFBoolean* end = extend->GetBoolean(1)) geometry.extendEnd = end->GetValue();
    }
}

void WriteShadingCoords(PDF::CPDFDictionary& shading, size_t count, const ShadingGeometry& geometry) {
    PDF::CPDFArray& coords = EmptyArrayAt(shading, "Coords");
    for (size_t i = 0; i < count; ++i)
        coords.Add(shading.New<PDF::CPDFNumber>(geometry.coords[i]));
}

void WriteShadingExtend(PDF::CPDFDictionary& shading, const ShadingGeometry& geometry) {
    PDF::CPDFArray& extend = EmptyArrayAt(shading, "Extend");
    extend.Add(shading.New<PDF::CPDFBoolean>(geometry.extendStart));
    extend.Add(shading.New<PDF::CPDFBoolean>(geometry.extendEnd));
}

// Describes the ramp as a PDF exponential function, start + t^N × (end − start) per component;
// with N of 1 the colour changes evenly.
void WriteShadingRamp(PDF::CPDFDictionary& shading, const ShadingRamp& ramp) {
    shading.SetName("ColorSpace", "DeviceRGB");
    // Without this key the shading's domain defaults to 0 to 1, which is the domain given to the
    // function below. A leftover range would feed it other inputs.
    shading.RemoveKey("Domain");
    PDF::CPDFDictionary& function = *shading.SetNewDictionary("Function");
    function.SetNumbers("C0", RgbOf(ramp.start));
    function.SetNumbers("C1", RgbOf(ramp.end));
    function.SetNumber("N", ramp.exponent);
    function.SetNumber("FunctionType", 2);
    function.SetNumbers("Domain", {0.0, 1.0});
}

// The type and the count must agree, which is not checked: in PDF an axial shading (type 2) has 4
// coordinates and a radial one (type 3) has 6.
PDF::CPDFDictionary* CreateShadingDictionary(PDF::CPDFDocument& document, int32_t shadingType, size_t count,
                                             const ShadingGeometry& geometry, const ShadingRamp& ramp) {
    auto* shading = document.New<PDF::CPDFDictionary>();
    shading->SetNumber("ShadingType", shadingType);
    WriteShadingRamp(*shading, ramp);
    shading->SetBoolean("AntiAlias", true);
    WriteShadingCoords(*shading, count, geometry);
    WriteShadingExtend(*shading, geometry);
    return shading;
}

// Opaque black stands in whenever the dictionary, its colour space or its function is missing. The
// position t is a fraction of the gradient and is not clamped here.
PDF::DOM::Tools::Argb EvaluateShadingColor(PDF::CPDFObject* shading, double t) {
    const PDF::CPDFDictionary* dictionary = PDF::DictionaryOf(shading);
    if (!dictionary) return PDF::DOM::Tools::kOpaqueBlack;
    PDF::CPDFObject* spaceObject = dictionary->Get("ColorSpace");
    if (!spaceObject) return PDF::DOM::Tools::kOpaqueBlack;
    const PDF::DOM::Tools::ColorSpacePtr space = PDF::DOM::Tools::CreateColorSpace(spaceObject);
    if (!space) return PDF::DOM::Tools::kOpaqueBlack;

    double t0 = 0;
    double t1 = 1;
    if (const PDF::CPDFArray* domain = dictionary->GetArray("Domain")) {
        if (const PDF::CPDFNumber* first = domain->GetNumber(0)) t0 = first->GetValue();
        if (const PDF::CPDFNumber* last = domain->GetNumber(1)) t1 = last->GetValue();
    }
    // Maps the fraction onto the domain: with a domain of 2 to 4, t of 0.25 gives an input of 2.5.
    const double input[] = {t0 + (t1 - t0) * t};

    PDF::CPDFObject* function = dictionary->Get("Function");
    if (!function) return PDF::DOM::Tools::kOpaqueBlack;
    std::vector<double> components;
    std::vector<double> outputs;
    // The function may be one that yields all components or an array of functions. Results are
    // appended in array order, which therefore has to be the order of the colour space's
    // components.
    const auto evaluate = [&](PDF::CPDFObject* one) {
        PDF::DOM::Tools::EvaluateFunction(one, input, outputs);
        components.insert(components.end(), outputs.begin(), outputs.end());
    };
    if (const auto* functions = PDF::As<PDF::CPDFArray>(function)) {
        for (size_t i = 0; i < functions->GetCount(); ++i)
            evaluate(functions->Get(i));
    } else {
        evaluate(function);
    }
    return space->GetColor(components);
}

// Positions outside 0 to 1 take the nearer end colour unchanged. This also keeps t within the
// range for which ChannelBetween's result fits a byte.
PDF::DOM::Tools::Argb InterpolateRamp(const ShadingRamp& ramp, double t) {
    if (t <= 0) return ramp.start;
    if (t >= 1) return ramp.end;
    return PDF::DOM::Tools::MakeArgb(
        ChannelBetween(PDF::DOM::Tools::RedOf(ramp.start), PDF::DOM::Tools::RedOf(ramp.end), t),
        ChannelBetween(PDF::DOM::Tools::GreenOf(ramp.start), PDF::DOM::Tools::GreenOf(ramp.end), t),
        ChannelBetween(PDF::DOM::Tools::BlueOf(ramp.start), PDF::DOM::Tools::BlueOf(ramp.end), t));
}

}  // namespace MV_PDF_LIB::RichEdit

// The colour conversions that go through the engine's shared resources.

#include "content/colour/DeviceColorTransforms.h"
#include "content/colour/ProfileTransforms.h"
#include "document/Library.h"
#include "resources/EngineResources.h"

namespace PDF::DOM::Tools {
namespace {

// Runs `use` while the engine's resources are locked. The plain `auto` return type drops a
// reference, so callers get a value of their own instead of a reference into the resources.
template <class Use>
auto WithResources(Use use) {
    CEngineResources& resources = CPDFLibrary::GetEngineResources();
    // Needs a name: a temporary would release the lock at the semicolon, whereas this one holds it
    // until the result of `use` has been built.
    const auto lock = resources.Lock();
    return use(resources);
}

}  // namespace

Rgb ConvertCMYKToRGB(const Cmyk& cmyk) {
    return WithResources([&](auto& resources) { return resources.GetDeviceColorTransforms().ConvertCMYKToRGB(cmyk); });
}

Cmyk ConvertRGBToCMYK(const Rgb& rgb) {
    return WithResources([&](auto& resources) { return resources.GetDeviceColorTransforms().ConvertRGBToCMYK(rgb); });
}

void ConvertCMYKPixelsToArgb(ByteSpan cmyk, std::span<Argb> colors) {
    WithResources([&](auto& resources) { resources.GetDeviceColorTransforms().ConvertCMYKPixelsToArgb(cmyk, colors); });
}

void ConvertRGBPixelsToCMYK(ByteSpan rgb, MutableByteSpan cmyk) {
    WithResources([&](auto& resources) { resources.GetDeviceColorTransforms().ConvertRGBPixelsToCMYK(rgb, cmyk); });
}

// The shared pointer keeps the transforms alive for its holder after the lock is released, even if
// the cache drops its entry.
ProfileTransformsPtr BuildProfileTransforms(const ProfileSource& source) {
    return WithResources([&](auto& resources) { return resources.GetProfileCache().Get(source); });
}

}  // namespace PDF::DOM::Tools

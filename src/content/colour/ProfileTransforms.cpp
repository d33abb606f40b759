/*
 * Makes Little CMS transforms from document colour spaces to the display and keeps the recent
 * ones. ProfileCache::Get returns the entry with an equal source or calls Build, which opens or
 * synthesises the profile, pairs it with a display profile and rejects a pair that yields no
 * transform. The resulting ProfileTransforms converts single colours in TransformToRGB and runs of
 * bytes in TransformRow. Both draw on GetTransform, which creates one transform per input kind and
 * intent on first use, under a lock.
 */
#include "content/colour/ProfileTransforms.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>

#include "base/Limits.h"

namespace PDF::DOM::Tools {
namespace {

// Both limits hold at once; the second counts only the ICC data of the sources, not the memory of
// the transforms.
constexpr size_t kCacheEntries = 32;
constexpr size_t kCacheBytes = 16 * limits::kMegabyte;

struct ToneCurveDeleter {
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
using ToneCurve = std::unique_ptr<cmsToneCurve, ToneCurveDeleter>;

// The conversion divides by the sum of X, Y and Z, so three zeros give not-a-number. Callers have
// to check the result with IsFinite.
cmsCIExyY ToChromaticity(const double* xyz) {
    const cmsCIEXYZ color{xyz[0], xyz[1], xyz[2]};
    cmsCIExyY result;
    cmsXYZ2xyY(&result, &color);
    return result;
}

bool IsFinite(const cmsCIExyY& color) {
    return std::isfinite(color.x) && std::isfinite(color.y);
}

/// Little CMS makes the primaries of their chromaticities, scaled so that they add up to the white point. The
/// matrix of a CalRGB space need not add up so: its columns are the colours of the three components as they
/// stand, brought to the profile connection space's white as Little CMS brings its own.
void WriteColorants(cmsHPROFILE profile, const ProfileSource& source) {
    const cmsCIEXYZ white{source.whitePoint[0], source.whitePoint[1], source.whitePoint[2]};
    constexpr cmsTagSignature kTags[] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    for (size_t i = 0; i < std::size(kTags); ++i) {
        const cmsCIEXYZ color{source.matrix[3 * i], source.matrix[3 * i + 1], source.matrix[3 * i + 2]};
        cmsCIEXYZ adapted;
        // Replaces the tag that cmsCreateRGBProfile wrote; if the adaptation fails, that earlier
        // tag stays. Each component owns three consecutive matrix entries, so green, at i = 1,
        // reads entries 3 to 5.
        if (cmsAdaptToIlluminant(&adapted, &white, cmsD50_XYZ(), &color)) cmsWriteTag(profile, kTags[i], &adapted);
    }
}

// Each family takes what it needs and returns: Lab the white point, CalGray also the first curve,
// CalRGB all three curves and the matrix. Null means that the parameters describe no profile. The
// curves are freed on every way out, as the profiles keep copies.
Lcms::Profile CreateCalibratedProfile(const ProfileSource& source) {
    const cmsCIExyY white = ToChromaticity(source.whitePoint.data());
    if (!IsFinite(white)) return nullptr;
    if (source.family == ColorFamily::Lab) return Lcms::Profile(cmsCreateLab4Profile(&white));

    std::array<ToneCurve, 3> curves;
    for (size_t i = 0; i < curves.size(); ++i) {
        curves[i].reset(cmsBuildGamma(nullptr, source.gamma[i]));
        if (!curves[i]) return nullptr;
    }
    if (source.family == ColorFamily::CalGray) return Lcms::Profile(cmsCreateGrayProfile(&white, curves[0].get()));

    const cmsCIExyYTRIPLE primaries{ToChromaticity(&source.matrix[0]), ToChromaticity(&source.matrix[3]),
                                    ToChromaticity(&source.matrix[6])};
    // A matrix row of zeros ends here, since it has no chromaticity.
    if (!IsFinite(primaries.Red) || !IsFinite(primaries.Green) || !IsFinite(primaries.Blue)) return nullptr;
    cmsToneCurve* const channelCurves[] = {curves[0].get(), curves[1].get(), curves[2].get()};
    Lcms::Profile profile(cmsCreateRGBProfile(&white, &primaries, channelCurves));
    if (profile) WriteColorants(profile.get(), source);
    return profile;
}

/// Little CMS takes such channels, when given as doubles, in percent.
bool IsInkSpace(int pixelType) {
    return pixelType == PT_CMY || pixelType == PT_CMYK || (pixelType >= PT_MCH5 && pixelType <= PT_MCH15);
}

// Lab and XYZ values go beyond 0 to 1, and Lab has negative ones, so clamping them would destroy
// the colour.
bool HasUnitRange(int pixelType) {
    return pixelType != PT_Lab && pixelType != PT_XYZ;
}

}  // namespace

// `profile` is empty once moved, so the last two fields read m_profile, which must therefore be
// declared before them. It must not be null; Build checks that first.
ProfileTransforms::ProfileTransforms(Lcms::Profile profile, Lcms::Profile display)
    : m_profile(std::move(profile)),
      m_display(std::move(display)),
      m_channelCount(cmsChannelsOf(cmsGetColorSpace(m_profile.get()))),
      m_pixelType(_cmsLCMScolorSpace(cmsGetColorSpace(m_profile.get()))) {}

// Tries one intent only; the transform stays cached for later use. Another intent may still fail,
// which TransformToRGB and TransformRow handle for themselves.
bool ProfileTransforms::IsUsable() const {
    return GetTransform(Input::Doubles, RenderingIntent::RelativeColorimetric) != nullptr;
}

void* ProfileTransforms::GetTransform(Input input, RenderingIntent intent) const {
    const auto intentCode = static_cast<cmsUInt32Number>(intent);
    // Keeps an intent outside the enumeration from indexing past the array.
    if (intentCode >= kIntentCount) return nullptr;
    // Covers both lookup and creation, so two threads cannot fill the same slot. The pointer is
    // used after the lock is released, which works because a filled slot is not replaced here.
    const Win::Lock lock(m_lock);
    std::optional<Lcms::Transform>& transform = m_transforms[static_cast<size_t>(input)][intentCode];
    if (!transform) {
        const bool doubles = input == Input::Doubles;
        // A sample size of 0 bytes is how Little CMS denotes doubles.
        const cmsUInt32Number format = cmsFormatterForColorspaceOfProfile(m_profile.get(), doubles ? 0 : 1, doubles);
        transform.emplace(
            cmsCreateTransform(m_profile.get(), format, m_display.get(), doubles ? TYPE_RGB_DBL : TYPE_BGRA_8,
                               intentCode, cmsFLAGS_BLACKPOINTCOMPENSATION | (doubles ? cmsFLAGS_HIGHRESPRECALC : 0)));
    }
    return transform->get();
}

Argb ProfileTransforms::TransformToRGB(std::span<const double> components, RenderingIntent intent) const {
    void* const transform = GetTransform(Input::Doubles, intent);
    // The exact match also keeps the copy below within `channels`.
    if (!transform || components.size() != m_channelCount) return kOpaqueBlack;
    const double scale = IsInkSpace(m_pixelType) ? 100 : 1;
    std::array<double, cmsMAXCHANNELS> channels{};
    std::ranges::transform(components, channels.begin(), [&](double value) {
        // An ink of 0.4 is passed as 40 and a red of 0.4 as it is, while a Lab lightness of 60
        // stays 60.
        return HasUnitRange(m_pixelType) ? ClampToUnit(value) * scale : value;
    });
    double rgb[3] = {};
    cmsDoTransform(transform, channels.data(), rgb, 1);
    return DisplayColor(rgb[0], rgb[1], rgb[2]);
}

// False means that `colors` is untouched and the caller has to convert the row in another way.
// That is the answer for Lab and XYZ profiles whatever the intent. `samples` must hold one byte
// per channel for each colour, as no length is checked here.
bool ProfileTransforms::TransformRow(ByteSpan samples, std::span<Argb> colors, RenderingIntent intent) const {
    void* const transform = HasUnitRange(m_pixelType) ? GetTransform(Input::Bytes, intent) : nullptr;
    if (!transform) return false;
    // Little CMS leaves the alpha bytes as they are.
    std::ranges::fill(colors, kOpaqueBlack);
    cmsDoTransform(transform, samples.data(), colors.data(), static_cast<cmsUInt32Number>(colors.size()));
    return true;
}

ProfileTransformsPtr ProfileCache::Get(const ProfileSource& source) {
    if (const auto found = std::ranges::find(m_entries, source, &Entry::source); found != m_entries.end()) {
        // Moves the entry to the front without copying it, and `found` stays valid. The back of
        // the list is thus the entry unused for longest.
        m_entries.splice(m_entries.begin(), m_entries, found);
        return found->transforms;
    }
    ProfileTransformsPtr transforms = Build(source);
    // A null result is stored as well, so an unusable profile is not built again while its entry
    // lasts.
    m_entries.push_front({source, transforms});
    m_profileBytes += source.iccProfile.size();
    // A profile larger than kCacheBytes evicts every entry including its own, which brings the
    // byte count back to 0 and ends the loop. The caller still gets its transforms through the
    // local pointer, and evicted ones live on with the spaces that share them.
    while (m_entries.size() > kCacheEntries || m_profileBytes > kCacheBytes) {
        m_profileBytes -= m_entries.back().source.iccProfile.size();
        m_entries.pop_back();
    }
    return transforms;
}

ProfileTransformsPtr ProfileCache::Build(const ProfileSource& source) const {
    Lcms::Profile profile =
        source.family == ColorFamily::ICCBased ? Lcms::OpenProfile(source.iccProfile) : CreateCalibratedProfile(source);
    // Opened anew for each source, because every ProfileTransforms owns its display profile. sRGB
    // steps in when the configured data is empty or cannot be opened.
    Lcms::Profile display = Lcms::OpenProfile(m_displayProfile);
    if (!display) display.reset(cmsCreate_sRGBProfile());
    if (!profile || !display) return nullptr;
    auto transforms = std::make_shared<ProfileTransforms>(std::move(profile), std::move(display));
    return transforms->IsUsable() ? transforms : nullptr;
}

}  // namespace PDF::DOM::Tools

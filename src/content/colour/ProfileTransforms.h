#pragma once

#include <array>
#include <list>
#include <memory>
#include <optional>
#include <span>

#include "content/colour/ColorTypes.h"
#include "content/colour/Lcms.h"
#include "platform/CriticalSection.h"

namespace PDF::DOM::Tools {

/// All that decides the profile of a CIE-based colour space.
struct ProfileSource {
    /// CalGray, CalRGB, Lab or ICCBased.
    ColorFamily family = ColorFamily::ICCBased;
    std::array<double, 3> whitePoint{1, 1, 1};
    std::array<double, 3> gamma{1, 1, 1};
    std::array<double, 9> matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
    Bytes iccProfile;

    friend bool operator==(const ProfileSource&, const ProfileSource&) = default;
};

/// The transforms from one profile to the display, one per rendering intent, each built on first use.
/// Documents on different threads may share them.
class ProfileTransforms {
public:
    ProfileTransforms(Lcms::Profile profile, Lcms::Profile display);

    /// Whether Little CMS can convert from the profile at all.
    bool IsUsable() const;
    size_t GetChannelCount() const { return m_channelCount; }

    /// Black unless there is one component for each channel.
    Argb TransformToRGB(std::span<const double> components, RenderingIntent intent) const;

    /// Converts one byte per channel, 255 standing for 1. False when the channels have another range, as those of
    /// Lab do, or there is no transform.
    bool TransformRow(ByteSpan samples, std::span<Argb> colors, RenderingIntent intent) const;

private:
    static constexpr size_t kIntentCount = 4;
    enum class Input { Doubles, Bytes };

    void* GetTransform(Input input, RenderingIntent intent) const;

    Lcms::Profile m_profile;
    Lcms::Profile m_display;
    size_t m_channelCount;
    /// Little CMS's code for the profile's kind of colour space.
    int m_pixelType;
    mutable Win::CriticalSection m_lock;
    mutable std::optional<Lcms::Transform> m_transforms[2][kIntentCount];
};

using ProfileTransformsPtr = std::shared_ptr<const ProfileTransforms>;

/// The transforms used last, found by content, since many files repeat one profile for every page or image.
class ProfileCache {
public:
    /// `displayProfile` must outlive the cache. Where it is no profile, the display is taken to be sRGB.
    explicit ProfileCache(ByteSpan displayProfile) : m_displayProfile(displayProfile) {}

    /// Null when `source` gives no usable profile.
    ProfileTransformsPtr Get(const ProfileSource& source);

private:
    struct Entry {
        ProfileSource source;
        ProfileTransformsPtr transforms;
    };

    ProfileTransformsPtr Build(const ProfileSource& source) const;

    ByteSpan m_displayProfile;
    /// The most recent first.
    std::list<Entry> m_entries;
    size_t m_profileBytes = 0;
};

/// ProfileCache::Get of the engine's cache.
ProfileTransformsPtr BuildProfileTransforms(const ProfileSource& source);

}  // namespace PDF::DOM::Tools

/*
 * Opens ICC profiles from memory and releases the Little CMS handles when their owners go.
 */
#include "content/colour/Lcms.h"

#include <lcms2.h>

namespace PDF::Lcms {

void ProfileCloser::operator()(void* profile) const {
    cmsCloseProfile(profile);
}

void TransformDeleter::operator()(void* transform) const {
    cmsDeleteTransform(transform);
}

// Empty data gives null without a call to the library.
Profile OpenProfile(ByteSpan data) {
    return Profile(data.empty() ? nullptr
                                : cmsOpenProfileFromMem(data.data(), static_cast<cmsUInt32Number>(data.size())));
}

}  // namespace PDF::Lcms

#pragma once

#include <memory>

#include "base/Bytes.h"

/// Owners for the handles of Little CMS, which this header keeps from its includers.
namespace PDF::Lcms {

struct ProfileCloser {
    void operator()(void* profile) const;
};

struct TransformDeleter {
    void operator()(void* transform) const;
};

using Profile = std::unique_ptr<void, ProfileCloser>;
using Transform = std::unique_ptr<void, TransformDeleter>;

/// Null when `data`, which is copied, is no ICC profile.
Profile OpenProfile(ByteSpan data);

}  // namespace PDF::Lcms

#pragma once

#include <cstddef>

namespace Testing {

/// The blocks that operator new has handed out and that are not yet deleted. Only the checked build counts them.
size_t CountLiveAllocations();

}  // namespace Testing

#pragma once

#include <cstddef>

namespace Testing {

/// The blocks that operator new has handed out and that are not yet deleted. Only the checked build counts them.
size_t CountLiveAllocations();

/// Makes the allocation of this thread that follows `count` others throw std::bad_alloc; a negative count makes none
/// fail and keeps what HasFailedAllocation
/// answers. Other threads allocate as before.
void FailAllocationAfter(long count);
/// Whether the allocation that FailAllocationAfter chose has been failed.
bool HasFailedAllocation();

}  // namespace Testing

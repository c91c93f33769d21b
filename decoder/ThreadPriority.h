// Thread priorities in the library's scale (-15 idle ... 0 normal ... 15 time critical) applied
// to a Linux thread as its nice value.
#pragma once

#include <cstdint>

namespace mpegdll {

// -15 -> 19, -2 -> 10, -1 -> 5, 0 -> 0, 1 -> -5, 2 -> -10, 15 -> -20.
int NiceValueFor(int32_t priority);

// The kernel id of the calling thread.
long CurrentThreadId();

// Best effort: raising a priority needs a privilege that a desktop program seldom has, and
// then the thread keeps the priority it has.
void ApplyThreadPriority(long thread_id, int32_t priority);

}  // namespace mpegdll

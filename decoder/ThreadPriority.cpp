/*
 * Turns the library's priority into a Linux nice value and sets it on one thread by its kernel id.
 */
#include "ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

namespace mpegdll {

int NiceValueFor(int32_t priority) {
  const int64_t nice = -5 * static_cast<int64_t>(priority);
  return static_cast<int>(std::clamp<int64_t>(nice, -20, 19));
}

long CurrentThreadId() { return syscall(SYS_gettid); }

void ApplyThreadPriority(long thread_id, int32_t priority) {
  // Ids of 0 or less are skipped.
  if (thread_id <= 0) return;
  setpriority(PRIO_PROCESS, static_cast<id_t>(thread_id), NiceValueFor(priority));
}

}  // namespace mpegdll

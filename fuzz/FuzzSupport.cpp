/*
 * Prints which round trip failed, then aborts so the run ends as a crash.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace dd::fuzz {

void RoundTripFailed(const char* what) {
  std::fprintf(stderr, "round trip failed: %s\n", what);
  std::abort();
}

}  // namespace dd::fuzz

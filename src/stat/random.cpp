// The process-wide random-number generator. It is built when libjx_stat is
// loaded, before any user of the system runs, so every run starts drawing
// from the same engine state.
#include "stat/random.h"

namespace jx_lib {

RandomCpp11 Random;

} // namespace jx_lib

/*
 * Turns standard error logging off when constructed and on again when destroyed, whatever it was
 * before.
 */
#include "bench/support/QuietStandardError.h"

#include "engine/platform/Debug.h"

namespace kivo::bench {

QuietStandardError::QuietStandardError() {
    engine::Debug::SetStandardErrorEnabled(false);
}

QuietStandardError::~QuietStandardError() {
    engine::Debug::SetStandardErrorEnabled(true);
}

}  // namespace kivo::bench

/*
 * Holds the flag-to-int conversion, the one helper that is no template.
 */
#include "game/runtime/DataTypeExtensions.h"

namespace Kivo::Runtime {

int DataTypeExtensions::ToInt(bool val) {
    return val ? 1 : 0;
}

}  // namespace Kivo::Runtime

#pragma once

#include <string_view>
#include <vector>

#include "app/ScriptCommand.h"

namespace app {

// Reads a whole script, one command a line. Blank lines are skipped; `#` at the start of a line
// or after a space starts a comment (write \# for a '#' after a space in a text). Targets may be
// written in double quotes when a name holds spaces. `type` and `expect ... text=` take the rest of
// the line as their text. Throws ScriptError naming the first bad line, so nothing runs from a
// script with a typo in it.
[[nodiscard]] std::vector<ScriptCommand> ParseScript(std::string_view text);

}  // namespace app

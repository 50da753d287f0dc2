#pragma once

#include <stdexcept>
#include <string>

namespace app {

// A script line that cannot be read or carried out. `line` is 1-based (0: not tied to a line);
// what() is "LINE: message" so callers can prefix the file name.
class ScriptError : public std::runtime_error {
  public:
    ScriptError(int line, const std::string& message)
        : std::runtime_error(std::to_string(line) + ": " + message),
          _line(line),
          _message(message) {}

    [[nodiscard]] int Line() const { return _line; }
    [[nodiscard]] const std::string& Message() const { return _message; }

  private:
    int _line;
    std::string _message;
};

}  // namespace app

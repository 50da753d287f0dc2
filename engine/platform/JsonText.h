#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "engine/platform/Result.h"

namespace engine {

// JSON in and out for text that comes from files or stored preferences: parsing never throws,
// and nesting deeper than `maxDepth` arrays/objects is refused before the parser sees it.
// Any thread except the audio thread.
class JsonText {
  public:
    static constexpr int DefaultMaxDepth = 16;

    // The value, or a one-line reason ("nesting deeper than 16", the parser's message, ...).
    [[nodiscard]] static Result<nlohmann::json, std::string> Parse(std::string_view text,
                                                                   int maxDepth = DefaultMaxDepth);

    // Compact text ("[4,12]"), UTF-8 kept as is; fails on strings that are not valid UTF-8.
    [[nodiscard]] static Result<std::string, std::string> Dump(const nlohmann::json& value,
                                                               int indent = -1);

    // The deepest nesting of arrays and objects in the text, ignoring brackets inside strings.
    // Stops counting once `limit` is passed and returns limit + 1.
    [[nodiscard]] static int NestingDepth(std::string_view text, int limit);
};

}  // namespace engine

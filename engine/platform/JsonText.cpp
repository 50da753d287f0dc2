/*
 * Converts between JSON text and values, turning the library's exceptions into error strings and
 * refusing text nested too deeply before the library parses it.
 */
#include "engine/platform/JsonText.h"

namespace engine {

// Counts open brackets outside strings without checking that they pair up; "[{}]" gives 2. Stops
// at the first bracket past `limit` and returns limit + 1, so a huge text is not scanned in full.
int JsonText::NestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // An escaped quote must not end the string, or brackets after it would be counted.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > limit) {
                    return limit + 1;
                }
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closing brackets are ignored above, so depth never goes negative.
            --depth;
        }
    }
    return deepest;
}

Result<nlohmann::json, std::string> JsonText::Parse(std::string_view text, int maxDepth) {
    if (NestingDepth(text, maxDepth) > maxDepth) {
        return Fail("nesting deeper than " + std::to_string(maxDepth));
    }
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& error) {
        return Fail(std::string(error.what()));
    }
}

Result<std::string, std::string> JsonText::Dump(const nlohmann::json& value, int indent) {
    try {
        return value.dump(indent);
    } catch (const nlohmann::json::exception& error) {
        return Fail(std::string(error.what()));
    }
}

}  // namespace engine

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Drawn for bytes that are not UTF-8, so bad text still shows something.
inline constexpr char32_t Utf8Replacement = 0xFFFD;

// Code points of UTF-8 text; each malformed or truncated byte becomes one Utf8Replacement.
[[nodiscard]] std::vector<char32_t> DecodeUtf8(std::string_view text);
// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, char32_t codepoint);
// UTF-8 text of the code points in [begin, end).
[[nodiscard]] std::string EncodeUtf8(const char32_t* begin, const char32_t* end);

}  // namespace engine

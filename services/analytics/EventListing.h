#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

namespace services {

// `kivobeats events [N]`: the last events of an analytics journal, one readable line each:
//   2026-01-01 09:00:00.016  select_mode  mode="Mode_dj"
//   2026-01-01 09:00:04.250  ad_impression  ad_platform="AppLovin" ... value=0.0125
// Main thread.
class EventListing {
  public:
    // One record as a line (no newline). Texts are quoted, numbers bare.
    [[nodiscard]] static std::string Describe(const nlohmann::ordered_json& record);

    // Prints the last `count` events of `journal` to `out`, oldest first, and what could not be
    // read (a line cut short by a crash, damaged lines) to `err`. Returns the exit status: 0,
    // or 1 when the file cannot be read.
    static int Print(const std::filesystem::path& journal, std::size_t count, std::ostream& out,
                     std::ostream& err);
};

}  // namespace services

#pragma once

#include <cstdint>

namespace engine {

// The largest file of each kind the game reads into memory, in bytes. A file past its limit is
// refused with a clear error (FileSystem::ReadAll), so a stray huge file can neither exhaust
// memory nor stall the game. Generous: several times the largest real file of each kind.
struct FileLimits {
    static constexpr std::uint64_t MiB = 1024 * 1024;

    // prefs.json: a few hundred keys of short ints and strings.
    static constexpr std::uint64_t Preferences = 4 * MiB;
    // The remote configuration's values (the template file and the cached copy).
    static constexpr std::uint64_t RemoteValues = 4 * MiB;
    // playerData.json: one short record per saved beat.
    static constexpr std::uint64_t Catalogue = 16 * MiB;
    // A WAV file or raw capture: 120 s of 48 kHz stereo 16-bit is 23,040,000 bytes; the rest is
    // margin for headers and a recording that runs a little over.
    static constexpr std::uint64_t Audio = 32 * MiB;
    // A script of commands (--script).
    static constexpr std::uint64_t Script = 1 * MiB;
    // Any other read that names no kind: still bounded, so nothing reads without a limit.
    static constexpr std::uint64_t Default = 256 * MiB;
};

}  // namespace engine

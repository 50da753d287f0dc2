#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Tests only: a simulated power cut in one folder, beside FileSystem's fault injection. Armed
// with n, the file layer counts the syncs, folder syncs and renames it does in that folder; the
// n-th is not done, and from then on every step on that folder fails with EIO (the machine is
// off; cleanup of temporaries is not done either). Restart() then leaves the folder as a write-
// back cache could have left it after the cut, ends the mode and starts a new "run" of the file
// layer, so the real code can reopen its stores as the next start would.
//
// What survives the cut, per variant, of what was done since the last sync:
// - Kept: everything that was done, as if the cache had been written out in time.
// - Dropped: writes since each file's last sync are lost, and so are creations, renames and
//   removals since the folder's last sync (undone newest first, as a journal replays them).
// - Garbled: writes since each file's last sync hold junk bytes (same length); the folder's
//   changes survive.
// Any thread may do file steps while armed; Arm and Restart belong to the test's thread.
class PowerLoss {
  public:
    enum class Variant { Kept, Dropped, Garbled };

    // Watches `folder` (files directly in it); the n-th sync or rename from now (1 = the first)
    // is where the power goes.
    static void Arm(const std::filesystem::path& folder, std::uint64_t nthEvent);
    // The power went out (the n-th event came).
    [[nodiscard]] static bool HasStruck();
    // Syncs and renames counted since Arm (the one that struck included).
    [[nodiscard]] static std::uint64_t EventCount();
    // Applies the variant to the folder, disarms, and starts a new run of the file layer (its
    // temporaries now look left behind by an earlier run).
    static void Restart(Variant variant);
    // Disarms without touching the folder.
    static void Disarm();

    [[nodiscard]] static const char* Name(Variant variant);

    // Hooks of the file layer (engine/platform only). All are cheap no-ops while disarmed.
    // True when a step on `path` must fail because the power is out.
    [[nodiscard]] static bool IsOut(const std::filesystem::path& path);
    // Counts a sync or rename on `path`; true when it is the one where the power goes (then it
    // must not be done).
    [[nodiscard]] static bool StrikesAt(const std::filesystem::path& path);
    // A file is about to be opened for writing: remembers what it held. Call
    // Opened afterwards when the open succeeded.
    struct OpenNote {
        std::filesystem::path path;
        bool existed = false;
        std::string content;
    };
    [[nodiscard]] static std::optional<OpenNote> BeforeOpenForWrite(
        const std::filesystem::path& path);
    static void Opened(const OpenNote& note);
    static void Synced(const std::filesystem::path& path);
    static void FolderSynced(const std::filesystem::path& folder);
    // Before a rename: what `to` held; after it succeeded: Renamed.
    [[nodiscard]] static std::optional<OpenNote> BeforeReplace(const std::filesystem::path& to);
    static void Renamed(const std::filesystem::path& from, const std::optional<OpenNote>& replaced);
    static void Removed(const std::optional<OpenNote>& removed);
};

}  // namespace engine

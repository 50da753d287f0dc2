/*
 * Tracks what would outlive a power cut in one folder and rewrites the real folder to match.
 * `files` maps each path to its last synced content, and `pending` lists the entry changes since
 * the folder's last sync. The Before hooks take a snapshot ahead of a step; Opened, Renamed and
 * Removed turn a snapshot into records once the step is done. StrikesAt counts events until the
 * chosen one, after which IsOut reports the folder as dead. Restart applies the records and clears
 * them. One mutex guards all of this state.
 */
#include "engine/platform/PowerLoss.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/platform/FileSteps.h"

namespace engine {

namespace {

namespace stdfs = std::filesystem;

// What a file held at its last sync: what a power cut cannot take away.
struct Durable {
    std::string content;
};

// A change of the folder's entries not yet made durable by a folder sync.
struct EntryChange {
    enum class Kind { Create, Rename, Remove };
    Kind kind;
    stdfs::path from;  // Rename only
    stdfs::path path;  // the created, renamed-to or removed name
    // Rename: the file that `path` held before and was replaced; Remove: the removed file.
    std::optional<Durable> old;
    // Rename: what the moved file had as durable under its old name.
    std::optional<Durable> moved;
};

struct State {
    // Atomic so that hooks can return without taking the mutex while disarmed.
    std::atomic<bool> armed{false};
    std::mutex mutex;
    stdfs::path folder;
    std::uint64_t nth = 0;
    std::uint64_t events = 0;
    bool struck = false;
    std::map<stdfs::path, Durable> files;  // every file written or moved since Arm
    std::vector<EntryChange> pending;
};

State& TheState() {
    static State state;
    return state;
}

// Paths are compared by spelling, so they are first made absolute and rid of dots: in /tmp,
// "b/../c" becomes "/tmp/c". Symbolic links are not resolved.
stdfs::path Normal(const stdfs::path& path) {
    return stdfs::absolute(path).lexically_normal();
}

bool Watches(const State& state, const stdfs::path& path) {
    const stdfs::path normal = Normal(path);
    // With the folder /t, both /t and /t/a are watched, but /t/d/a is not.
    return normal == state.folder || normal.parent_path() == state.folder;
}

std::optional<std::string> ReadRaw(const stdfs::path& path) {
    std::error_code error;
    // A missing file and a folder both give nullopt, which differs from the empty string of an
    // empty file.
    if (!stdfs::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteRaw(const stdfs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// What a disk could hold where the cache had bytes it never wrote out: not zeros alone (a
// reader must not take them for padding), and different from what was meant.
std::string Garble(const std::string& durable, const std::string& current) {
    // The prefix shared with the synced content stays, and the rest is scrambled. With "abc"
    // synced and "abX" now, `first` is 2 and X (0x58) becomes 0xFD + 62, cut to one byte: 0x3B. If
    // the file was only shortened, nothing is left to scramble.
    std::size_t first = 0;
    while (first < durable.size() && first < current.size() && durable[first] == current[first]) {
        ++first;
    }
    std::string garbled = current;
    for (std::size_t i = first; i < garbled.size(); ++i) {
        garbled[i] = static_cast<char>((static_cast<unsigned char>(garbled[i]) ^ 0xA5u) +
                                       static_cast<unsigned char>(i * 31u));
    }
    return garbled;
}

void UndoEntryChanges(State& state) {
    std::error_code ignored;
    // Newest first, since later changes build on the names earlier ones left. Say "tmp" was
    // created and then renamed over "data": going back, "data" becomes "tmp" again, the old "data"
    // is written anew, and then "tmp" is removed. The other order would find no "tmp" to remove
    // and leave one behind.
    for (auto change = state.pending.rbegin(); change != state.pending.rend(); ++change) {
        switch (change->kind) {
            case EntryChange::Kind::Create:
                stdfs::remove(change->path, ignored);
                state.files.erase(change->path);
                break;
            case EntryChange::Kind::Rename:
                stdfs::rename(change->path, change->from, ignored);
                state.files.erase(change->path);
                if (change->moved) {
                    // The synced content follows the file back to its old name, where Restart
                    // looks it up next.
                    state.files[change->from] = *change->moved;
                }
                if (change->old) {
                    // The rename back has left this name free, so the replaced file can return
                    // with its synced content.
                    WriteRaw(change->path, change->old->content);
                    state.files[change->path] = *change->old;
                }
                break;
            case EntryChange::Kind::Remove:
                if (change->old) {
                    WriteRaw(change->path, change->old->content);
                    state.files[change->path] = *change->old;
                }
                break;
        }
    }
}

// The caller holds the mutex.
void Clear(State& state) {
    state.armed.store(false);
    state.struck = false;
    state.events = 0;
    state.nth = 0;
    state.files.clear();
    state.pending.clear();
}

}  // namespace

void PowerLoss::Arm(const std::filesystem::path& folder, std::uint64_t nthEvent) {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    Clear(state);
    state.folder = Normal(folder);
    // With 0 the power stays on and events are only counted, as the count is already 1 at the
    // first comparison.
    state.nth = nthEvent;
    state.armed.store(true);
}

bool PowerLoss::HasStruck() {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    return state.struck;
}

std::uint64_t PowerLoss::EventCount() {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    return state.events;
}

void PowerLoss::Restart(Variant variant) {
    State& state = TheState();
    {
        // The lock ends before BeginNewRun: the mutex is not recursive, so a hook reached from
        // that call would block on it.
        std::lock_guard lock(state.mutex);
        if (variant == Variant::Dropped) {
            // Entries come before contents, because undoing them changes which names `files`
            // holds, and the loop below walks those names.
            UndoEntryChanges(state);
        }
        if (variant != Variant::Kept) {
            for (const auto& [path, durable] : state.files) {
                const std::optional<std::string> current = ReadRaw(path);
                // A file that is gone or already equals its synced content needs no rewriting.
                if (!current || *current == durable.content) {
                    continue;
                }
                WriteRaw(path, variant == Variant::Dropped ? durable.content
                                                           : Garble(durable.content, *current));
            }
        }
        Clear(state);
    }
    file_steps::BeginNewRun();
}

void PowerLoss::Disarm() {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    Clear(state);
}

const char* PowerLoss::Name(Variant variant) {
    switch (variant) {
        case Variant::Kept:
            return "kept";
        case Variant::Dropped:
            return "dropped";
        case Variant::Garbled:
            return "garbled";
    }
    return "?";
}

bool PowerLoss::IsOut(const std::filesystem::path& path) {
    State& state = TheState();
    if (!state.armed.load()) {
        return false;
    }
    std::lock_guard lock(state.mutex);
    return state.struck && Watches(state, path);
}

bool PowerLoss::StrikesAt(const std::filesystem::path& path) {
    State& state = TheState();
    if (!state.armed.load()) {
        return false;
    }
    std::lock_guard lock(state.mutex);
    // After the strike nothing more is counted, so EventCount stays at the event that struck;
    // later steps are for IsOut to refuse.
    if (state.struck || !Watches(state, path)) {
        return false;
    }
    // With n = 2 the first call raises the count to 1 and returns false; the second reaches 2,
    // strikes and returns true.
    if (++state.events == state.nth) {
        state.struck = true;
    }
    return state.struck;
}

std::optional<PowerLoss::OpenNote> PowerLoss::BeforeOpenForWrite(
    const std::filesystem::path& path) {
    State& state = TheState();
    if (!state.armed.load()) {
        return std::nullopt;
    }
    {
        // Held only for the check, so the file is read without blocking other hooks.
        std::lock_guard lock(state.mutex);
        if (!Watches(state, path)) {
            return std::nullopt;
        }
    }
    OpenNote note{.path = Normal(path)};
    // Must happen before the open, since opening with truncation would lose the old content. When
    // there is no regular file, `existed` stays false.
    if (std::optional<std::string> content = ReadRaw(path)) {
        note.existed = true;
        note.content = std::move(*content);
    }
    return note;
}

void PowerLoss::Opened(const OpenNote& note) {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    if (!state.armed.load()) {
        return;
    }
    if (!note.existed) {
        // A new file has nothing synced yet, so Dropped leaves it empty if its folder was synced
        // but the file itself was not.
        state.files[note.path] = Durable{};
        state.pending.push_back({.kind = EntryChange::Kind::Create, .path = note.path});
    } else if (!state.files.contains(note.path)) {
        // Written before the mode was armed, so taken as durable.
        state.files[note.path] = Durable{note.content};
    }
}

void PowerLoss::Synced(const std::filesystem::path& path) {
    State& state = TheState();
    if (!state.armed.load()) {
        return;
    }
    const stdfs::path normal = Normal(path);
    std::optional<std::string> content = ReadRaw(normal);
    std::lock_guard lock(state.mutex);
    if (content && Watches(state, normal)) {
        // The whole file as it is now becomes the content that later losses fall back to.
        state.files[normal] = Durable{std::move(*content)};
    }
}

void PowerLoss::FolderSynced(const std::filesystem::path& folder) {
    State& state = TheState();
    if (!state.armed.load()) {
        return;
    }
    std::lock_guard lock(state.mutex);
    if (Normal(folder) == state.folder) {
        // Only the entries have become durable. `files` is left alone, because a folder sync does
        // not write out file contents.
        state.pending.clear();
    }
}

std::optional<PowerLoss::OpenNote> PowerLoss::BeforeReplace(const std::filesystem::path& to) {
    return BeforeOpenForWrite(to);
}

void PowerLoss::Renamed(const std::filesystem::path& from,
                        const std::optional<OpenNote>& replaced) {
    State& state = TheState();
    // An empty `replaced` means the snapshot was taken while disarmed or outside the watched
    // folder, so there is nothing to record.
    if (!replaced || !state.armed.load()) {
        return;
    }
    const stdfs::path source = Normal(from);
    std::lock_guard lock(state.mutex);
    EntryChange change{.kind = EntryChange::Kind::Rename, .from = source, .path = replaced->path};
    if (replaced->existed) {
        const auto known = state.files.find(replaced->path);
        // The synced record wins over the snapshot, which may include writes that were never
        // synced. Without a record the file was not touched since Arm, and the snapshot counts as
        // durable.
        change.old = known != state.files.end() ? known->second : Durable{replaced->content};
    }
    if (const auto moved = state.files.find(source); moved != state.files.end()) {
        // The record moves with the file: renaming does not sync, so unsynced writes can still be
        // lost under the new name.
        change.moved = moved->second;
        state.files.erase(moved);
    } else if (std::optional<std::string> content = ReadRaw(replaced->path)) {
        // No record means not written since Arm, so its content counts as durable. It is read
        // under the new name because the rename is already done.
        change.moved = Durable{std::move(*content)};
    }
    if (change.moved) {
        state.files[replaced->path] = *change.moved;
    }
    state.pending.push_back(std::move(change));
}

void PowerLoss::Removed(const std::optional<OpenNote>& removed) {
    State& state = TheState();
    // Removing a file that did not exist changes no entry, so undoing has nothing to bring back.
    if (!removed || !removed->existed || !state.armed.load()) {
        return;
    }
    std::lock_guard lock(state.mutex);
    EntryChange change{.kind = EntryChange::Kind::Remove, .path = removed->path};
    const auto known = state.files.find(removed->path);
    // As for a rename, synced content is preferred to the snapshot; it is what comes back if the
    // removal is undone.
    change.old = known != state.files.end() ? known->second : Durable{removed->content};
    if (known != state.files.end()) {
        state.files.erase(known);
    }
    state.pending.push_back(std::move(change));
}

}  // namespace engine

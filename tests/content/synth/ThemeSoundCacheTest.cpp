/*
 * Stores a small hand-made sound bank on disk and reads it back, checking both the returned bank
 * and the Lookup verdict. An entry's path comes from mode and theme name alone, while the key is
 * compared on loading, so a changed key finds the old entry and reports it as Stale, not Missing.
 * Each test that touches the disk works in its own TempDir, and some edit the entry's bytes or
 * plant files between Store and Load.
 */
#include "content/synth/ThemeSoundCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"

namespace content::synth {
namespace {

using Lookup = ThemeSoundCache::Lookup;
namespace fs = std::filesystem;

// A small bank whose samples encode where they sit (sound, clip, position), so a clip read
// into the wrong buffer or shifted by a byte shows; one special loop and one half clip.
ThemeSoundBank SmallBank() {
    ThemeSoundBank bank;
    bank.themeName = "Tiny";
    bank.mode = ThemeMode::Dj;
    bank.index = 3;
    bank.bpm = 97.5;
    bank.bars = 2;
    bank.loopFrames = 300;
    bank.loopSeconds = 300.0 / 48000.0;
    bank.stageGain = 0.8125f;
    for (int s = 0; s < 3; ++s) {
        SynthSound& sound = bank.sounds.emplace_back();
        sound.id = s;
        sound.name = "Sound " + std::to_string(s);
        sound.family = static_cast<Family>(s);
        sound.periodSeconds = s == 1 ? 0.125 : 0.0;
        sound.halfClip = s == 2;
        // Sound s gets s + 1 clips, so the counts 1, 2 and 3 differ and a reader that assumes a
        // fixed number fails.
        for (int c = 0; c < s + 1; ++c) {
            SynthClip& clip = sound.clips.emplace_back();
            // Two values per frame: clip 0 holds 600 samples and clip 2, with 334 frames, holds
            // 668. Lengths therefore can't be derived from loopFrames.
            clip.samples.resize(static_cast<std::size_t>(2 * (300 + 17 * c)));
            for (std::size_t i = 0; i < clip.samples.size(); ++i) {
                // Sound 2, clip 1 starts at 2100 and rises by 1/4096 per sample. The longest clip
                // adds less than 1, so the ranges of two clips never overlap, and at this size a
                // float still holds each step exactly, so neighbouring samples differ.
                clip.samples[i] =
                    static_cast<float>(s * 1000 + c * 100) + static_cast<float>(i) / 4096.0f;
            }
        }
    }
    return bank;
}

// Floating-point fields are compared exactly, without tolerance, because a stored bank must come
// back with the same values.
void ExpectSameBank(const ThemeSoundBank& got, const ThemeSoundBank& want) {
    EXPECT_EQ(got.themeName, want.themeName);
    EXPECT_EQ(got.mode, want.mode);
    EXPECT_EQ(got.index, want.index);
    EXPECT_EQ(got.bpm, want.bpm);
    EXPECT_EQ(got.bars, want.bars);
    EXPECT_EQ(got.loopFrames, want.loopFrames);
    EXPECT_EQ(got.loopSeconds, want.loopSeconds);
    EXPECT_EQ(got.stageGain, want.stageGain);
    // Stops before the loop could index past a shorter list. ASSERT leaves only this helper, so
    // the calling test carries on.
    ASSERT_EQ(got.sounds.size(), want.sounds.size());
    for (std::size_t s = 0; s < want.sounds.size(); ++s) {
        const SynthSound& a = got.sounds[s];
        const SynthSound& b = want.sounds[s];
        SCOPED_TRACE(b.name);
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.family, b.family);
        EXPECT_EQ(a.periodSeconds, b.periodSeconds);
        EXPECT_EQ(a.halfClip, b.halfClip);
        ASSERT_EQ(a.clips.size(), b.clips.size());
        for (std::size_t c = 0; c < b.clips.size(); ++c) {
            EXPECT_EQ(a.clips[c].channels, b.clips[c].channels);
            EXPECT_EQ(a.clips[c].sampleRate, b.clips[c].sampleRate);
            // Vector equality covers length and values; comparing inside EXPECT_TRUE keeps the
            // samples out of the failure message.
            EXPECT_TRUE(a.clips[c].samples == b.clips[c].samples) << "clip " << c;
        }
    }
}

// Binary mode keeps the bytes untranslated, so the offsets used by the damage cases hold. A file
// that can't be opened gives an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the next Load.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::size_t FilesIn(const fs::path& folder) {
    // Counts hidden names and subfolders too, so a leftover temporary shows up. It does not
    // descend into subfolders.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

constexpr std::uint64_t Key = 0x1234'5678'9abc'def0ULL;

TEST(ThemeSoundCache, AStoredBankLoadsBackBitForBit) {
    kivo::test::TempDir dir;
    // Neither folder exists yet: the first Load must report Missing, and Store must create both
    // levels.
    const ThemeSoundCache cache(dir.Path() / "nested" / "cache");
    const ThemeSoundBank bank = SmallBank();
    EXPECT_EQ(cache.Load(bank.mode, bank.themeName, Key).lookup, Lookup::Missing);

    ASSERT_TRUE(cache.Store(bank, Key));
    ThemeSoundCache::Loaded loaded = cache.Load(bank.mode, bank.themeName, Key);
    ASSERT_EQ(loaded.lookup, Lookup::Hit) << loaded.reason;
    ASSERT_TRUE(loaded.bank);
    ExpectSameBank(*loaded.bank, bank);
    // The entry and nothing else: no temporary left behind.
    EXPECT_EQ(FilesIn(cache.Folder()), 1u);
    EXPECT_TRUE(fs::exists(cache.EntryPath(bank.mode, bank.themeName)));
}

TEST(ThemeSoundCache, KeysTellThemeFilesModesAndIndexesApart) {
    // Each comparison below changes one input and keeps the other two, so a key that ignores any
    // of them fails.
    const std::uint64_t key = ThemeSoundCache::KeyOf(ThemeMode::Normal, 3, R"({"bpm": 90})");
    EXPECT_EQ(key, ThemeSoundCache::KeyOf(ThemeMode::Normal, 3, R"({"bpm": 90})"));
    EXPECT_NE(key, ThemeSoundCache::KeyOf(ThemeMode::Normal, 3, R"({"bpm": 91})"));
    EXPECT_NE(key, ThemeSoundCache::KeyOf(ThemeMode::Dj, 3, R"({"bpm": 90})"));
    EXPECT_NE(key, ThemeSoundCache::KeyOf(ThemeMode::Normal, 2, R"({"bpm": 90})"));
}

// Every way an entry can go bad is refused, and the next store leaves a good entry.
TEST(ThemeSoundCache, DamagedTruncatedOrStaleEntriesAreRefusedAndReplaced) {
    struct Case {
        const char* name;
        std::function<void(std::string&)> spoil;
        std::uint64_t loadKey;
        Lookup expected;
    };
    // Stale means an entry of another format or key, Damaged one whose contents don't hold
    // together. The fixed offsets (8, 33, 44 and the distance from "Sound 2") follow the entry's
    // byte layout and must move with it, or a case spoils something other than its name says.
    const Case cases[] = {
        {"a sample byte flipped", [](std::string& b) { b[b.size() - 5] ^= 0x10; }, Key,
         Lookup::Damaged},
        {"a name byte flipped", [](std::string& b) { b[44] ^= 0x01; }, Key, Lookup::Damaged},
        {"the checksum flipped", [](std::string& b) { b[33] ^= 0x80; }, Key, Lookup::Damaged},
        {"cut mid-samples", [](std::string& b) { b.resize(b.size() / 2); }, Key, Lookup::Damaged},
        {"cut mid-header", [](std::string& b) { b.resize(20); }, Key, Lookup::Damaged},
        {"empty", [](std::string& b) { b.clear(); }, Key, Lookup::Damaged},
        {"a byte too many", [](std::string& b) { b.push_back('x'); }, Key, Lookup::Damaged},
        {"not an entry", [](std::string& b) { b.assign(4000, 'z'); }, Key, Lookup::Damaged},
        {"a size in the description changed",
         [](std::string& b) { b[b.find("Sound 2") + 32] ^= 2; }, Key, Lookup::Damaged},
        {"another format", [](std::string& b) { b[8] = 99; }, Key, Lookup::Stale},
        {"another key (theme data or synthesis)", [](std::string&) {}, Key + 1, Lookup::Stale},
    };
    const ThemeSoundBank bank = SmallBank();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kivo::test::TempDir dir;
        const ThemeSoundCache cache(dir.Path());
        ASSERT_TRUE(cache.Store(bank, Key));
        const fs::path entry = cache.EntryPath(bank.mode, bank.themeName);
        std::string bytes = ReadFile(entry);
        c.spoil(bytes);
        WriteFile(entry, bytes);

        const ThemeSoundCache::Loaded refused = cache.Load(bank.mode, bank.themeName, c.loadKey);
        EXPECT_EQ(refused.lookup, c.expected) << refused.reason;
        EXPECT_FALSE(refused.bank);
        EXPECT_FALSE(refused.reason.empty());

        // Stores over the refused entry under the key just asked for. In most cases that is the
        // key already used, so Store must not skip writing because an entry exists.
        ASSERT_TRUE(cache.Store(bank, c.loadKey));
        ThemeSoundCache::Loaded again = cache.Load(bank.mode, bank.themeName, c.loadKey);
        ASSERT_EQ(again.lookup, Lookup::Hit) << again.reason;
        ExpectSameBank(*again.bank, bank);
    }
}

// Two runs building the same theme at once: each writes its own temporary and renames it, so
// whoever renames last wins and a reader in between sees one whole entry or the other.
TEST(ThemeSoundCache, ConcurrentStoresOfOneEntryLeaveAGoodEntry) {
    kivo::test::TempDir dir;
    const ThemeSoundBank bank = SmallBank();
    constexpr int Writers = 4;
    std::vector<std::thread> threads;
    // One slot per thread, so the counters need no lock; they are read only after the joins.
    std::vector<int> stored(Writers, 0);
    std::vector<int> badReads(Writers, 0);
    for (int t = 0; t < Writers; ++t) {
        threads.emplace_back([&, t] {
            // Each thread has its own cache object on the shared folder, as separate runs would.
            // They share one process, though, so temporaries need names that differ between
            // threads too.
            const ThemeSoundCache cache(dir.Path());
            for (int round = 0; round < 20; ++round) {
                stored[t] += cache.Store(bank, Key) ? 1 : 0;
                // This thread's store has finished, so an entry must exist. Whichever writer it
                // came from, bank and key are the same, and anything but a Hit counts as a bad
                // read.
                const Lookup lookup = cache.Load(bank.mode, bank.themeName, Key).lookup;
                badReads[t] += lookup == Lookup::Hit ? 0 : 1;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < Writers; ++t) {
        EXPECT_EQ(stored[t], 20);
        EXPECT_EQ(badReads[t], 0);
    }
    const ThemeSoundCache cache(dir.Path());
    ThemeSoundCache::Loaded loaded = cache.Load(bank.mode, bank.themeName, Key);
    ASSERT_EQ(loaded.lookup, Lookup::Hit);
    ExpectSameBank(*loaded.bank, bank);
    // After 80 stores a single file remains, so no writer left a temporary.
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

// A run killed mid-write leaves its temporary; the next store sweeps it once it is clearly
// nobody's (an hour old), and never one that another run may be writing right now.
TEST(ThemeSoundCache, AStoreSweepsOldTemporariesOfItsEntryOnly) {
    kivo::test::TempDir dir;
    const ThemeSoundCache cache(dir.Path());
    const ThemeSoundBank bank = SmallBank();
    // Taken from EntryPath so that the planted names follow the real entry's name; the other
    // theme's temporary below is spelled out by hand.
    const std::string name = cache.EntryPath(bank.mode, bank.themeName).filename().string();
    const fs::path old = dir.Path() / ("." + name + ".tmp-11-22-1");
    const fs::path fresh = dir.Path() / ("." + name + ".tmp-33-44-1");
    const fs::path otherEntry = dir.Path() / ".dj-Other.sounds.tmp-11-22-2";
    for (const fs::path& path : {old, fresh, otherEntry}) {
        WriteFile(path, "half an entry");
    }
    // Set after the files are written, since writing renews their time. Only the fresh file stays
    // under the hour; the other entry's temporary is just as old as the swept one and must survive
    // because of its name.
    const auto twoHoursAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
    fs::last_write_time(old, twoHoursAgo);
    fs::last_write_time(otherEntry, twoHoursAgo);

    ASSERT_TRUE(cache.Store(bank, Key));
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(otherEntry));
    EXPECT_EQ(cache.Load(bank.mode, bank.themeName, Key).lookup, Lookup::Hit);
}

TEST(ThemeSoundCache, AFolderThatCannotBeMadeFailsTheStoreAndLeavesNothing) {
    kivo::test::TempDir dir;
    // A regular file in the path stops the folder from being created whatever the user's
    // permissions, which a read-only folder would not guarantee.
    WriteFile(dir.Path() / "taken", "a file where the folder should be");
    const ThemeSoundCache cache(dir.Path() / "taken" / "cache");
    const ThemeSoundBank bank = SmallBank();
    const engine::FileStatus stored = cache.Store(bank, Key);
    EXPECT_FALSE(stored);
    EXPECT_EQ(cache.Load(bank.mode, bank.themeName, Key).lookup, Lookup::Missing);
    // The one file left is "taken" itself.
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

}  // namespace
}  // namespace content::synth

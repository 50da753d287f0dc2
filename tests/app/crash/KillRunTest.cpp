/*
 * Starts the driver again and again on one data folder, kills it at a random moment and checks
 * what the kill left on disk. RunAndKill returns the driver's output, from which the test collects
 * the ids it announced; the test then takes the folder lock, runs the next start's cleanup and
 * compares the beats found with those ids. Folder and id set carry over from one kill to the next,
 * so a new run works on what the earlier ones left behind.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "engine/platform/DataFolder.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/recording/BeatIds.h"
#include "tests/game/recording/BeatFolderCheck.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// KIVO_KILL_RUNS sets the number of kills (a longer soak); KIVO_KILL_SEED replays a failed run.
std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
    // An unset or empty variable gives the fallback; strtoull reads a text without leading digits
    // as 0.
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

// One run of the driver, killed with SIGKILL `delay` after it printed "started" (or after it
// was spawned, when `fromSpawn`: its start-up cleanup is fair game too). Returns its output.
std::string RunAndKill(const std::filesystem::path& folder, std::uint64_t seed,
                       std::chrono::microseconds delay, bool fromSpawn) {
    int out[2];
    // O_CLOEXEC keeps the driver from inheriting both pipe ends as they are; the copy that adddup2
    // puts on its stdout loses the flag and stays open. Once the parent has closed its own write
    // end, the driver's death is what ends the stream.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // Its log lines would bury the test's own report.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string folderText = folder.string();
    const std::string seedText = std::to_string(seed);
    // argv points into folderText and seedText, so both must live until posix_spawn returns.
    char* argv[] = {const_cast<char*>(KIVO_KILL_RUN_DRIVER), const_cast<char*>(folderText.c_str()),
                    const_cast<char*>(seedText.c_str()), nullptr};
    pid_t child = 0;
    // posix_spawn returns the error number itself, so the result is kept for the message.
    const int spawned = ::posix_spawn(&child, KIVO_KILL_RUN_DRIVER, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        ADD_FAILURE() << "the driver did not start: " << spawned;
        return {};
    }
    std::string output;
    // Appends what the pipe has to output and returns false on a timeout, an error or the end of
    // the stream.
    auto readSome = [&](int timeoutMs) {
        pollfd wait{out[0], POLLIN, 0};
        if (::poll(&wait, 1, timeoutMs) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        output.append(buffer, static_cast<std::size_t>(got));
        return true;
    };
    if (!fromSpawn) {
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (output.find("started\n") == std::string::npos &&
               std::chrono::steady_clock::now() < until && readSome(100)) {
        }
    }
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The driver is dead here, so what it managed to print is already in the pipe. Draining it
    // matters: a "reserved" line missed now would make a valid beat look like one with an unknown
    // id.
    while (readSome(0)) {
    }
    ::close(out[0]);
    // A normal exit means the driver gave up before the kill: 3 or 4 when it could not reserve an
    // id, 5 when it did not get the lock.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the driver ended by itself (status " << status << "): " << output;
    return output;
}

TEST(KillRunTest, KillsDuringRecordSaveAndDeleteLeaveEveryBeatListedWithItsWavAndNoIdReused) {
    const std::uint64_t kills = FromEnvironment("KIVO_KILL_RUNS", 200);
    const std::uint64_t seed = FromEnvironment("KIVO_KILL_SEED", std::random_device{}());
    // The seed fixes the delays and the driver seeds, while the exact instruction a kill hits
    // still depends on the machine.
    SCOPED_TRACE("replay with KIVO_KILL_SEED=" + std::to_string(seed));
    std::mt19937_64 random(seed);
    kivo::test::TempDir dir;
    const std::filesystem::path& folder = dir.Path();

    std::set<int> handedOut;
    std::size_t savedAtSomeKill = 0;
    for (std::uint64_t kill = 1; kill <= kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // About one run in eight is timed from the spawn, with under 30 ms of delay, to hit the
        // start-up cleanup; the others get up to 120 ms after it.
        const bool fromSpawn = random() % 8 == 0;
        // A save takes a few tens of milliseconds of syncs: the kills land all over it.
        const auto delay = std::chrono::microseconds(random() % (fromSpawn ? 30000 : 120000));
        const std::string output = RunAndKill(folder, random(), delay, fromSpawn);
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("reserved ")) {
                const int id = std::stoi(line.substr(9));
                // insert reports false in second when the id is already in the set, which means an
                // earlier run announced it.
                EXPECT_TRUE(handedOut.insert(id).second) << "id " << id << " was handed out again";
            }
        }

        // The next start, with the game's own cleanup.
        auto lock = engine::DataFolderLock::Acquire(folder);
        // A killed driver must not leave the folder locked for the next start.
        ASSERT_TRUE(lock) << lock.Error().Message();
        kivo::test::NextStart(folder);
        const kivo::test::BeatFolder beats = kivo::test::ReadBeatFolder(folder);
        ASSERT_TRUE(beats.problems.empty()) << beats.Problems() << "driver said:\n" << output;
        // The driver prints an id before it writes that beat's wav, so even a kill between the two
        // steps leaves no wav with an unannounced id.
        for (const auto& [id, bytes] : beats.wavs) {
            EXPECT_TRUE(handedOut.contains(id)) << "beat " << id << " has an id never handed out";
        }
        savedAtSomeKill += beats.records.empty() ? 0 : 1;
        engine::DataFolder::Set(folder);
        engine::PlayerPrefs::Discard();
        const std::optional<int> next = BeatIds::Next(folder);
        ASSERT_TRUE(next);
        // The set is ordered, so rbegin is the highest id so far. After 1, 2 and 5 the next must
        // be above 5, even if beat 5 was deleted or never finished.
        EXPECT_TRUE(handedOut.empty() || *next > *handedOut.rbegin()) << "next id " << *next;
        engine::PlayerPrefs::Discard();
        engine::Debug::CloseLogFile();
    }
    engine::DataFolder::Reset();
    // The runs did reach the saves, so the checks above saw beats and not only empty folders.
    EXPECT_FALSE(handedOut.empty());
    EXPECT_GT(savedAtSomeKill, 0u);
    std::printf("%zu ids handed out over %llu kills\n", handedOut.size(),
                static_cast<unsigned long long>(kills));
}

}  // namespace

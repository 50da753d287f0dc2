/*
 * Checks that log lines reach the captures that are alive and the log file while it is open. A
 * LogCapture records from its creation until it is destroyed, and several can listen at once.
 * Lines may come from many threads. The file tests open, write and close a real file, and show
 * that logging goes on when the file cannot be opened.
 */
#include "engine/platform/Debug.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace engine {
namespace {

TEST(Debug, CaptureRecordsLevelAndTextOnlyWhileAlive) {
    Debug::Log("before");
    LogCapture outer;
    {
        LogCapture inner;
        Debug::Log("plain");
        Debug::LogWarning("careful");
        Debug::LogError("broken");
        Debug::LogException(std::runtime_error("thrown"));
        const std::vector<LogLine> lines = inner.Lines();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].level, LogLevel::Log);
        EXPECT_EQ(lines[1].level, LogLevel::Warning);
        EXPECT_EQ(lines[2].level, LogLevel::Error);
        EXPECT_EQ(lines[3].level, LogLevel::Exception);
        EXPECT_EQ(lines[3].text, "thrown");
        // Contains matches part of a line, here the middle of "broken", but only on lines of the
        // given level.
        EXPECT_TRUE(inner.Contains(LogLevel::Error, "rok"));
        EXPECT_FALSE(inner.Contains(LogLevel::Log, "broken"));
        // Warning, error and exception count; the plain line is below the limit.
        EXPECT_EQ(inner.CountAtLeast(LogLevel::Warning), 3u);
    }
    Debug::Log("after");
    EXPECT_FALSE(outer.Contains("before"));
    EXPECT_TRUE(outer.Contains("after"));
    // The outer capture also saw the four lines logged while the inner one was alive, and "after"
    // makes five.
    EXPECT_EQ(outer.Lines().size(), 5u);
}

TEST(Debug, LinesFromManyThreadsAreAllCaptured) {
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i) {
                Debug::Log("worker line");
            }
        });
    }
    // All threads have to end before the count, or lines still being logged would be missed. The
    // total is 4 threads times 100 lines, so 400.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(capture.Count(LogLevel::Log, "worker line"), 400u);
}

TEST(Debug, LogFileReceivesLinesAndCanBeClosed) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kivo_debug_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / "kivobeats.log";
    ASSERT_TRUE(Debug::OpenLogFile(path));
    EXPECT_EQ(Debug::LogFilePath(), path);
    Debug::LogError("goes to the file");
    // Closed before the file is read, so the line has reached it, and so the next line has no file
    // to go to.
    Debug::CloseLogFile();
    Debug::LogError("not in the file");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("goes to the file"), std::string::npos);
    EXPECT_EQ(text.str().find("not in the file"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(Debug, UnopenableLogFileIsReportedAndLoggingGoesOn) {
    // A folder that is really a file cannot hold the log, even for root.
    const std::filesystem::path blocker =
        std::filesystem::temp_directory_path() / ("kivo_debug_block_" + std::to_string(::getpid()));
    std::ofstream(blocker) << "x";
    LogCapture capture;
    EXPECT_FALSE(Debug::OpenLogFile(blocker / "kivobeats.log"));
    std::filesystem::remove(blocker);
    // The failed open is itself logged, as a single warning.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
    Debug::Log("still logging");
    EXPECT_TRUE(capture.Contains("still logging"));
}

}  // namespace
}  // namespace engine

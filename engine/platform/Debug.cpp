/*
 * Sends each log line to the live captures and then to one spdlog logger. That logger writes to a
 * single distributing sink, and standard error and the log file are added to or removed from that
 * sink while the logger stays the same. All of this sits in one shared state behind a mutex,
 * created on first use. Captures register themselves there on construction and leave on
 * destruction, and each guards its own lines with a second mutex, taken after the shared one when
 * a line arrives.
 */
#include "engine/platform/Debug.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace engine {

namespace {

// The mutex is not recursive, so code holding it must not log: Debug::Write would try to take it
// again and deadlock.
struct LogState {
    std::mutex mutex;  // guards everything below
    std::shared_ptr<spdlog::sinks::dist_sink_mt> sinks;
    std::shared_ptr<spdlog::sinks::sink> standardError;
    std::shared_ptr<spdlog::sinks::sink> file;
    std::filesystem::path filePath;
    std::shared_ptr<spdlog::logger> logger;
    std::vector<LogCapture*> captures;

    LogState() {
        sinks = std::make_shared<spdlog::sinks::dist_sink_mt>();
        standardError = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        sinks->add_sink(standardError);
        // Not registered with spdlog's global registry, so nothing else can replace it.
        logger = std::make_shared<spdlog::logger>("kivobeats", sinks);
        logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        // Lets every level through the logger; the lowest one used here is info.
        logger->set_level(spdlog::level::trace);
        // Warnings and errors reach the file at once, so a crash right after still shows them.
        logger->flush_on(spdlog::level::warn);
    }
};

LogState& State() {
    // Never destroyed, so logging from other statics' destructors at exit stays safe; the
    // file still gets everything through the flush at exit.
    static LogState* state = [] {
        auto* created = new LogState();
        // Only registered here. It runs at exit, when the initialisation is long finished and
        // State() returns the complete object.
        std::atexit([] { State().logger->flush(); });
        return created;
    }();
    return *state;
}

// Log is the one level that maps below warn, so the other three trigger the immediate flush set in
// LogState. A value outside the enum counts as an error.
spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Log:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
        case LogLevel::Exception:
            return spdlog::level::critical;
    }
    return spdlog::level::err;
}

// Plain, case-sensitive substring search; an empty text matches every line.
bool HasText(const LogLine& line, std::string_view text) {
    return line.text.find(text) != std::string::npos;
}

}  // namespace

std::string_view ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Log:
            return "log";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "unknown";
}

void Debug::Log(std::string_view text) {
    Write(LogLevel::Log, text);
}
void Debug::LogWarning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Debug::LogError(std::string_view text) {
    Write(LogLevel::Error, text);
}
void Debug::LogException(const std::exception& exception) {
    Write(LogLevel::Exception, exception.what());
}

// Captures are served under the shared lock, so one cannot be destroyed halfway through receiving
// a line. The text is passed as an argument to "{}" and not as the format itself, so braces in a
// message are printed as they are.
void Debug::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    std::shared_ptr<spdlog::logger> logger;
    {
        std::lock_guard lock(state.mutex);
        for (LogCapture* capture : state.captures) {
            capture->Add(level, text);
        }
        logger = state.logger;
    }
    // spdlog's sinks lock themselves; logging outside our lock keeps captures cheap.
    logger->log(ToSpd(level), "{}", text);
}

bool Debug::OpenLogFile(const std::filesystem::path& path) {
    LogState& state = State();
    std::shared_ptr<spdlog::sinks::sink> file;
    try {
        // The false means append: lines from earlier runs stay. The file is opened before the old
        // one is touched, so a failure leaves the current log file in use.
        file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string(), false);
    } catch (const std::exception& exception) {
        // Logged while the state mutex is free, since LogWarning takes it.
        LogWarning("Cannot open the log file " + path.string() + ": " + exception.what());
        return false;
    }
    {
        std::lock_guard lock(state.mutex);
        // The old sink goes before the new one is added, so a line is not written to both files.
        if (state.file) {
            state.sinks->remove_sink(state.file);
        }
        state.file = file;
        state.filePath = path;
        state.sinks->add_sink(file);
    }
    return true;
}

void Debug::CloseLogFile() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file) {
        // Flushed while the sink is still at hand, so buffered lines below warning level reach the
        // file. Without an open file the whole call does nothing.
        state.file->flush();
        state.sinks->remove_sink(state.file);
        state.file.reset();
        state.filePath.clear();
    }
}

std::filesystem::path Debug::LogFilePath() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // A copy made under the lock; empty when no log file is open.
    return state.filePath;
}

void Debug::SetStandardErrorEnabled(bool enabled) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Removed even when enabling, so that two calls with true do not add the sink twice and print
    // each line double. The state keeps its own pointer, so the sink survives being switched off.
    state.sinks->remove_sink(state.standardError);
    if (enabled) {
        state.sinks->add_sink(state.standardError);
    }
}

LogCapture::LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // The state keeps this object's address, which is why a capture cannot be copied.
    state.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase(state.captures, this);
}

void LogCapture::Add(LogLevel level, std::string_view text) {
    std::lock_guard lock(_mutex);
    _lines.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(_mutex);
    // Returns a copy, so the caller can walk it while other threads go on logging.
    return _lines;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const LogLine& line) { return HasText(line, text); });
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    // Takes no lock here: Count locks _mutex, and locking it twice on one thread would deadlock.
    return Count(level, text) > 0;
}

std::size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(_mutex);
    return static_cast<std::size_t>(std::count_if(
        _lines.begin(), _lines.end(), [&](const LogLine& line) { return line.level == level; }));
}

std::size_t LogCapture::Count(LogLevel level, std::string_view text) const {
    std::lock_guard lock(_mutex);
    return static_cast<std::size_t>(std::count_if(
        _lines.begin(), _lines.end(),
        [&](const LogLine& line) { return line.level == level && HasText(line, text); }));
}

std::size_t LogCapture::CountAtLeast(LogLevel level) const {
    std::lock_guard lock(_mutex);
    // Relies on LogLevel being declared from mildest to worst. With one Log, one Warning and one
    // Error line, asking for Warning gives 2.
    return static_cast<std::size_t>(std::count_if(
        _lines.begin(), _lines.end(), [&](const LogLine& line) { return line.level >= level; }));
}

// Forgets the lines so far; the capture stays registered and collects later ones.
void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

}  // namespace engine

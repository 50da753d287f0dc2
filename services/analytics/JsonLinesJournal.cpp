/*
 * Collects JSON records as finished text lines, appends them to a file in batches, and reads such
 * files back. Add ties a batch to a path with its first record. Flush, FlushIfDue and immediate
 * mode all end in FlushLocked, which expects _mutex to be held and joins the batch into a single
 * append. The lines leave memory after that append succeeds, so a failure leaves them for a later
 * call.
 */
#include "services/analytics/JsonLinesJournal.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"

namespace services {

namespace {

// Journals are for watching, so the end check reads at most this much; a bigger file just
// gets a newline first (a blank line, which readers skip).
constexpr std::uint64_t EndCheckLimit = 64 * engine::FileLimits::MiB;

// True when the file exists, is not empty and its last byte is not a newline.
bool EndsTorn(const std::filesystem::path& path) {
    auto size = engine::FileSystem::Size(path);
    // With no size to be had, as for a missing file, or with nothing in it, there is no line to
    // end.
    if (!size || size.Value() == 0) {
        return false;
    }
    if (size.Value() > EndCheckLimit) {
        return true;
    }
    auto text = engine::FileSystem::ReadAll(path, EndCheckLimit);
    // A file that cannot be read counts as torn: a needless newline costs a blank line, while a
    // missing one would join two records.
    return !text || (!text.Value().empty() && text.Value().back() != '\n');
}

}  // namespace

JsonLinesJournal::JsonLinesJournal(std::string fileName, double flushInterval)
    : _fileName(std::move(fileName)), _flushInterval(flushInterval) {}

void JsonLinesJournal::Add(const nlohmann::ordered_json& record) {
    // Invalid UTF-8 in a text is replaced rather than losing the whole record.
    std::string line =
        record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    std::lock_guard lock(_mutex);
    const std::uint64_t generation = engine::DataFolder::Generation();
    // If the batch began in generation 3 and this record comes in generation 4, the waiting lines
    // go to the old path first.
    if (!_pending.empty() && generation != _pendingGeneration) {
        FlushLocked();
        // What the old folder would not take is not carried into the new one.
        _pending.clear();
    }
    // The path is fixed once per batch, so a later flush does not depend on which folder is
    // current by then.
    if (_pending.empty()) {
        _pendingGeneration = generation;
        _pendingPath = engine::DataFolder::File(_fileName);
    }
    // Makes room before adding, so the list never grows past the limit: with 10000 waiting, the
    // next record pushes out the oldest.
    if (_pending.size() >= MaxPending) {
        _pending.erase(_pending.begin());
        ++_dropped;
    }
    _pending.push_back(std::move(line));
    if (_immediate) {
        FlushLocked();
    }
}

bool JsonLinesJournal::Flush() {
    std::lock_guard lock(_mutex);
    return FlushLocked();
}

bool JsonLinesJournal::FlushLocked() {
    // Comes before the empty check and resets the count whatever the append does, so each loss is
    // reported once.
    if (_dropped > 0) {
        engine::Debug::LogWarning(std::to_string(_dropped) + " records for " + _fileName +
                                  " were dropped: too many waited for a disk that would not "
                                  "take them");
        _dropped = 0;
    }
    if (_pending.empty()) {
        return true;
    }
    std::string bytes;
    // The end of a file is inspected until one append to its path succeeds. After that the file
    // ends with a newline written here, and reading it again for every batch would be wasted work.
    const bool checked =
        std::find(_checked.begin(), _checked.end(), _pendingPath) != _checked.end();
    if (!checked && EndsTorn(_pendingPath)) {
        bytes = "\n";
    }
    for (const std::string& line : _pending) {
        bytes += line;
    }
    const engine::FileStatus appended = engine::FileSystem::Append(_pendingPath, bytes);
    if (!appended) {
        // Part of the batch may have landed: check the end again before the next try.
        std::erase(_checked, _pendingPath);
        engine::Debug::LogWarning(std::to_string(_pending.size()) +
                                  " records were not written to " + _fileName +
                                  " (kept for the next try): " + appended.Error().Message());
        return false;
    }
    // Remembered only after a successful append, so a failed first try is followed by another
    // check.
    if (!checked) {
        _checked.push_back(_pendingPath);
    }
    _pending.clear();
    return true;
}

void JsonLinesJournal::FlushIfDue(double realNow) {
    std::lock_guard lock(_mutex);
    // A negative value means no call has come yet. With an interval of 5, a first call at 100.0
    // starts the clock, 104.9 does nothing and 105.0 flushes.
    if (_lastFlush < 0.0) {
        _lastFlush = realNow;
        return;
    }
    if (realNow - _lastFlush < _flushInterval) {
        return;
    }
    // Set before the flush and regardless of its result, so a failing disk is tried once per
    // interval and not on every call.
    _lastFlush = realNow;
    FlushLocked();
}

void JsonLinesJournal::SetImmediate(bool immediate) {
    std::lock_guard lock(_mutex);
    _immediate = immediate;
    // Lines already waiting go out now instead of staying until the next Add.
    if (_immediate) {
        FlushLocked();
    }
}

bool JsonLinesJournal::IsImmediate() const {
    std::lock_guard lock(_mutex);
    return _immediate;
}

std::size_t JsonLinesJournal::PendingCount() const {
    std::lock_guard lock(_mutex);
    return _pending.size();
}

void JsonLinesJournal::DiscardPending() {
    std::lock_guard lock(_mutex);
    _pending.clear();
}

JournalContents JsonLinesJournal::Read(const std::filesystem::path& path) {
    JournalContents contents;
    auto text = engine::FileSystem::ReadAll(path);
    if (!text) {
        if (text.Error().IsNotFound()) {
            return contents;
        }
        throw std::runtime_error(text.Error().Message());
    }
    const std::string& all = text.Value();
    std::size_t start = 0;
    std::size_t number = 0;
    while (start < all.size()) {
        const std::size_t end = all.find('\n', start);
        const bool last = end == std::string::npos;
        const std::string_view line(all.data() + start, (last ? all.size() : end) - start);
        // Blank lines are counted too, so the reported numbers match those a text editor shows.
        ++number;
        start = last ? all.size() : end + 1;
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
            continue;
        }
        // With exceptions off, damaged text gives a discarded value. That is not an object, so it
        // is handled below like valid JSON of another kind, such as a bare number.
        auto record = nlohmann::ordered_json::parse(line, nullptr, false);
        // Tested before the missing newline matters: a complete object at the end of the file is
        // kept even without one.
        if (record.is_object()) {
            contents.records.push_back(std::move(record));
        } else if (last) {
            contents.tornLastLine = true;
        } else {
            contents.badLines.push_back(number);
        }
    }
    return contents;
}

}  // namespace services

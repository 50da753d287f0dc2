/*
 * Turns an analytics journal into readable lines. Print reads the file through
 * JsonLinesJournal::Read, sends the newest records through Describe to one stream and then reports
 * skipped lines on the other, so the listing itself stays free of messages.
 */
#include "services/analytics/EventListing.h"

#include <exception>
#include <ostream>

#include "services/analytics/JsonLinesJournal.h"

namespace services {

namespace {

// Text comes back without quotes; other JSON is dumped, so a time or event field of the wrong type
// still prints instead of throwing.
std::string TextOf(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

std::string EventListing::Describe(const nlohmann::ordered_json& record) {
    std::string time = record.contains("time") ? TextOf(record["time"]) : "?";
    // "2026-01-01T09:00:00.016Z" reads better as "2026-01-01 09:00:00.016".
    if (time.size() > 11 && time[10] == 'T') {
        // Index 10 is the character right after the ten of a date such as 2026-01-01.
        time[10] = ' ';
    }
    if (time.ends_with('Z')) {
        time.pop_back();
    }
    std::string line = time + "  " + (record.contains("event") ? TextOf(record["event"]) : "?");
    const auto params = record.find("params");
    if (params != record.end() && params->is_array()) {
        // Adds one space here and one before each parameter, so two spaces set off the first
        // parameter and one separates the rest.
        line += params->empty() ? "" : " ";
        for (const auto& parameter : *params) {
            // A parameter without a value falls back to JSON null and prints as name=null.
            const auto value = parameter.value("value", nlohmann::ordered_json());
            line += " " + parameter.value("name", std::string("?")) + "=" +
                    (value.is_string() ? "\"" + value.get<std::string>() + "\"" : value.dump());
        }
    }
    return line;
}

int EventListing::Print(const std::filesystem::path& journal, std::size_t count, std::ostream& out,
                        std::ostream& err) {
    JournalContents contents;
    try {
        contents = JsonLinesJournal::Read(journal);
    } catch (const std::exception& error) {
        err << "kivobeats: " << journal.string() << " cannot be read: " << error.what() << "\n";
        return 1;
    }
    // A missing file also ends here, since Read returns empty contents for it. A file holding
    // nothing but damaged lines does not, so the damage is still reported.
    if (contents.records.empty() && !contents.tornLastLine && contents.badLines.empty()) {
        out << "No events yet in " << journal.string() << "\n";
        return 0;
    }
    // The comparison keeps the unsigned subtraction from wrapping: 12 records with a count of 10
    // start at index 2, 3 records start at 0.
    const std::size_t first = contents.records.size() > count ? contents.records.size() - count : 0;
    for (std::size_t i = first; i < contents.records.size(); ++i) {
        out << Describe(contents.records[i]) << "\n";
    }
    for (std::size_t number : contents.badLines) {
        err << "kivobeats: line " << number << " of " << journal.filename().string()
            << " is damaged and was skipped\n";
    }
    if (contents.tornLastLine) {
        err << "kivobeats: the last line of " << journal.filename().string()
            << " was cut short (the game was stopped while writing it) and was skipped\n";
    }
    return 0;
}

}  // namespace services

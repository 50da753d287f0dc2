#pragma once

#include <filesystem>
#include <vector>

// Brings the beats of the data folder back in step at start-up, before anything else reads
// them: finishes the deletes that a crash interrupted (their ".deleting" markers), lists again
// every WAV file that has no record (a save whose record was lost) as "Recovered beat N" with
// theme 0 and the length its header gives, and keeps aside (not listed) a WAV file whose header
// is unreadable. The catalogue is rewritten once, atomically; every step is logged. An
// unparsable catalogue is kept aside first, so its beats come back as recovered ones. Main
// thread, before the game scene starts.
class OrphanBeatRecovery {
  public:
    static constexpr const char* DeletingSuffix = ".deleting";
    static constexpr const char* RecoveredName = "Recovered beat ";

    struct Report {
        std::vector<int> recovered;        // ids now listed again
        std::vector<int> deleted;          // ids whose interrupted delete was finished
        std::vector<std::filesystem::path> keptAside;  // unreadable WAV files, moved
        bool catalogueKeptAside = false;
    };

    static Report Run(const std::filesystem::path& folder);
};

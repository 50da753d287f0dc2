/*
 * Turns a file error into one readable line and tells a missing file from other failures. Message
 * places the step's wording between "cannot " and the path, then adds the reason.
 */
#include "engine/platform/FileError.h"

#include <cerrno>
#include <cstring>

namespace engine {

std::string_view ToString(FileStep step) {
    switch (step) {
        case FileStep::Open:
            return "open";
        case FileStep::Read:
            return "read";
        case FileStep::Write:
            return "write";
        case FileStep::Sync:
            return "sync";
        case FileStep::Close:
            return "close";
        case FileStep::Rename:
            return "rename";
        case FileStep::Remove:
            return "remove";
        case FileStep::SyncFolder:
            // Worded to run on into the path, as in "cannot sync the folder of /data/prefs.json".
            return "sync the folder of";
        case FileStep::CreateFolder:
            return "create the folder";
        case FileStep::Lock:
            return "lock";
    }
    return "use";
}

std::string FileError::Message() const {
    std::string text = "cannot ";
    text += ToString(step);
    text += " ";
    text += path.string();
    text += ": ";
    // A refusal's own words win over the system text, since strerror for EWOULDBLOCK would not
    // mention another running copy.
    text += detail.empty() ? std::string(std::strerror(errorNumber)) : detail;
    if (injected) {
        text += " (injected)";
    }
    return text;
}

bool FileError::IsNotFound() const {
    // Looks at the number alone, so an injected ENOENT counts as well, whatever the step.
    return errorNumber == ENOENT;
}

}  // namespace engine

#pragma once

#include <string>

// The title and body of one reminder notification.
struct NotiContent {
    std::string Tittle;
    std::string Des;

    bool operator==(const NotiContent&) const = default;
};

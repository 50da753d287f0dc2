/*
 * Creates a uniquely named folder and deletes the whole tree on destruction.
 */
#include "tests/support/TempDir.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace kivo::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kivo-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("Could not make a temporary folder from " + pattern);
    }
    _path = pattern;
}

TempDir::~TempDir() {
    std::error_code error;
    std::filesystem::remove_all(_path, error);
}

}  // namespace kivo::test

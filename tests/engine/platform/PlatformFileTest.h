#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/FileSystem.h"
#include "tests/engine/platform/TempFolder.h"

namespace engine {

// A test that works on files in a fresh folder, with no injected file faults before or after it.
class PlatformFileTest : public ::testing::Test {
  protected:
    void SetUp() override { FileSystem::ResetFaults(); }
    void TearDown() override { FileSystem::ResetFaults(); }

    // Reads and writes with plain streams, so the code under test checks itself against them.
    static std::string ReadPlain(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WritePlain(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    TempFolder folder;
};

}  // namespace engine

#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/DesktopLauncher.h"

namespace kivo::test {

// A machine for the DesktopLauncher on which `installed` programs exist (at /usr/bin) and
// starting one only records its command line. Install() hands the launcher a system that
// writes here; the launcher starts nothing again once the test calls Uninstall() (or the
// object goes). Main thread only.
class RecordingLauncher {
  public:
    struct Record {
        std::set<std::string> installed;
        bool startFails = false;
        std::vector<std::vector<std::string>> started;
    };

    RecordingLauncher() { Install(); }
    ~RecordingLauncher() { Uninstall(); }
    RecordingLauncher(const RecordingLauncher&) = delete;
    RecordingLauncher& operator=(const RecordingLauncher&) = delete;

    void Install() { engine::DesktopLauncher::UseSystem(std::make_unique<Fake>(_record)); }
    static void Uninstall() { engine::DesktopLauncher::UseSystem(nullptr); }

    Record& operator*() { return *_record; }
    Record* operator->() { return _record.get(); }

  private:
    class Fake final : public engine::DesktopLauncher::System {
      public:
        explicit Fake(std::shared_ptr<Record> record) : _record(std::move(record)) {}
        [[nodiscard]] std::optional<std::string> Find(std::string_view program) const override {
            if (_record->installed.contains(std::string(program))) {
                return "/usr/bin/" + std::string(program);
            }
            return std::nullopt;
        }
        bool Start(const std::string& /*path*/, const std::vector<std::string>& argv) override {
            if (_record->startFails) {
                return false;
            }
            _record->started.push_back(argv);
            return true;
        }

      private:
        std::shared_ptr<Record> _record;
    };

    std::shared_ptr<Record> _record = std::make_shared<Record>();
};

}  // namespace kivo::test

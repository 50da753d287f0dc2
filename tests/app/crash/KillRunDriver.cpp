// The game's record, save and delete steps on a data folder, over and over, for the kill-run
// test to kill at random moments: the start-up cleanup the game does (lock, temporaries, beat
// recovery), then recordings written the way the recorder's writer writes the scratch file,
// saved the way the naming dialog saves a beat, and deleted the way My Beats deletes one.
// Prints "started", and "reserved <id>" once an id is durably handed out (the counter saved).
//
// Usage: kivo_kill_run_driver FOLDER SEED
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/platform/AppendStream.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/recording/BeatDeletion.h"
#include "game/recording/BeatIds.h"
#include "game/recording/DataJson.h"
#include "game/recording/OrphanBeatRecovery.h"
#include "game/recording/RecordingKeys.h"
#include "game/recording/WavConverter.h"

namespace {

constexpr int MaxBeats = 5;

bool Record(const std::filesystem::path& raw, std::mt19937& random) {
    auto opened = engine::AppendStream::Open(raw, engine::AppendStream::Mode::Truncate);
    if (!opened) {
        return false;
    }
    engine::AppendStream stream = std::move(opened).Value();
    const int chunks = std::uniform_int_distribution<int>(1, 12)(random);
    std::string chunk(4096, '\0');
    for (int i = 0; i < chunks; ++i) {
        for (char& byte : chunk) {
            byte = static_cast<char>(random());
        }
        if (!stream.Write(chunk)) {
            return false;
        }
    }
    return stream.Close().Ok();
}

void Save(const std::filesystem::path& folder, const std::filesystem::path& raw) {
    const std::optional<int> id = BeatIds::Next(folder);
    if (!id) {
        std::exit(3);
    }
    engine::PlayerPrefs::SetInt(RecordingKeys::IdOfNameSong, *id);
    if (!engine::PlayerPrefs::Save()) {
        std::exit(4);
    }
    std::printf("reserved %d\n", *id);
    std::fflush(stdout);
    const std::string wav = (folder / (BeatIds::WavPrefix + std::to_string(*id))).string();
    if (auto converted = WavConverter::ConvertRawToWav(raw.string(), wav, 48000, 2)) {
        auto info = WavConverter::ReadInfo(wav);
        (void)DataJson().AddPlayer(*id, "Beat " + std::to_string(*id), 0,
                                   info ? info.Value().Duration() : PlayerData::TimeSpan{});
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER SEED\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::mt19937 random(static_cast<std::mt19937::result_type>(std::strtoull(argv[2], nullptr, 10)));
    engine::DataFolder::Set(folder);
    auto lock = engine::DataFolderLock::Acquire(folder);
    if (!lock) {
        std::fprintf(stderr, "%s\n", lock.Error().Message().c_str());
        return 5;
    }
    (void)engine::FileSystem::RemoveStaleTemporaries(folder);
    (void)OrphanBeatRecovery::Run(folder);
    std::printf("started\n");
    std::fflush(stdout);

    const std::filesystem::path raw = folder / "GameAudio.raw";
    for (;;) {
        DataJson catalogue;
        catalogue.LoadData();
        const auto& beats = catalogue.playerList;
        if (!beats.empty() && (beats.size() >= MaxBeats || random() % 4 == 0)) {
            const int pick = static_cast<int>(random() % beats.size());
            (void)BeatDeletion::Delete(folder, beats[static_cast<std::size_t>(pick)].playerId);
            continue;
        }
        if (Record(raw, random)) {
            Save(folder, raw);
        }
    }
}

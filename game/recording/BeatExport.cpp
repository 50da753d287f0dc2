/*
 * Turns a saved beat into an audio file of the chosen format. Export reads the catalogue and the
 * recording, Encode converts the bytes in memory through libsndfile, and the result is then
 * written under a free name. libsndfile works through the Memory callbacks, which share the bytes
 * and position of one MemoryFile per stream. Errors come back as text, and the target folder is
 * not touched until encoding has succeeded, so a failed or cancelled encode leaves nothing there.
 */
#include "game/recording/BeatExport.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/platform/FileLimits.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/UserFolders.h"
#include "game/recording/DataJson.h"

namespace {

// libsndfile reads from and writes to this instead of a file, so every byte that reaches the
// disk goes through FileSystem and its checks.
struct MemoryFile {
    std::string bytes;
    // Shared by reads, writes and seeks; it may lie beyond the end of the bytes.
    sf_count_t position = 0;
};

sf_count_t MemoryLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    // Zero serves SEEK_SET: with position 10 and offset 4, SEEK_SET gives 4 and SEEK_CUR gives 14.
    sf_count_t base = 0;
    if (whence == SEEK_CUR) {
        base = file->position;
    } else if (whence == SEEK_END) {
        base = static_cast<sf_count_t>(file->bytes.size());
    }
    const sf_count_t target = base + offset;
    // A refused seek leaves the position as it was.
    if (target < 0) {
        return -1;
    }
    file->position = target;
    return target;
}

sf_count_t MemoryRead(void* destination, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file->bytes.size());
    // A position beyond the end counts as nothing left, not as a negative size. With 100 bytes and
    // position 90, a request for 20 gets 10.
    const sf_count_t available = std::max<sf_count_t>(0, size - file->position);
    const sf_count_t n = std::min(count, available);
    if (n > 0) {
        std::memcpy(destination, file->bytes.data() + file->position, static_cast<std::size_t>(n));
        file->position += n;
    }
    return n;
}

sf_count_t MemoryWrite(const void* source, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const auto end = static_cast<std::size_t>(file->position + count);
    // The buffer grows but never shrinks here, so an encoder can go back and rewrite its header
    // without losing the samples after it. A write past the end fills the gap with zeros: size 80,
    // position 100 and count 4 give size 104.
    if (end > file->bytes.size()) {
        file->bytes.resize(end);
    }
    std::memcpy(file->bytes.data() + file->position, source, static_cast<std::size_t>(count));
    file->position += count;
    return count;
}

sf_count_t MemoryTell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

SF_VIRTUAL_IO MemoryIo() {
    // The order is fixed by SF_VIRTUAL_IO: length, seek, read, write, tell.
    return SF_VIRTUAL_IO{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
}

int SndfileFormat(BeatExportFormat format) {
    switch (format) {
        case BeatExportFormat::Wav:
            return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        case BeatExportFormat::Flac:
            return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        case BeatExportFormat::Ogg:
            return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        case BeatExportFormat::Mp3:
            return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    // Reached for a value outside the enum; the format check in Encode then refuses it.
    return 0;
}

// Length in bytes of the UTF-8 sequence starting at text[i], 0 when it is not valid.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) {
        // Leads 0xC0 and 0xC1 are excluded because they could merely encode ASCII in two bytes.
        length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
    } else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) {
        // Leads above 0xF4 would go past U+10FFFF, the last code point.
        length = 4;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    // For C3 A9 the lead gives 2 and A9 & C0 is 80, so the result is 2; C3 41 gives 0.
    return length;
}

}  // namespace

std::optional<BeatExportFormat> BeatExport::ParseFormat(std::string_view text) {
    // Matches the exact lower-case names, so "MP3" gives nullopt; a new format must be added to
    // this list too.
    for (BeatExportFormat format : {BeatExportFormat::Wav, BeatExportFormat::Flac,
                                    BeatExportFormat::Ogg, BeatExportFormat::Mp3}) {
        if (text == Name(format)) {
            return format;
        }
    }
    return std::nullopt;
}

std::string_view BeatExport::Name(BeatExportFormat format) {
    // The names also serve as file extensions in Export, so a change here alters both.
    switch (format) {
        case BeatExportFormat::Wav:
            return "wav";
        case BeatExportFormat::Flac:
            return "flac";
        case BeatExportFormat::Ogg:
            return "ogg";
        case BeatExportFormat::Mp3:
            return "mp3";
    }
    return "wav";
}

std::filesystem::path BeatExport::DefaultFolder() {
    return engine::UserFolders::MusicFolder() / FolderName;
}

std::string BeatExport::SafeFileStem(std::string_view beatName) {
    std::string stem;
    for (std::size_t i = 0; i < beatName.size();) {
        const std::size_t length = Utf8Length(beatName, i);
        if (length == 0) {
            // One bad byte is replaced and the scan resumes at the next, so it cannot swallow
            // readable text behind it.
            stem += '_';
            ++i;
            continue;
        }
        if (length == 1) {
            const auto c = static_cast<unsigned char>(beatName[i]);
            // Path separators, control characters and characters that other file systems refuse
            // become '_', one for one, so the length stays the same.
            const bool refused = c < 0x20 || c == 0x7F || std::strchr("/\\<>:\"|?*", c) != nullptr;
            stem += refused ? '_' : static_cast<char>(c);
        } else if (stem.size() + length <= MaxStemBytes) {
            stem.append(beatName.substr(i, length));
        } else {
            // A character that does not fit ends the stem rather than being cut: with 2 bytes
            // left, a 3-byte one is left out.
            break;
        }
        i += length;
        if (stem.size() >= MaxStemBytes) {
            break;
        }
    }
    // Leading dots would hide the file (or make "." and ".."), trailing ones and blanks are
    // lost by other systems' folders.
    const std::size_t first = stem.find_first_not_of(" .");
    if (first == std::string::npos) {
        // Covers an empty name and one made of dots and blanks alone.
        return "Beat";
    }
    const std::size_t last = stem.find_last_not_of(" .");
    // "../My: Beat. " first becomes ".._My_ Beat. " and then "_My_ Beat".
    return stem.substr(first, last - first + 1);
}

engine::Result<std::string, std::string> BeatExport::Encode(const std::string& wavBytes,
                                                            BeatExportFormat format,
                                                            const std::string& title,
                                                            const Progress& progress,
                                                            const std::atomic<bool>* cancel) {
    SF_VIRTUAL_IO io = MemoryIo();
    // libsndfile keeps this object's address, so it must stay alive until sf_close; the same holds
    // for output.
    MemoryFile input{wavBytes, 0};
    SF_INFO inInfo{};
    SNDFILE* in = sf_open_virtual(&io, SFM_READ, &inInfo, &input);
    if (!in) {
        return engine::Fail(std::string("the beat's recording cannot be read: ") +
                            sf_strerror(nullptr));
    }
    SF_INFO outInfo{};
    // Rate and channels are carried over, so the samples need no resampling or mixing.
    outInfo.samplerate = inInfo.samplerate;
    outInfo.channels = inInfo.channels;
    outInfo.format = SndfileFormat(format);
    if (!sf_format_check(&outInfo)) {
        sf_close(in);
        return engine::Fail("this system's libsndfile cannot write " + std::string(Name(format)) +
                            " files");
    }
    MemoryFile output;
    SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &outInfo, &output);
    if (!out) {
        // Copied before the next call into libsndfile can change the shared error text.
        const std::string why = sf_strerror(nullptr);
        sf_close(in);
        return engine::Fail("cannot encode " + std::string(Name(format)) + ": " + why);
    }
    // Set before the first samples: the formats that carry tags write them in their header.
    sf_set_string(out, SF_STR_TITLE, title.c_str());
    sf_set_string(out, SF_STR_ARTIST, Artist);

    // Lossless formats get the whole 16-bit samples, so they come back exact (floats would not:
    // libsndfile scales them differently on the way in and out). The lossy encoders get floats:
    // this libsndfile's MP3 encoder mis-scales 16-bit input into loud noise.
    const bool lossless = format == BeatExportFormat::Wav || format == BeatExportFormat::Flac;
    // Counted in frames: stereo needs 8192 * 2 = 16384 samples in the buffer.
    constexpr sf_count_t ChunkFrames = 8192;
    std::vector<short> shorts(lossless ? static_cast<std::size_t>(ChunkFrames * inInfo.channels)
                                       : 0);
    std::vector<float> floats(lossless ? 0
                                       : static_cast<std::size_t>(ChunkFrames * inInfo.channels));
    std::string failure;
    sf_count_t done = 0;
    while (true) {
        // Checked once per chunk, so a cancel takes effect after at most 8192 more frames.
        if (cancel && cancel->load()) {
            failure = "the export was cancelled";
            break;
        }
        const sf_count_t read = lossless ? sf_readf_short(in, shorts.data(), ChunkFrames)
                                         : sf_readf_float(in, floats.data(), ChunkFrames);
        if (read <= 0) {
            break;
        }
        const sf_count_t written = lossless ? sf_writef_short(out, shorts.data(), read)
                                            : sf_writef_float(out, floats.data(), read);
        if (written != read) {
            failure =
                std::string("cannot encode ") + std::string(Name(format)) + ": " + sf_strerror(out);
            break;
        }
        done += read;
        // A length of 0 would divide by zero. For 20000 frames the reports are about 0.41, 0.82
        // and 1.
        if (progress && inInfo.frames > 0) {
            progress(static_cast<float>(done) / static_cast<float>(inInfo.frames));
        }
    }
    sf_close(in);
    // Closing flushes the encoder and completes the header, so the bytes are whole only after it.
    // An earlier failure keeps its own message.
    if (sf_close(out) != 0 && failure.empty()) {
        failure = "cannot finish the " + std::string(Name(format)) + " file";
    }
    if (!failure.empty()) {
        return engine::Fail(failure);
    }
    return std::move(output.bytes);
}

engine::Result<std::filesystem::path, std::string> BeatExport::Export(
    const BeatExportRequest& request, const Progress& progress, const std::atomic<bool>* cancel) {
    // Read straight from the files, no DataJson: it would log to the game's log and its
    // folder is the running game's, this one may be another.
    const std::filesystem::path catalogue = request.dataFolder / DataJson::FileName;
    auto text = engine::FileSystem::ReadAll(catalogue, engine::FileLimits::Catalogue);
    if (!text) {
        return engine::Fail(text.Error().IsNotFound()
                                ? "no saved beats in " + request.dataFolder.string()
                                : text.Error().Message());
    }
    std::vector<PlayerData> beats;
    std::string parseError;
    if (!DataJson::Parse(text.Value(), beats, parseError)) {
        return engine::Fail(catalogue.string() + " cannot be read: " + parseError);
    }
    const auto beat = std::find_if(beats.begin(), beats.end(), [&](const PlayerData& record) {
        return record.playerId == request.beatId;
    });
    if (beat == beats.end()) {
        return engine::Fail("there is no beat " + std::to_string(request.beatId));
    }
    const std::filesystem::path recording =
        request.dataFolder / ("GameAudio.wav_" + std::to_string(request.beatId));
    auto wav = engine::FileSystem::ReadAll(recording, engine::FileLimits::Audio);
    if (!wav) {
        return engine::Fail(wav.Error().Message());
    }
    // The title tag gets the beat's name unchanged, while the file name goes through SafeFileStem.
    auto encoded = Encode(wav.Value(), request.format, beat->playerName, progress, cancel);
    if (!encoded) {
        return engine::Fail(encoded.Error());
    }

    const std::filesystem::path folder =
        request.toFolder.empty() ? DefaultFolder() : request.toFolder;
    if (engine::FileStatus made = engine::FileSystem::CreateFolders(folder); !made) {
        return engine::Fail(made.Error().Message());
    }
    const std::string stem = SafeFileStem(beat->playerName);
    const std::string extension = "." + std::string(Name(request.format));
    // Names run "Beat.mp3", "Beat (2).mp3" and so on up to "Beat (1000).mp3"; existing files are
    // kept.
    for (int number = 1; number <= 1000; ++number) {
        const std::string name =
            number == 1 ? stem + extension : stem + " (" + std::to_string(number) + ")" + extension;
        const std::filesystem::path target = folder / name;
        if (engine::FileSystem::Exists(target)) {
            continue;
        }
        // The check above saves needless attempts, but this call decides: it fails on an existing
        // file instead of replacing it.
        engine::FileStatus saved = engine::FileSystem::CreateAtomically(target, encoded.Value());
        if (saved) {
            return target;
        }
        // Taken since the check (another export): try the next number.
        if (saved.Error().errorNumber == EEXIST && !saved.Error().injected) {
            continue;
        }
        // An injected error lands here too, even with EEXIST, and ends the export.
        return engine::Fail(saved.Error().Message());
    }
    return engine::Fail("too many files named " + stem + extension + " in " + folder.string());
}

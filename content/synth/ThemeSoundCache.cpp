/*
 * Keeps synthesized theme sounds on disk, one file per mode and entry name, and reads them back
 * only when they match the key the caller asks for. An entry is a fixed header, a description of
 * the bank and then the raw samples of its clips in order. Storing builds the description and
 * checksum first, writes a temporary file and renames it over the entry. Loading goes the other
 * way and checks sizes before allocating sample memory, then the checksum before handing the bank
 * out. The writer and the reader of the description have to agree field by field.
 */
#include "content/synth/ThemeSoundCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "content/synth/SynthVersion.h"
#include "engine/platform/AppendStream.h"
#include "engine/platform/FileLimits.h"
#include "engine/platform/FileSystem.h"

namespace content::synth {

namespace {

constexpr char Magic[8] = {'K', 'I', 'V', 'O', 'S', 'N', 'D', '\n'};
// Magic 8, format 4, description size 4, key 8, payload size 8 and checksum 8 bytes make 40. Load
// and Store both use these offsets as plain numbers, so a change of layout touches both.
constexpr std::size_t HeaderBytes = 40;
// The description of the sounds: names and sizes, never near this.
constexpr std::uint32_t MaxMetaBytes = 4 * 1024 * 1024;
// Limits the sounds in a bank and the clips in a sound; it is tested before the vectors are
// resized, so a damaged count cannot ask for a huge allocation.
constexpr std::uint32_t MaxCount = 4096;

// A fast 64-bit checksum (four multiply-rotate lanes over 32-byte stripes), streamed: adding
// the bytes in pieces gives the value of adding them at once. Not cryptographic: it finds a
// damaged file, not a forged one.
class Checksum {
  public:
    // The seed shifts the starting lanes, so equal bytes under different seeds lead to different
    // sums. The arithmetic is unsigned and meant to wrap.
    explicit Checksum(std::uint64_t seed = 0)
        : _lanes{seed + P1 + P2, seed + P2, seed, seed - P1} {}

    // Whole stripes are mixed at once and the rest waits in the buffer. Adding 40 bytes mixes 32
    // and holds 8; adding 30 more takes 24 to complete that stripe and holds the last 6.
    void Add(const void* data, std::size_t size) {
        if (size == 0) {
            return;  // an empty clip may have no buffer at all, and memcpy must not see null
        }
        const auto* bytes = static_cast<const unsigned char*>(data);
        _total += size;
        if (_held > 0) {
            const std::size_t take = std::min(size, Stripe - _held);
            std::memcpy(_buffer + _held, bytes, take);
            _held += take;
            bytes += take;
            size -= take;
            if (_held < Stripe) {
                return;
            }
            Mix(_buffer);
            _held = 0;
        }
        while (size >= Stripe) {
            Mix(bytes);
            bytes += Stripe;
            size -= Stripe;
        }
        // Nothing is held at this point, so the remainder, under 32 bytes, starts at the front of
        // the buffer.
        std::memcpy(_buffer, bytes, size);
        _held = size;
    }

    // Works on copies of the state, so it may be asked for midway and more bytes added afterwards.
    [[nodiscard]] std::uint64_t Value() const {
        std::uint64_t hash = std::rotl(_lanes[0], 1) + std::rotl(_lanes[1], 7) +
                             std::rotl(_lanes[2], 12) + std::rotl(_lanes[3], 18);
        for (std::uint64_t lane : _lanes) {
            hash = (hash ^ Round(0, lane)) * P1 + P4;
        }
        // The length goes in too, which helps tell apart inputs that differ only in how many bytes
        // they have.
        hash += _total;
        // Only the first _held bytes belong to the present tail; those after them may be left from
        // an earlier stripe.
        for (std::size_t i = 0; i < _held; ++i) {
            hash = std::rotl(hash ^ (_buffer[i] * P5), 11) * P1;
        }
        hash ^= hash >> 33;
        hash *= P2;
        hash ^= hash >> 29;
        hash *= P3;
        return hash ^ (hash >> 32);
    }

  private:
    static constexpr std::uint64_t P1 = 0x9E3779B185EBCA87ULL;
    static constexpr std::uint64_t P2 = 0xC2B2AE3D27D4EB4FULL;
    static constexpr std::uint64_t P3 = 0x165667B19E3779F9ULL;
    static constexpr std::uint64_t P4 = 0x85EBCA77C2B2AE63ULL;
    static constexpr std::uint64_t P5 = 0x27D4EB2F165667C5ULL;
    static constexpr std::size_t Stripe = 32;

    static std::uint64_t Round(std::uint64_t lane, std::uint64_t input) {
        return std::rotl(lane + input * P2, 31) * P1;
    }
    void Mix(const unsigned char* stripe) {
        for (std::size_t i = 0; i < 4; ++i) {
            std::uint64_t word = 0;
            // The stripe may point straight into the caller's data at any alignment, so each word
            // is copied out rather than read through a cast pointer.
            std::memcpy(&word, stripe + i * 8, 8);
            _lanes[i] = Round(_lanes[i], word);
        }
    }

    std::uint64_t _lanes[4];
    unsigned char _buffer[Stripe] = {};
    std::size_t _held = 0;
    std::uint64_t _total = 0;
};

// Little helpers for the description part of an entry (native byte order: the cache never
// leaves the machine, and the processor is part of the synthesis version).
class MetaWriter {
  public:
    template <typename T>
    void Put(T value) {
        // The size of T is the size in the file. Callers therefore cast to fixed-width types
        // first, and a changed type at a call site changes the format.
        _text.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    // Text carries its length in front, as four bytes, and has no terminator: "abc" takes 7 bytes.
    void PutText(std::string_view text) {
        Put(static_cast<std::uint32_t>(text.size()));
        _text.append(text);
    }
    [[nodiscard]] const std::string& Text() const { return _text; }

  private:
    std::string _text;
};

class MetaReader {
  public:
    // Holds a view, so the text must outlive the reader.
    explicit MetaReader(std::string_view text) : _text(text) {}

    template <typename T>
    bool Get(T& value) {
        // _at never passes the end, so this subtraction cannot wrap. A failed read leaves the
        // value and the position alone.
        if (_text.size() - _at < sizeof value) {
            return false;
        }
        std::memcpy(&value, _text.data() + _at, sizeof value);
        _at += sizeof value;
        return true;
    }
    bool GetText(std::string& text) {
        std::uint32_t size = 0;
        // When the length is readable but the text is cut short, the position has already moved
        // past the length. Callers give up at the first false, so nothing is read from there.
        if (!Get(size) || _text.size() - _at < size) {
            return false;
        }
        text.assign(_text.substr(_at, size));
        _at += size;
        return true;
    }
    [[nodiscard]] bool AtEnd() const { return _at == _text.size(); }

  private:
    std::string_view _text;
    std::size_t _at = 0;
};

// The order and width of these fields are the format that ReadDescription expects; change both
// together, along with FormatVersion so that older entries count as stale. `samples` needs one
// entry for each clip of the bank.
std::string Describe(const ThemeSoundBank& bank, std::span<const std::span<const float>> samples) {
    MetaWriter meta;
    meta.PutText(bank.themeName);
    meta.Put(static_cast<std::int32_t>(bank.mode));
    meta.Put(static_cast<std::int32_t>(bank.index));
    meta.Put(bank.bpm);
    meta.Put(static_cast<std::int32_t>(bank.bars));
    meta.Put(bank.loopFrames);
    meta.Put(bank.loopSeconds);
    meta.Put(bank.stageGain);
    meta.Put(static_cast<std::uint32_t>(bank.sounds.size()));
    std::size_t next = 0;
    for (const SynthSound& sound : bank.sounds) {
        meta.Put(static_cast<std::int32_t>(sound.id));
        meta.PutText(sound.name);
        meta.Put(static_cast<std::int32_t>(sound.family));
        meta.Put(sound.periodSeconds);
        meta.Put(static_cast<std::uint8_t>(sound.halfClip ? 1 : 0));
        meta.Put(static_cast<std::uint32_t>(sound.clips.size()));
        for (const SynthClip& clip : sound.clips) {
            meta.Put(static_cast<std::int32_t>(clip.channels));
            meta.Put(static_cast<std::int32_t>(clip.sampleRate));
            // The count is taken from `samples` and not from the clip, whose own vector may be
            // empty when the audio is held elsewhere. It counts floats, not frames: 100 stereo
            // frames are 200.
            meta.Put(static_cast<std::uint64_t>(samples[next++].size()));
        }
    }
    return meta.Text();
}

// The bank the description tells of, its clips still empty, and each clip's sample count in
// order in `counts`; nothing when the description does not hold together.
std::optional<ThemeSoundBank> ReadDescription(std::string_view text,
                                              std::vector<std::uint64_t>& counts) {
    MetaReader meta(text);
    ThemeSoundBank bank;
    std::int32_t mode = 0, index = 0, bars = 0;
    std::uint32_t soundCount = 0;
    // The reads run left to right and stop at the first failure, so their order here is the order
    // in the file. The mode is checked before it is cast to the enum.
    if (!meta.GetText(bank.themeName) || !meta.Get(mode) || !meta.Get(index) ||
        !meta.Get(bank.bpm) || !meta.Get(bars) || !meta.Get(bank.loopFrames) ||
        !meta.Get(bank.loopSeconds) || !meta.Get(bank.stageGain) || !meta.Get(soundCount) ||
        soundCount > MaxCount || (mode != 0 && mode != 1)) {
        return std::nullopt;
    }
    bank.mode = static_cast<ThemeMode>(mode);
    bank.index = index;
    bank.bars = bars;
    bank.sounds.resize(soundCount);
    counts.clear();
    for (SynthSound& sound : bank.sounds) {
        std::int32_t id = 0, family = 0;
        std::uint8_t half = 0;
        std::uint32_t clipCount = 0;
        // The family must be 0 to 3 before the cast below, and the clip count is limited before
        // the resize.
        if (!meta.Get(id) || !meta.GetText(sound.name) || !meta.Get(family) ||
            !meta.Get(sound.periodSeconds) || !meta.Get(half) || !meta.Get(clipCount) ||
            family < 0 || family > 3 || clipCount > MaxCount) {
            return std::nullopt;
        }
        sound.id = id;
        sound.family = static_cast<Family>(family);
        sound.halfClip = half != 0;
        sound.clips.resize(clipCount);
        for (SynthClip& clip : sound.clips) {
            std::int32_t channels = 0, rate = 0;
            std::uint64_t count = 0;
            // The channel test comes before the modulo, which would otherwise divide by zero. A
            // count has to be whole frames, and its upper limit keeps the size in bytes from
            // overflowing.
            if (!meta.Get(channels) || !meta.Get(rate) || !meta.Get(count) || channels < 1 ||
                rate < 1 || count % static_cast<std::uint64_t>(channels) != 0 ||
                count > engine::FileLimits::Default / sizeof(float)) {
                return std::nullopt;
            }
            clip.channels = channels;
            clip.sampleRate = rate;
            counts.push_back(count);
        }
    }
    // Bytes left over mean that the description was not written with these fields, even if each of
    // them could be read.
    if (!meta.AtEnd()) {
        return std::nullopt;
    }
    return bank;
}

// Reads exactly `size` bytes; false at the end of the file or on an error.
bool ReadExactly(int fd, void* data, std::size_t size) {
    auto* at = static_cast<char*>(data);
    while (size > 0) {
        // One read may return fewer bytes than asked for, so the loop goes on from where it
        // stopped.
        const ssize_t got = ::read(fd, at, size);
        // A signal may interrupt the call before any data arrives; that is no error, and the read
        // is tried again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        at += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// Owns a file descriptor and closes it on each way out of Load. A negative one, from a failed
// open, is held but not closed.
class ClosingFd {
  public:
    explicit ClosingFd(int fd) : _fd(fd) {}
    ~ClosingFd() {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    // A copy would close the same number twice, perhaps after it had been given to another file.
    ClosingFd(const ClosingFd&) = delete;
    ClosingFd& operator=(const ClosingFd&) = delete;
    [[nodiscard]] int Get() const { return _fd; }

  private:
    int _fd;
};

// The process id, a random number per run and a counter make up the name, so threads, processes
// and later runs with a reused id get names of their own.
std::string TemporaryName(const std::filesystem::path& entry) {
    static std::atomic<std::uint64_t> counter{0};
    // Drawn once, at the first call; the language makes the initialization of a local static wait
    // for one thread.
    static const std::uint64_t run = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }();
    // The file layer's mark for temporaries, so a leftover of a run that died mid-write is
    // swept away by FileSystem::RemoveStaleTemporaries.
    return "." + entry.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
           std::to_string(run) + "-" + std::to_string(++counter);
}

// Temporaries of this entry left by runs that died while writing it. Only old ones: another
// process may be writing its own right now (it renames it within seconds).
void RemoveOldTemporaries(const std::filesystem::path& entry) {
    // Has to match the start of the name TemporaryName builds, or leftovers are no longer found.
    const std::string prefix = "." + entry.filename().string() + ".tmp-";
    const auto before = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::error_code error;
    std::filesystem::directory_iterator items(entry.parent_path(), error);
    // A folder that cannot be listed is left as it is; the store after this says what is wrong.
    for (; !error && items != std::filesystem::directory_iterator(); items.increment(error)) {
        // Separate from the loop's error, so that one file vanishing during the listing does not
        // end the whole pass.
        std::error_code timeError;
        const std::filesystem::path& item = items->path();
        // On failure last_write_time returns the earliest time there is, which would look old; the
        // error test after it keeps such a file from being removed.
        if (item.filename().string().starts_with(prefix) &&
            items->last_write_time(timeError) < before && !timeError) {
            (void)engine::FileSystem::Remove(item);
        }
    }
}

ThemeSoundCache::Loaded Refuse(ThemeSoundCache::Lookup lookup, std::string reason) {
    return {lookup, std::nullopt, std::move(reason)};
}

}  // namespace

ThemeSoundCache::ThemeSoundCache(std::filesystem::path folder) : _folder(std::move(folder)) {}

// Mixes the format, the synthesis version, the mode and index, the theme file and the variant into
// one number. A change in one of them gives, in practice, another key, and Load then reports the
// old entry as stale.
std::uint64_t ThemeSoundCache::KeyOf(ThemeMode mode, int index, std::string_view themeFile,
                                     std::string_view variant) {
    Checksum key(FormatVersion);
    key.Add(SynthVersion.data(), SynthVersion.size());
    const std::int32_t place[2] = {static_cast<std::int32_t>(mode), index};
    key.Add(place, sizeof place);
    // The file's length first, so the file's end and the variant cannot trade bytes.
    const std::uint64_t fileBytes = themeFile.size();
    key.Add(&fileBytes, sizeof fileBytes);
    key.Add(themeFile.data(), themeFile.size());
    key.Add(variant.data(), variant.size());
    return key.Value();
}

// Bytes other than ASCII letters, digits, '_' and '-' become '_', so slashes and dots in a name
// cannot lead to another folder: "Neon Night!" in normal mode gives "normal-Neon_Night_.sounds". A
// character of several UTF-8 bytes becomes several underscores.
std::filesystem::path ThemeSoundCache::EntryPath(ThemeMode mode, std::string_view themeName) const {
    std::string name = mode == ThemeMode::Dj ? "dj-" : "normal-";
    for (char c : themeName) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-';
        name += plain ? c : '_';
    }
    return _folder / (name + ".sounds");
}

// The checks run from cheap to costly: the file itself, the header, the sizes, the description,
// and last the samples with their checksum. A bank comes back only with Hit; the other results
// carry a reason.
ThemeSoundCache::Loaded ThemeSoundCache::Load(ThemeMode mode, std::string_view entryName,
                                              std::uint64_t key) const {
    const std::filesystem::path path = EntryPath(mode, entryName);
    if (engine::FileStatus readable =
            engine::FileSystem::CheckReadableFile(path, engine::FileLimits::Default);
        !readable) {
        // No file, or a folder that cannot hold one: nothing to refuse (a store after this
        // says whether the folder can be written).
        if (readable.Error().refusal == engine::FileRefusal::None) {
            return Refuse(Lookup::Missing, readable.Error().Message());
        }
        return Refuse(Lookup::Damaged, readable.Error().Message());
    }
    const ClosingFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // The size is asked of the open descriptor, not of the path, so it belongs to the file being
    // read even if a store renames a new one into place meanwhile.
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0) {
        return Refuse(Lookup::Damaged, std::string("cannot read it: ") + std::strerror(errno));
    }
    unsigned char header[HeaderBytes];
    if (!ReadExactly(fd.Get(), header, sizeof header)) {
        return Refuse(Lookup::Damaged, "truncated header");
    }
    std::uint32_t format = 0, metaBytes = 0;
    std::uint64_t storedKey = 0, payloadBytes = 0, storedSum = 0;
    std::memcpy(&format, header + 8, 4);
    std::memcpy(&metaBytes, header + 12, 4);
    std::memcpy(&storedKey, header + 16, 8);
    std::memcpy(&payloadBytes, header + 24, 8);
    std::memcpy(&storedSum, header + 32, 8);
    if (std::memcmp(header, Magic, sizeof Magic) != 0) {
        return Refuse(Lookup::Damaged, "not a sound cache entry");
    }
    // Tested before the sizes and the payload, because an entry of another format may be laid out
    // differently; it is out of date, not damaged.
    if (format != FormatVersion || storedKey != key) {
        return Refuse(Lookup::Stale, "made from other theme data or another synthesis");
    }
    const auto fileBytes = static_cast<std::uint64_t>(info.st_size);
    // The exact size is required: a header naming 1000 payload bytes needs a file of 1040.
    if (fileBytes != HeaderBytes + payloadBytes) {
        return Refuse(Lookup::Damaged, fileBytes < HeaderBytes + payloadBytes
                                           ? "truncated"
                                           : "longer than its header says");
    }
    // The second test also keeps the subtraction of metaBytes from payloadBytes below from
    // wrapping.
    if (metaBytes > MaxMetaBytes || metaBytes > payloadBytes) {
        return Refuse(Lookup::Damaged, "a description of impossible size");
    }
    std::string meta(metaBytes, '\0');
    if (!ReadExactly(fd.Get(), meta.data(), meta.size())) {
        return Refuse(Lookup::Damaged, "truncated");
    }
    // Covers the description and then the samples, in file order, just as Store adds them; the
    // header is outside it.
    Checksum sum;
    sum.Add(meta.data(), meta.size());
    std::vector<std::uint64_t> counts;
    std::optional<ThemeSoundBank> bank = ReadDescription(meta, counts);
    std::uint64_t samples = 0;
    for (std::uint64_t count : counts) {
        samples += count;
    }
    // What follows the description has to be exactly the samples it lists: a payload of 1000 bytes
    // with a description of 200 leaves 800, which is 200 floats.
    if (!bank || samples * sizeof(float) != payloadBytes - metaBytes) {
        return Refuse(Lookup::Damaged, "sizes that do not add up");
    }
    // The sizes were checked against the file before anything this big is allocated.
    std::size_t next = 0;
    for (SynthSound& sound : bank->sounds) {
        for (SynthClip& clip : sound.clips) {
            const auto count = static_cast<std::size_t>(counts[next++]);
            clip.samples.resize(count);
            if (!ReadExactly(fd.Get(), clip.samples.data(), count * sizeof(float))) {
                return Refuse(Lookup::Damaged, "truncated");
            }
            sum.Add(clip.samples.data(), count * sizeof(float));
        }
    }
    // The samples were read straight into the bank, so this comparison must come before the bank
    // is returned.
    if (sum.Value() != storedSum) {
        return Refuse(Lookup::Damaged, "a checksum that does not match");
    }
    return {Lookup::Hit, std::move(bank), {}};
}

engine::FileStatus ThemeSoundCache::Store(const ThemeSoundBank& bank, std::uint64_t key,
                                          std::string_view entryName) const {
    // Only views are gathered, no audio is copied; they point into the bank, which outlives the
    // call.
    std::vector<std::span<const float>> samples;
    for (const SynthSound& sound : bank.sounds) {
        for (const SynthClip& clip : sound.clips) {
            samples.emplace_back(clip.samples);
        }
    }
    return Store(bank, samples, key, entryName);
}

// Takes the audio apart from the bank, so the bank may describe clips whose samples live
// elsewhere. File errors come back as a status, while a wrong number of spans throws.
engine::FileStatus ThemeSoundCache::Store(const ThemeSoundBank& bank,
                                          std::span<const std::span<const float>> samples,
                                          std::uint64_t key, std::string_view entryName) const {
    std::size_t clips = 0;
    for (const SynthSound& sound : bank.sounds) {
        clips += sound.clips.size();
    }
    // Tested before the folder is touched. With too few spans, Describe would index past their
    // end.
    if (clips != samples.size()) {
        throw std::invalid_argument("ThemeSoundCache::Store needs the samples of every clip of "
                                    "the bank, one entry per clip in order");
    }
    // The folder has to exist before leftovers are looked for and the temporary is opened in it.
    if (engine::FileStatus made = engine::FileSystem::CreateFolders(_folder); !made) {
        return made;
    }
    // Without an entry name the theme's name is used; Load finds the entry only under the same
    // name and mode.
    const std::filesystem::path path =
        EntryPath(bank.mode, entryName.empty() ? std::string_view(bank.themeName) : entryName);
    RemoveOldTemporaries(path);

    const std::string meta = Describe(bank, samples);
    // The header comes first in the file and holds the checksum and payload size, so all samples
    // are walked once here and again when written.
    Checksum sum;
    sum.Add(meta.data(), meta.size());
    std::uint64_t payloadBytes = meta.size();
    for (const std::span<const float> clip : samples) {
        sum.Add(clip.data(), clip.size() * sizeof(float));
        payloadBytes += clip.size() * sizeof(float);
    }
    unsigned char header[HeaderBytes] = {};
    const std::uint32_t format = FormatVersion;
    const auto metaBytes = static_cast<std::uint32_t>(meta.size());
    const std::uint64_t checksum = sum.Value();
    std::memcpy(header, Magic, sizeof Magic);
    std::memcpy(header + 8, &format, 4);
    std::memcpy(header + 12, &metaBytes, 4);
    std::memcpy(header + 16, &key, 8);
    std::memcpy(header + 24, &payloadBytes, 8);
    std::memcpy(header + 32, &checksum, 8);

    // In the same folder as the entry, so the rename at the end stays within one file system.
    const std::filesystem::path temporary = _folder / TemporaryName(path);
    auto stream = engine::AppendStream::Open(temporary, engine::AppendStream::Mode::Truncate);
    if (!stream) {
        return engine::Fail(stream.Error());
    }
    // Closes the stream if it is still open, which it may not be when Close itself failed, then
    // removes the temporary. The results of this cleanup are dropped so that the caller gets the
    // first error.
    auto abandon = [&](const engine::FileError& error) -> engine::FileStatus {
        if (stream.Value().IsOpen()) {
            (void)stream.Value().Close();
        }
        (void)engine::FileSystem::Remove(temporary);
        return engine::Fail(error);
    };
    engine::AppendStream& out = stream.Value();
    if (engine::FileStatus written = out.Write(header, sizeof header); !written) {
        return abandon(written.Error());
    }
    if (engine::FileStatus written = out.Write(meta); !written) {
        return abandon(written.Error());
    }
    for (const std::span<const float> clip : samples) {
        if (engine::FileStatus written = out.Write(clip.data(), clip.size() * sizeof(float));
            !written) {
            return abandon(written.Error());
        }
    }
    // Closing can report a write error that had not shown before, so it has to succeed before the
    // old entry is replaced.
    if (engine::FileStatus closed = out.Close(); !closed) {
        return abandon(closed.Error());
    }
    // The entry's path is first touched here; a failure in an earlier step leaves the previous
    // entry as it was.
    if (engine::FileStatus renamed = engine::FileSystem::Rename(temporary, path); !renamed) {
        return abandon(renamed.Error());
    }
    return {};
}

}  // namespace content::synth

/*
 * Packs pictures, sounds and short name lists into files and unpacks them again. A Store method
 * lays out a payload, Write puts the header and name before it, and WriteReplacing swaps the file
 * in. A Load method hands a parser to Read, which checks header, size and name, lets the parser
 * pull the payload through Reader::Take and compares the checksum last. Name lists skip that path
 * and are plain text under a version line. After construction the only state that changes is two
 * atomic flags: one stops media writes after a failure, the other limits damage warnings.
 */
#include "frontend/media_cache.h"

#include "frontend/media_version.h"  // made by the build from the generators' sources
#include "platform/core/log.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <limits>
#include <thread>

namespace fe {

namespace {

constexpr const char* kTag = "media";

// The file: a fixed header, the asset's name, then the payload.
constexpr char kMagic[8] = {'R', 'V', 'M', 'E', 'D', 'I', 'A', '1'};
// Offsets: magic 0, version 8, kind 16, name length 20, payload size 24, crc 32, spare 36. Has and
// Read use these numbers directly, so the Put calls in Write must keep the same order and add up
// to 40 bytes.
constexpr std::size_t kHeader = 40;  // magic, version, kind, name length, payload size, crc, spare
constexpr std::size_t kMaxName = 256;
constexpr int kMaxSide = 8192;

// Least significant byte first whatever the host's order: 0x01020304 is stored as 04 03 02 01, and
// Get32 rebuilds it from the last byte down.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint32_t Get32(const std::uint8_t* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
std::uint64_t Get64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Carries on from an earlier checksum, so feeding a payload in pieces gives the same value as one
// pass over it. Reader::Take relies on this to match what Crc computed at writing.
std::uint32_t CrcMore(std::uint32_t start, const std::uint8_t* data, std::size_t n) {
    uLong crc = start;
    // zlib takes the length as uInt; feed big payloads in pieces.
    while (n > 0) {
        const std::size_t piece = std::min<std::size_t>(n, std::numeric_limits<uInt>::max());
        crc = crc32(crc, data, static_cast<uInt>(piece));
        data += piece;
        n -= piece;
    }
    return static_cast<std::uint32_t>(crc);
}
std::uint32_t Crc(const std::uint8_t* data, std::size_t n) {
    return CrcMore(static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0)), data, n);
}

// Asset names are the content's own; anything outside a plain file-name alphabet is
// spelled out, so no name can climb out of the folder or collide with a temporary file.
std::string FileStem(const std::string& name) {
    // The percent sign is itself escaped, so different names give different stems: "a/b" becomes
    // "a%2Fb" and "a%2Fb" becomes "a%252Fb". An empty name gives a lone "%", which no other name
    // can produce because an escape has two digits after it.
    std::string out;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (plain) {
            out += c;
        } else {
            // Room for the percent sign, two digits and the null. The cast through unsigned char
            // below keeps a negative char from widening to eight hex digits.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += hex;
        }
    }
    return out.empty() ? std::string("%") : out;
}

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A cached file for reading: only a regular file, and never waiting on one (a pipe or a
// device put in its place would otherwise hold the loader for ever).
File OpenCached(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    // The check is made on the open descriptor rather than the path, so the file examined is the
    // one that gets read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    // On success the stream owns the descriptor and fclose releases it; only a failed fdopen
    // leaves it to be closed here.
    if (!f) ::close(fd);
    return File(f);
}

// Straight-alpha 2 x 2 box; an odd last row or column is folded into its neighbour.
Image Half(const Image& src) {
    Image dst;
    dst.width = std::max(1, src.width / 2);
    dst.height = std::max(1, src.height / 2);
    dst.rgba.resize(static_cast<std::size_t>(dst.width) * static_cast<std::size_t>(dst.height) * 4);
    // The clamp takes effect only when a side is 1 pixel long: column 2 * 0 + 1 falls back to
    // column 0, so a 1-wide picture is averaged with itself across and halved only in height.
    const auto at = [&](int x, int y) {
        return &src.rgba[(static_cast<std::size_t>(std::min(y, src.height - 1)) * static_cast<std::size_t>(src.width) +
                          static_cast<std::size_t>(std::min(x, src.width - 1))) * 4];
    };
    for (int y = 0; y < dst.height; ++y)
        for (int x = 0; x < dst.width; ++x) {
            const std::uint8_t* a = at(2 * x, 2 * y);
            const std::uint8_t* b = at(2 * x + 1, 2 * y);
            const std::uint8_t* c = at(2 * x, 2 * y + 1);
            const std::uint8_t* d = at(2 * x + 1, 2 * y + 1);
            std::uint8_t* out = &dst.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(dst.width) + static_cast<std::size_t>(x)) * 4];
            // Adding 2 before dividing by 4 rounds to the nearest value, halves upward: 0, 0, 1, 1
            // gives (2 + 2) / 4 = 1. The sum is an int, so four bytes of 255 do not overflow.
            for (int k = 0; k < 4; ++k) out[k] = static_cast<std::uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    return dst;
}

// Writes `pieces` to `path` through a temporary file renamed over it, so a reader (or a
// crash) never meets half a file. The temporary is unique per process and thread, so two
// games (or two workers) never share one.
struct Piece {
    const void* data;
    std::size_t size;
};
bool WriteReplacing(const std::filesystem::path& path, std::initializer_list<Piece> pieces) {
    // The temporary sits beside the target, which keeps the rename within one folder.
    const std::filesystem::path tmp =
        path.string() + "." + std::to_string(::getpid()) + "-" +
        std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())) + ".tmp";
    bool ok = false;
    if (std::FILE* f = std::fopen(tmp.c_str(), "wb")) {
        ok = true;
        // After the first short write the remaining pieces are skipped. An empty piece passes,
        // since 0 bytes written equals its size.
        for (const Piece& p : pieces) ok = ok && std::fwrite(p.data, 1, p.size, f) == p.size;
        ok = ok && std::fflush(f) == 0;
        // Closing happens even after a failed write, and its result counts because buffered data
        // may only be refused at this point.
        if (std::fclose(f) != 0) ok = false;
    }
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(tmp, path, ec);
        ok = !ec;
    }
    // Removes the leftover after a failed write or rename; its own error goes to ec and does not
    // change the result.
    if (!ok) std::filesystem::remove(tmp, ec);
    return ok;
}

}  // namespace

// Each side halves, rounding down but staying at 1 or more, until both are 1: 8 x 2 gives 4 x 1, 2
// x 1 and 1 x 1, four levels in all. An empty picture gives no levels, which StorePicture refuses.
PictureLevels MipChain(Image picture) {
    PictureLevels levels;
    if (picture.empty()) return levels;
    levels.push_back(std::move(picture));
    while (levels.back().width > 1 || levels.back().height > 1) levels.push_back(Half(levels.back()));
    return levels;
}

MediaCache::MediaCache(std::filesystem::path dir, std::uint64_t version) : dir_(std::move(dir)), version_(version) {
    // Without a folder the flag starts false, so the Store methods give up before building a
    // payload.
    if (dir_.empty()) writable_ = false;
}

std::filesystem::path MediaCache::DefaultDir(const char* xdgCacheHome, const char* home) {
    // A relative XDG_CACHE_HOME is invalid and must be ignored.
    if (xdgCacheHome && xdgCacheHome[0] == '/') return std::filesystem::path(xdgCacheHome) / "railvisor";
    if (home && home[0] != '\0') return std::filesystem::path(home) / ".cache" / "railvisor";
    return {};
}

std::filesystem::path MediaCache::DefaultDir() { return DefaultDir(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME")); }

std::uint64_t MediaCache::BuildVersion() { return kMediaVersion; }

// A picture named "a/b" maps to pictures/a%2Fb.pic under the folder. Pictures and sounds have
// separate subfolders, so one name can serve for both.
std::filesystem::path MediaCache::PathOf(bool picture, const std::string& name) const {
    if (dir_.empty()) return {};
    return dir_ / (picture ? "pictures" : "sounds") / (FileStem(name) + (picture ? ".pic" : ".snd"));
}

// The exchange sets the flag and reads its old value in one step, so when several threads meet
// damage at once only one of them logs.
void MediaCache::Damaged(const std::filesystem::path& file, const char* why) const {
    // One line a session is enough: a damaged folder would otherwise fill the log.
    if (!damageReported_.exchange(true))
        plat::log::Warn(kTag, "cached {} is {}; making it afresh", file.string(), why);
}

// Makes the same header, name and size checks as Read but logs nothing and leaves the payload
// unread. A true result can therefore still be followed by a failed load if the checksum does not
// match.
bool MediaCache::Has(Kind kind, const std::string& name) const {
    if (dir_.empty() || name.size() > kMaxName) return false;
    const File f = OpenCached(PathOf(kind == Kind::Picture, name));
    if (!f) return false;
    std::uint8_t head[kHeader];
    if (std::fread(head, 1, kHeader, f.get()) != kHeader) return false;
    if (std::memcmp(head, kMagic, sizeof kMagic) != 0 || Get64(head + 8) != version_ ||
        Get32(head + 16) != static_cast<std::uint32_t>(kind) || Get32(head + 20) != name.size())
        return false;
    std::string stored(name.size(), '\0');
    if (std::fread(stored.data(), 1, stored.size(), f.get()) != stored.size() || stored != name) return false;
    if (std::fseek(f.get(), 0, SEEK_END) != 0) return false;
    const long size = std::ftell(f.get());
    // The size must match exactly: a 5-byte name with a 100-byte payload needs 40 + 5 + 100 = 145
    // bytes.
    return size >= 0 && static_cast<std::uint64_t>(size) == kHeader + name.size() + Get64(head + 24);
}

// The parser runs before the checksum can be compared, so it may have filled its outputs when this
// returns false. Callers must then throw those outputs away, as the Load methods do by returning
// nothing.
bool MediaCache::Read(Kind kind, const std::string& name, const std::function<bool(Reader&)>& parse) const {
    if (dir_.empty() || name.size() > kMaxName) return false;
    const std::filesystem::path path = PathOf(kind == Kind::Picture, name);
    const File f = OpenCached(path);
    if (!f) return false;  // not made yet: no news
    std::uint8_t head[kHeader];
    if (std::fread(head, 1, kHeader, f.get()) != kHeader) {
        Damaged(path, "cut short");
        return false;
    }
    if (std::memcmp(head, kMagic, sizeof kMagic) != 0) {
        Damaged(path, "not a cache file");
        return false;
    }
    // Another build's file: expected after an update, so not worth a line.
    if (Get64(head + 8) != version_) return false;
    // Read only after the magic and version have matched, since another build's file may lay out
    // these fields differently.
    const std::uint64_t nameLen = Get32(head + 20), payloadLen = Get64(head + 24);
    if (Get32(head + 16) != static_cast<std::uint32_t>(kind) || nameLen != name.size()) {
        Damaged(path, "someone else's");
        return false;
    }
    if (std::fseek(f.get(), 0, SEEK_END) != 0) return false;
    const long size = std::ftell(f.get());
    // Checking the real size before parsing means the payload length is backed by bytes on disk,
    // so parsers can size their buffers from r.left.
    if (size < 0 || static_cast<std::uint64_t>(size) != kHeader + nameLen + payloadLen) {
        Damaged(path, "cut short");
        return false;
    }
    std::string stored(name.size(), '\0');
    // Finding the size left the position at the end of the file, so this goes back to the name,
    // right after the header. Reading the name then leaves the file at the payload's first byte.
    if (std::fseek(f.get(), static_cast<long>(kHeader), SEEK_SET) != 0 ||
        std::fread(stored.data(), 1, stored.size(), f.get()) != stored.size() || stored != name) {
        Damaged(path, "someone else's");
        return false;
    }
    // The payload goes straight where it is used (no second copy of a big picture).
    Reader r{f.get(), payloadLen, static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0))};
    // Bytes left over count as malformed too, and the checksum below covers the whole payload only
    // if the parser took all of it.
    if (!parse(r) || r.left != 0) {
        Damaged(path, "malformed");
        return false;
    }
    if (r.crc != Get32(head + 32)) {
        Damaged(path, "damaged");
        return false;
    }
    return true;
}

// The bound is tested before reading, so a parser cannot run past the declared payload. The count
// and checksum move on only after a full read; a failure must end the parse, because the file
// position may have moved without them.
bool MediaCache::Reader::Take(void* out, std::size_t n) {
    if (n > left || std::fread(out, 1, n, file) != n) return false;
    left -= n;
    crc = CrcMore(crc, static_cast<const std::uint8_t*>(out), n);
    return true;
}

bool MediaCache::Write(Kind kind, const std::string& name, const std::vector<std::uint8_t>& payload) const {
    if (!writable() || name.size() > kMaxName) return false;
    const std::filesystem::path path = PathOf(kind == Kind::Picture, name);
    std::error_code ec;
    // The error is not looked at here: if the folder is missing, opening the temporary fails and
    // WriteReplacing reports it.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::vector<std::uint8_t> head(kMagic, kMagic + sizeof kMagic);
    Put64(head, version_);
    Put32(head, static_cast<std::uint32_t>(kind));
    Put32(head, static_cast<std::uint32_t>(name.size()));
    Put64(head, payload.size());
    // Covers the payload only; the header fields and the name are compared one by one on reading
    // instead.
    Put32(head, Crc(payload.data(), payload.size()));
    Put32(head, 0);
    head.insert(head.end(), name.begin(), name.end());
    const bool ok = WriteReplacing(path, {{head.data(), head.size()}, {payload.data(), payload.size()}});
    // The first failed write turns off media storing for this object, and the exchange lets just
    // one thread log it. An overlong name returns earlier and leaves the flag alone.
    if (!ok && writable_.exchange(false))
        plat::log::Warn(kTag, "cannot write the cache in {}; pictures and sounds are made in memory this session",
                        dir_.string());
    return ok;
}

// The payload is a level count, then a width and height for each level, then the pixels of the
// levels in the same order.
std::optional<PictureLevels> MediaCache::LoadPicture(const std::string& name) const {
    PictureLevels levels;
    const bool ok = Read(Kind::Picture, name, [&](Reader& r) {
        std::uint8_t word[4];
        if (!r.Take(word, 4)) return false;
        const std::uint32_t count = Get32(word);
        if (count == 0 || count > 16) return false;
        std::vector<std::uint8_t> sizes(std::size_t{count} * 8);
        if (!r.Take(sizes.data(), sizes.size())) return false;
        levels.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t w = Get32(&sizes[i * 8]), h = Get32(&sizes[i * 8 + 4]);
            // Tested before the resize, so a damaged size cannot ask for more memory than the file
            // has bytes left. With sides up to 8192 the product is at most 268435456, well within
            // 64 bits.
            if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || std::uint64_t{w} * h * 4 > r.left) return false;
            levels[i].width = static_cast<int>(w);
            levels[i].height = static_cast<int>(h);
            levels[i].rgba.resize(std::size_t{w} * h * 4);
            if (!r.Take(levels[i].rgba.data(), levels[i].rgba.size())) return false;
        }
        return true;
    });
    if (!ok) return std::nullopt;
    return levels;
}

bool MediaCache::StorePicture(const std::string& name, const PictureLevels& levels) const {
    if (!writable() || levels.empty() || levels.size() > 16) return false;
    std::vector<std::uint8_t> p;
    // Four bytes for the count and eight per level, then the pixels: a 2 x 2 picture with its 1 x
    // 1 level takes 4 + 16 + 16 + 4 = 40 bytes.
    std::size_t bytes = 4 + levels.size() * 8;
    for (const Image& l : levels) bytes += l.rgba.size();
    p.reserve(bytes);
    Put32(p, static_cast<std::uint32_t>(levels.size()));
    // The sizes go out in a pass of their own because LoadPicture reads the whole table before any
    // pixels. A level whose buffer does not match its size stops the store before a file is
    // touched.
    for (const Image& l : levels) {
        if (l.empty() || l.rgba.size() != static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.height) * 4) return false;
        Put32(p, static_cast<std::uint32_t>(l.width));
        Put32(p, static_cast<std::uint32_t>(l.height));
    }
    for (const Image& l : levels) p.insert(p.end(), l.rgba.begin(), l.rgba.end());
    return Write(Kind::Picture, name, p);
}

// Calls size once, before any piece, so the caller can reserve; the pieces then follow in order.
// All of this happens before the checksum is known, so what was collected counts only if the
// result is true.
bool MediaCache::ReadSound(const std::string& name, int& rate, const std::function<void(std::size_t)>& size,
                           const std::function<void(std::span<const float>)>& piece) const {
    return Read(Kind::Sound, name, [&](Reader& r) {
        std::uint8_t head[8];
        // What remains after the 8-byte head must be whole floats, or the loop below could not
        // bring r.left to exactly zero.
        if (!r.Take(head, 8) || r.left % sizeof(float) != 0) return false;
        const std::uint32_t stored = Get32(head);
        if (stored == 0 || stored > 384000) return false;
        rate = static_cast<int>(stored);
        size(static_cast<std::size_t>(r.left / sizeof(float)));
        float buffer[4096];
        while (r.left > 0) {
            // 10000 samples arrive as pieces of 4096, 4096 and 1808. The buffer is reused, so a
            // span is good only during its call.
            const std::size_t n = std::min<std::size_t>(std::size(buffer), r.left / sizeof(float));
            if (!r.Take(buffer, n * sizeof(float))) return false;
            piece(std::span<const float>(buffer, n));
        }
        return true;
    });
}

std::optional<Sound> MediaCache::LoadSound(const std::string& name) const {
    Sound s;
    const bool ok = ReadSound(
        name, s.sampleRate, [&](std::size_t n) { s.samples.reserve(n); },
        [&](std::span<const float> piece) { s.samples.insert(s.samples.end(), piece.begin(), piece.end()); });
    if (!ok) return std::nullopt;
    return s;
}

std::optional<PcmClip> MediaCache::LoadClip(const std::string& name) const {
    PcmClip c;
    const bool ok = ReadSound(
        name, c.sampleRate, [&](std::size_t n) { c.samples.reserve(n); },
        [&](std::span<const float> piece) {
            // Converting here means only one buffer of floats exists at a time beside the growing
            // 16-bit clip.
            for (const float x : piece) c.samples.push_back(ToPcm(x));
        });
    if (!ok) return std::nullopt;
    return c;
}

namespace {
// The file holds float samples either way.
std::vector<std::uint8_t> SoundPayload(int rate, std::size_t count, const std::function<float(std::size_t)>& at) {
    std::vector<std::uint8_t> p;
    p.reserve(8 + count * sizeof(float));
    Put32(p, static_cast<std::uint32_t>(rate));
    // A second word of zero fills the 8-byte head; ReadSound takes it along with the rate and does
    // not look at it.
    Put32(p, 0);
    p.resize(8 + count * sizeof(float));
    for (std::size_t i = 0; i < count; ++i) {
        const float x = at(i);
        // The samples keep the host's byte order, unlike the words written by Put32, and ReadSound
        // copies them back the same way.
        std::memcpy(p.data() + 8 + i * sizeof(float), &x, sizeof(float));
    }
    return p;
}
}  // namespace

bool MediaCache::StoreSound(const std::string& name, const Sound& sound) const {
    if (!writable() || sound.sampleRate <= 0) return false;
    return Write(Kind::Sound, name,
                 SoundPayload(sound.sampleRate, sound.samples.size(), [&](std::size_t i) { return sound.samples[i]; }));
}

bool MediaCache::StoreSound(const std::string& name, const PcmClip& clip) const {
    if (!writable() || clip.sampleRate <= 0) return false;
    return Write(Kind::Sound, name, SoundPayload(clip.sampleRate, clip.samples.size(), [&](std::size_t i) {
                     // Dividing by a power of two is exact for 16-bit values: 16384 becomes 0.5
                     // and -32768 becomes -1.
                     return static_cast<float>(clip.samples[i]) / kPcmScale;
                 }));
}

std::filesystem::path MediaCache::ListPath(const std::string& what) const {
    if (dir_.empty()) return {};
    return dir_ / "lists" / (FileStem(what) + ".txt");
}

std::vector<std::string> MediaCache::LoadNames(const std::string& what) const {
    std::vector<std::string> names;
    const std::filesystem::path path = ListPath(what);
    if (path.empty()) return names;
    const File f = OpenCached(path);
    if (!f) return names;  // none kept yet: nothing to say
    // The first line is the build's version; a name a line after it.
    std::string text((kMaxName + 1) * kMaxNames + 64, '\0');
    // The buffer holds (256 + 1) * 256 + 64 = 65856 bytes, enough for the version line and the
    // most names at full length, each with its newline. It is cut here to what was really read.
    text.resize(std::fread(text.data(), 1, text.size(), f.get()));
    const std::string stamp = fmt::format("{:016x}", version_);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    if (text.rfind(stamp + "\n", 0) != 0) return names;  // another build's (or damaged): made again
    for (std::size_t at = stamp.size() + 1; at < text.size() && names.size() < kMaxNames;) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break;  // cut short: the last name may be partial
        std::string name = text.substr(at, end - at);
        // An empty or overlong line is passed over and the names after it are still read.
        if (!name.empty() && name.size() <= kMaxName) names.push_back(std::move(name));
        at = end + 1;
    }
    return names;
}

bool MediaCache::StoreNames(const std::string& what, const std::vector<std::string>& names) const {
    const std::filesystem::path path = ListPath(what);
    if (!writable() || path.empty()) return false;
    std::string text = fmt::format("{:016x}\n", version_);
    std::size_t kept = 0;
    for (const std::string& name : names) {
        // A newline inside a name would split it in two on loading, so such a name is left out, as
        // are those LoadNames would refuse.
        if (name.empty() || name.size() > kMaxName || name.find('\n') != std::string::npos) continue;
        // Only names that passed the test above are counted: the 256th is written and the 257th
        // ends the loop.
        if (++kept > kMaxNames) break;
        text += name;
        text += '\n';
    }
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const bool ok = WriteReplacing(path, {{text.data(), text.size()}});
    // Unlike Write, this leaves writable_ as it was, so a failed list does not stop pictures and
    // sounds from being stored.
    if (!ok) plat::log::Warn(kTag, "cannot write {} in the cache; the next start prepares less ahead", path.string());
    return ok;
}

bool MediaCache::HasPicture(const std::string& name) const { return Has(Kind::Picture, name); }
bool MediaCache::HasSound(const std::string& name) const { return Has(Kind::Sound, name); }

}  // namespace fe

#pragma once
// Pictures and sounds made once and kept in the player's cache folder, so a start loads
// them instead of drawing and synthesising them again. One file per asset name, stamped
// with the generators' version and a checksum: a missing, stale, short or damaged file is
// made afresh (one log line), and files are written beside and renamed over, so two games
// at once or a crash never leave half a file. The cache is only ever a shortcut: without
// it (unwritable, no home) the game makes everything as before.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frontend/media.h"

namespace fe {

// A picture with its smaller levels for mipmapping, largest first (level 0 is the picture).
using PictureLevels = std::vector<Image>;

// The picture and its halvings down to 1 x 1 (a 2 x 2 box filter on straight alpha, as
// the driver's own mipmapping does it), so nothing is filtered on the GPU at load time.
PictureLevels MipChain(Image picture);

class MediaCache {
public:
    // `dir` empty: no cache (every Load misses, every Store fails quietly).
    // `version` tells the generators' builds apart; files of another version are stale.
    MediaCache(std::filesystem::path dir, std::uint64_t version);

    // $XDG_CACHE_HOME/railvisor (an absolute XDG_CACHE_HOME only), else
    // $HOME/.cache/railvisor, else empty.
    static std::filesystem::path DefaultDir(const char* xdgCacheHome, const char* home);
    static std::filesystem::path DefaultDir();
    // This build's generators.
    static std::uint64_t BuildVersion();

    // The checked contents, or nothing when the file is missing, stale or damaged.
    std::optional<PictureLevels> LoadPicture(const std::string& name) const;
    std::optional<Sound> LoadSound(const std::string& name) const;
    // The same sound as the mixer plays it, converted piece by piece as it is read (never
    // both forms of a long clip at once).
    std::optional<PcmClip> LoadClip(const std::string& name) const;
    // Writes the file (atomically); false when the cache cannot be written.
    bool StorePicture(const std::string& name, const PictureLevels& levels) const;
    bool StoreSound(const std::string& name, const Sound& sound) const;
    bool StoreSound(const std::string& name, const PcmClip& clip) const;
    // A cheap look at the header and size only (the checksum is checked on load).
    bool HasPicture(const std::string& name) const;
    bool HasSound(const std::string& name) const;

    // A short list of names kept from one start to the next (`what` names the list), such
    // as the pictures the first frame drew. Empty when missing, of another build or damaged;
    // at most kMaxNames names are kept.
    static constexpr std::size_t kMaxNames = 256;
    std::vector<std::string> LoadNames(const std::string& what) const;
    bool StoreNames(const std::string& what, const std::vector<std::string>& names) const;
    // False once a write has failed (or there is no folder): callers keep things in memory.
    bool writable() const { return writable_.load(std::memory_order_relaxed); }
    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path PathOf(bool picture, const std::string& name) const;

private:
    enum class Kind : std::uint32_t { Picture = 1, Sound = 2 };
    // The payload, read piece by piece with its checksum kept up.
    struct Reader {
        std::FILE* file;
        std::uint64_t left;
        std::uint32_t crc;
        bool Take(void* out, std::size_t n);
    };
    // True when the file is there, of this build and whole, and `parse` took its payload.
    bool Read(Kind kind, const std::string& name, const std::function<bool(Reader&)>& parse) const;
    // A sound's payload: its rate, then `size` told how many samples there are and `piece`
    // fed them a piece at a time.
    bool ReadSound(const std::string& name, int& rate, const std::function<void(std::size_t)>& size,
                   const std::function<void(std::span<const float>)>& piece) const;
    bool Write(Kind kind, const std::string& name, const std::vector<std::uint8_t>& payload) const;
    bool Has(Kind kind, const std::string& name) const;
    std::filesystem::path ListPath(const std::string& what) const;
    void Damaged(const std::filesystem::path& file, const char* why) const;

    std::filesystem::path dir_;
    std::uint64_t version_;
    mutable std::atomic<bool> writable_{true};
    mutable std::atomic<bool> damageReported_{false};
};

}  // namespace fe

// The preference store's file image. The first input byte chooses whether the header's
// body length and checksum are taken as given or made to match, so the fuzzer gets past
// the checksum and into the records as well as testing the header's own checks. An image
// that decodes must encode back to the same bytes: the format has one image per map.
#include "fuzz_support.h"
#include "platform/prefs/crc32.h"
#include "platform/prefs/prefs_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void PutU32(std::string& image, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) image[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFFu);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    std::string image(fuzz::AsText(data + 1, size - 1));
    namespace pf = plat::prefs_file;
    if (image.size() >= pf::kHeaderSize) {
        if (mode & 1) PutU32(image, 16, static_cast<std::uint32_t>(image.size() - pf::kHeaderSize));
        if (mode & 2) {
            const std::string_view all(image);
            PutU32(image, 20, plat::Crc32(all.substr(pf::kHeaderSize), plat::Crc32(all.substr(0, 20))));
        }
    }
    const pf::Decoded d = pf::Decode(image);
    if (d.ok && pf::Encode(d.map, d.generation) != image) {
        std::fprintf(stderr, "decoded image does not encode back to the same bytes\n");
        std::abort();
    }
    return 0;
}

#pragma once
// The one bitmap format the stored pictures use, checked while the program is compiled so that
// it never checks its pictures at run time.

#include <cstddef>
#include <cstdint>

namespace assets {

inline constexpr std::uint32_t pictureWidth = 203;
inline constexpr std::uint32_t pictureHeight = 238;
inline constexpr std::uint32_t pictureRowBytes = 612;  // 609 bytes of pixels, 3 of padding
inline constexpr std::uint32_t pictureFileSize = 54 + pictureRowBytes * pictureHeight;

template <std::size_t N>
constexpr std::uint32_t little16(const std::uint8_t (&bytes)[N], std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8;
}

template <std::size_t N>
constexpr std::uint32_t little32(const std::uint8_t (&bytes)[N], std::size_t at) {
    return little16(bytes, at) | little16(bytes, at + 2) << 16;
}

// A whole bitmap file: 203 x 238, 24 bits, uncompressed, bottom-up, a plain 40-byte info
// header and nothing between it and the pixels, every row padded with three zero bytes.
template <std::size_t N>
constexpr bool isStoredBitmap(const std::uint8_t (&bytes)[N]) {
    if (N != pictureFileSize) return false;
    const bool header = bytes[0] == 'B' && bytes[1] == 'M' && little32(bytes, 2) == pictureFileSize &&
                        little16(bytes, 6) == 0 && little16(bytes, 8) == 0 && little32(bytes, 10) == 54 &&
                        little32(bytes, 14) == 40 && little32(bytes, 18) == pictureWidth &&
                        little32(bytes, 22) == pictureHeight && little16(bytes, 26) == 1 &&
                        little16(bytes, 28) == 24 && little32(bytes, 30) == 0 &&
                        little32(bytes, 34) == pictureRowBytes * pictureHeight && little32(bytes, 38) == 0 &&
                        little32(bytes, 42) == 0 && little32(bytes, 46) == 0 && little32(bytes, 50) == 0;
    if (!header) return false;
    for (std::size_t row = 0; row < pictureHeight; ++row)
        for (std::size_t pad = 609; pad < pictureRowBytes; ++pad)
            if (bytes[54 + row * pictureRowBytes + pad] != 0) return false;
    return true;
}

}  // namespace assets

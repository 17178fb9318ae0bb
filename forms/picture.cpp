/*
 * Turns a stored bitmap file into opaque 32-bit pixels with the top row first, relying on the
 * header values as they stand.
 */
#include "forms/picture.hpp"

namespace forms {

namespace {

std::uint32_t readLittle32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

}  // namespace

Picture::Picture(int id, std::span<const std::uint8_t> bitmapFile)
    : id_(id),
      width_(static_cast<int>(readLittle32(bitmapFile, 18))),
      height_(static_cast<int>(readLittle32(bitmapFile, 22))),
      pixels_(static_cast<std::size_t>(width_ * height_)) {
    const std::size_t pixelData = readLittle32(bitmapFile, 10);
    // Rows are padded to a multiple of four bytes: 203 pixels take 609 bytes, and (609 + 3) / 4 *
    // 4 gives 612.
    const std::size_t stride = (static_cast<std::size_t>(width_) * 3 + 3) / 4 * 4;
    for (int y = 0; y < height_; ++y) {
        // Rows are stored bottom-up.
        const std::uint8_t* source = bitmapFile.data() + pixelData + stride * static_cast<std::size_t>(height_ - 1 - y);
        std::uint32_t* target = pixels_.data() + static_cast<std::size_t>(y * width_);
        // The file stores each pixel as blue, green, red, so source[2] is the red byte.
        for (int x = 0; x < width_; ++x, source += 3)
            target[x] = 0xFF000000u | std::uint32_t{source[2]} << 16 | std::uint32_t{source[1]} << 8 | source[0];
    }
}

}  // namespace forms

#pragma once
// A loaded picture: decoded once from its stored bitmap, shared by every control that shows it.

#include <cstdint>
#include <span>
#include <vector>

namespace forms {

class Picture {
public:
    // Decodes a stored 24-bit bottom-up bitmap file; the build has already checked its header.
    Picture(int id, std::span<const std::uint8_t> bitmapFile);

    int id() const { return id_; }  // lets a platform keep one texture per picture
    int width() const { return width_; }
    int height() const { return height_; }
    // Top row first, 0xAARRGGBB with alpha 0xFF.
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    std::uint32_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }

private:
    int id_;
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace forms

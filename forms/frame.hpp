#pragma once
// What a form repaint puts on screen: the form's background, then every picture box in
// stacking order, each filled with its background colour and its picture drawn 1:1 from its
// top-left corner, unscaled and clipped to the box.

#include <cstdint>
#include <vector>

#include "forms/picture.hpp"

namespace forms {

struct BoxView {
    int member = 0;  // index in its control array
    int left = 0;  // pixels of the client area
    int top = 0;
    int width = 0;
    int height = 0;
    std::uint32_t backColour = 0x000000;
    const Picture* picture = nullptr;
};

struct Frame {
    std::uint32_t backColour = 0x000000;
    std::vector<BoxView> boxes;  // bottom first
};

// A frame drawn in memory: the layers that draw in software, and the tests, use it.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height)) {}
    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
    std::uint32_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;  // 0xAARRGGBB, top row first
};

void drawFrame(const Frame& frame, Canvas& canvas);

}  // namespace forms

/*
 * Draws a frame in software by painting from back to front, so a later box covers an earlier one
 * where they overlap.
 */
#include "forms/frame.hpp"

#include <algorithm>

namespace forms {

void drawFrame(const Frame& frame, Canvas& canvas) {
    const std::uint32_t back = 0xFF000000u | frame.backColour;
    for (int y = 0; y < canvas.height(); ++y) std::fill_n(canvas.row(y), canvas.width(), back);
    for (const BoxView& box : frame.boxes) {
        // Clipping keeps the writes inside the canvas. A box at left -10 with width 205 is drawn
        // over columns 0 to 194, and its picture starts at column 10 because x - box.left is 10
        // there.
        const int left = std::max(box.left, 0);
        const int right = std::min(box.left + box.width, canvas.width());
        const int top = std::max(box.top, 0);
        const int bottom = std::min(box.top + box.height, canvas.height());
        if (left >= right || top >= bottom) continue;
        const std::uint32_t boxBack = 0xFF000000u | box.backColour;
        for (int y = top; y < bottom; ++y) {
            std::uint32_t* row = canvas.row(y);
            std::fill(row + left, row + right, boxBack);
            const Picture* picture = box.picture;
            const int pictureY = y - box.top;
            if (picture == nullptr || pictureY >= picture->height()) continue;
            const int pictureRight = std::min(right, box.left + picture->width());
            for (int x = left; x < pictureRight; ++x) row[x] = picture->pixel(x - box.left, pictureY);
        }
    }
}

}  // namespace forms

#pragma once
// The shape of a form as it is stored with the program: window settings, controls in their
// stored order (places and sizes in twips), the timer interval and the distinct pictures.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace forms {

inline constexpr int twipsPerPixel = 15;

enum class WindowState { normal, maximised };

struct WindowSettings {
    std::string_view title;
    WindowState state = WindowState::maximised;
    bool border = false;
    bool showInTaskbar = false;
    std::uint32_t backColour = 0x000000;  // 0xRRGGBB
    int clientWidthTwips = 0;
    int clientHeightTwips = 0;
};

enum class ControlKind { timer, pictureBox, imageHolder };

struct StoredControl {
    ControlKind kind;
    std::string_view name;
    int index = 0;  // member of the control array
    int leftTwips = 0;
    int topTwips = 0;
    int widthTwips = 0;
    int heightTwips = 0;
    int picture = -1;          // index into StoredForm::pictures, -1 for none
    std::uint32_t backColour = 0x000000;
    std::uint32_t interval = 0;  // timers only, in milliseconds
    bool enabled = true;
};

struct StoredForm {
    WindowSettings window;
    std::vector<StoredControl> controls;  // in stored order: the first picture box lies on top
    std::vector<std::span<const std::uint8_t>> pictures;  // each a whole bitmap file
};

}  // namespace forms

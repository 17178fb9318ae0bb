// Form1 as it is stored with the program: its window, its controls in stored order with their
// places and sizes in twips, its timer and its four pictures.

#include "assets/form1_layout.hpp"

#include "assets/stored_bitmap.hpp"

namespace assets {

namespace {

// The array's length comes from the included bytes, so isStoredBitmap receives the true file size
// as N, and a picture with bytes missing or added stops the build.
constexpr std::uint8_t ownPicture0[] = {
#include "own0.bmp.inc"
};
constexpr std::uint8_t ownPicture1[] = {
#include "own1.bmp.inc"
};
constexpr std::uint8_t ownPicture2[] = {
#include "own2.bmp.inc"
};
constexpr std::uint8_t gatheringPicture[] = {
#include "gathering.bmp.inc"
};

// Picture takes width, height and pixel offset straight from the file header without checking
// them, so these assertions are what keep its reads inside the array. The size required is 54 +
// 612 * 238 = 145,710 bytes.
static_assert(isStoredBitmap(ownPicture0), "assets/pictures/own0.bmp is not a stored 203 x 238 24-bit bitmap");
static_assert(isStoredBitmap(ownPicture1), "assets/pictures/own1.bmp is not a stored 203 x 238 24-bit bitmap");
static_assert(isStoredBitmap(ownPicture2), "assets/pictures/own2.bmp is not a stored 203 x 238 24-bit bitmap");
static_assert(isStoredBitmap(gatheringPicture), "assets/pictures/gathering.bmp is not a stored 203 x 238 24-bit bitmap");

// The stored places of the picture boxes are the home row the form returns them to.
static_assert(360 / forms::twipsPerPixel == 24 && 3540 / forms::twipsPerPixel == 236 &&
              6720 / forms::twipsPerPixel == 448 && 2400 / forms::twipsPerPixel == 160);
// At 15 twips to the pixel a box is 205 x 239, while its picture is 203 x 238, so two columns at
// the right and one row at the bottom show the box's background colour.
static_assert(3075 / forms::twipsPerPixel == 205 && 3585 / forms::twipsPerPixel == 239);

using forms::ControlKind;

}  // namespace

// The form is built on the first call, and each later call returns the same object. The order of
// the controls carries meaning: Runtime puts each further picture box beneath those before it, so
// Picture1 index 1 lies on top, then 0, then 2. The index, not the place in the list, selects the
// element of the control array. The pictures list must keep the order of the index constants in
// the header.
const forms::StoredForm& storedForm1() {
    static const forms::StoredForm form{
        .window = {.title = "Form1",
                   .state = forms::WindowState::maximised,
                   .border = false,
                   .showInTaskbar = false,
                   .backColour = 0x000000,
                   .clientWidthTwips = 10650,
                   .clientHeightTwips = 7320},
        .controls =
            {
                {.kind = ControlKind::timer, .name = "Timer1", .leftTwips = 2850, .topTwips = 510, .interval = 30000},
                {.kind = ControlKind::pictureBox, .name = "Picture1", .index = 1, .leftTwips = 3540, .topTwips = 2400,
                 .widthTwips = 3075, .heightTwips = 3585, .picture = ownPicture1Index},
                {.kind = ControlKind::pictureBox, .name = "Picture1", .index = 0, .leftTwips = 360, .topTwips = 2400,
                 .widthTwips = 3075, .heightTwips = 3585, .picture = ownPicture0Index},
                {.kind = ControlKind::pictureBox, .name = "Picture1", .index = 2, .leftTwips = 6720, .topTwips = 2400,
                 .widthTwips = 3075, .heightTwips = 3585, .picture = ownPicture2Index},
                {.kind = ControlKind::imageHolder, .name = "Image1", .index = 3, .leftTwips = 8580, .topTwips = 270,
                 .widthTwips = 1275, .heightTwips = 1560, .picture = gatheringPictureIndex},
                {.kind = ControlKind::imageHolder, .name = "Image1", .index = 2, .leftTwips = 7230, .topTwips = 240,
                 .widthTwips = 1275, .heightTwips = 1560, .picture = ownPicture2Index},
                {.kind = ControlKind::imageHolder, .name = "Image1", .index = 1, .leftTwips = 5760, .topTwips = 210,
                 .widthTwips = 1275, .heightTwips = 1560, .picture = ownPicture1Index},
                {.kind = ControlKind::imageHolder, .name = "Image1", .index = 0, .leftTwips = 4230, .topTwips = 300,
                 .widthTwips = 1275, .heightTwips = 1560, .picture = ownPicture0Index},
            },
        .pictures = {ownPicture0, ownPicture1, ownPicture2, gatheringPicture},
    };
    return form;
}

}  // namespace assets

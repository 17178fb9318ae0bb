#pragma once
// Form1's stored layout and pictures, built into the program.

#include "forms/stored_form.hpp"

namespace assets {

// Indexes into StoredForm::pictures.
inline constexpr int ownPicture0Index = 0;
inline constexpr int ownPicture1Index = 1;
inline constexpr int ownPicture2Index = 2;
inline constexpr int gatheringPictureIndex = 3;

const forms::StoredForm& storedForm1();

}  // namespace assets

#pragma once

#include "resources/generator/named_picture.h"

namespace discavo::pictures {

// The application icon and the four frames of its animation.
PictureList speaker_icons();

} // namespace discavo::pictures

#pragma once

#include "resources/generator/named_picture.h"

namespace discavo::pictures {

// The About window's icon (book and disc) and its keyboard picture.
PictureList about_pictures();

} // namespace discavo::pictures

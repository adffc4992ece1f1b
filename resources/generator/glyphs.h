#pragma once

#include "resources/generator/named_picture.h"

namespace discavo::pictures {

// The twelve 16 x 16 glyphs of the tool bar and the menu, glyph00 to glyph11.
PictureList glyphs();

} // namespace discavo::pictures

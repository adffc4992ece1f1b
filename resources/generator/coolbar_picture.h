#pragma once

#include "resources/generator/named_picture.h"

namespace discavo::pictures {

// The 314 x 112 sky with clouds and two snowy peaks behind the cool bar.
PictureList coolbar_picture();

} // namespace discavo::pictures

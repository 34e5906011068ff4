#pragma once

#include "gifanim/GifReader.h"

// "Load image...": the images of a file go into the animation at
// `position`. A GIF (by its signature) goes straight to GifReader; any
// other picture the image layer reads is converted to an 8-bit GIF in
// memory first. A file that cannot be read changes nothing.
namespace GifImport {
GifReader::Result insertFile(const QString &path, GifAnimation &anim, int position);
}

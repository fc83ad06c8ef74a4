// Pictures of the resources as Qt images.
#pragma once
#include "host/templates.h"

#include <QImage>

namespace host::qt {

// A picture as a 32-bit image with alpha; transparent pels get alpha 0.
QImage ToImage(const Picture& picture);

} // namespace host::qt

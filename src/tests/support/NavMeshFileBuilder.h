#pragma once

// Navigation-mesh files for the tests and the fuzz seeds: the content kit's
// writer.

#include "contentkit/NavMeshFileBuilder.h"

namespace gametest {

using contentkit::NavMeshFileBuilder;

} // namespace gametest

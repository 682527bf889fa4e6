#pragma once

// Triangle soups made into navigation-mesh files for the tests and the fuzz
// seeds: the content kit's own, which the content tool makes the levels'
// navigation meshes with.

#include "contentkit/NavMeshSoup.h"
#include "support/NavMeshFileBuilder.h"

namespace gametest {

using contentkit::NavMeshSoup;

} // namespace gametest

#pragma once

#include "contentkit/RecordWriter.h"
#include "makecontent/ContentSources.h"

// The files a level's geometry makes, from its checked rooms.
//
// The navigation mesh covers every room's floor in cells of the level grid,
// two triangles a cell; cells of rooms that meet side by side at one height
// share their sides, so that paths cross the portals between them.
contentkit::Bytes BuildLevelNavMesh(const ContentSources::Level& level);

/*
 * Borrows the map from the shared cache; a failed load replaces any earlier map with null.
 */
#include "standin/SurfaceRecord.h"

#include "standin/SurfaceMap.h"

void SurfaceRecord::LoadMap(std::int32_t resourceIndex) { m_map = SurfaceMap::Load(resourceIndex); }

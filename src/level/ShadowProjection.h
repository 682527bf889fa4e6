#pragma once

#include <vector>

#include "zanith/core/CMatrix4.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/core/vector3d.h"

// The box of the points transformed by m (each divided by its w when
// perspective): the first point sets both corners, the others extend them.
// An empty list leaves out as it is.
void ComputeTransformedBounds(zanith::core::aabbox3df& out, const zanith::core::CMatrix4& m,
                              const std::vector<zanith::core::vector3df>& points, bool perspective);

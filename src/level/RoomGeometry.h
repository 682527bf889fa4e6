#pragma once

#include "zanith/core/plane3d.h"
#include "zanith/core/vector3d.h"

// The plane, slab and triangle routines that the room and portal queries are
// built from.

// The plane through three points: normal (b - a) x (c - a), normalised when it
// is not zero, and D = -normal . a.
void MakePlaneFromPoints(zanith::core::plane3df& plane, const zanith::core::vector3df& a,
                         const zanith::core::vector3df& b, const zanith::core::vector3df& c);

// Narrows [t0, t1] to the part of the coordinate's run from a (t = 0) to b
// (t = 1) that lies inside [min, max]; false when none does. A run that does
// not move (a = b) keeps the range when it lies inside and misses otherwise.
bool ClipSegmentToSlab(float min, float max, float a, float b, float& t0, float& t1);

// Whether point lies on the same side of the edge from a to b as the third
// corner c (points on the edge count as inside).
bool IsOnInnerSideOfEdge(const zanith::core::vector3df& point, const zanith::core::vector3df& a,
                         const zanith::core::vector3df& b, const zanith::core::vector3df& c);

// The point where the whole line through origin along direction meets the
// triangle's plane (written for every line not parallel to it, behind the
// origin too), and whether it lies inside the triangle, edges included. A
// line within 1e-6 of parallel (and a triangle without area) never hits.
bool IntersectRayTriangle(const zanith::core::vector3df triangle[3], const zanith::core::vector3df& origin,
                          const zanith::core::vector3df& direction, zanith::core::vector3df& hit);

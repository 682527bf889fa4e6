#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/core/line3d.h"
#include "zanith/core/triangle3d.h"

#include <cstdint>

namespace zanith {
namespace scene {

// The collision triangles of a scene node. Each query copies the selected
// triangles into the caller's array, transformed to world space (then by the
// optional transform), and reports how many it wrote.
class ITriangleSelector : public virtual IReferenceCounted
{
public:
    virtual std::int32_t getTriangleCount() const = 0;
    virtual void getTriangles(core::triangle3df* out, std::int32_t size, std::int32_t& count,
                              const core::CMatrix4* transform) = 0;
    virtual void getTriangles(core::triangle3df* out, std::int32_t size, std::int32_t& count,
                              const core::aabbox3df& box, const core::CMatrix4* transform) = 0;
    virtual void getTriangles(core::triangle3df* out, std::int32_t size, std::int32_t& count,
                              const core::line3df& line, const core::CMatrix4* transform) = 0;
};

} // namespace scene
} // namespace zanith

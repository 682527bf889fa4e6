#pragma once

#include <cstdint>

#include "standin/SurfaceRecord.h"
#include "zanith/IUserData.h"

namespace zanith {
namespace video {
class CMaterial;
}
} // namespace zanith

// Stand-in for the user data that the rendering extensions keep on each
// level material, until they exist: only its surface record. Counted.
class MaterialUserData : public zanith::IUserData
{
public:
    void grab() override { ++m_references; }
    void drop() override;

    SurfaceRecord& GetSurfaceRecord() { return m_surface; }

    // The material's surface record; a material without user data gets a new
    // one. Null when the material carries user data of another kind.
    static SurfaceRecord* GetSurfaceRecord(zanith::video::CMaterial& material);

private:
    std::int32_t m_references = 0;
    SurfaceRecord m_surface;
};

#pragma once

#include <cstdint>

class SurfaceMap;

// Stand-in for the surface record that a material's user data keeps, until
// the rendering extensions have it: a surface type (-1 while not decided)
// and a shared surface map (null when none).
class SurfaceRecord
{
public:
    bool IsDecided() const { return m_type != -1 || m_map != nullptr; }
    std::int32_t GetType() const { return m_type; }
    void SetType(std::int32_t type) { m_type = type; }
    SurfaceMap* GetMap() const { return m_map; }
    // The record's map becomes the shared map of that resource (none when it
    // cannot be read).
    void LoadMap(std::int32_t resourceIndex);

private:
    std::int32_t m_type = -1;
    SurfaceMap* m_map = nullptr;
};

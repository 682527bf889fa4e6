#pragma once

#include <cstdint>

namespace zanith::video {
class CGlobalMaterialParameterManager;
}

// A counted reference to one entry of the driver's global parameter
// collection: the collection (null when empty) and the entry's id (65535 when
// empty). Copies add a reference; reset and destruction drop it.
class GlobalParameterHandle
{
public:
    static constexpr std::uint16_t k_none = 0xFFFF;

    GlobalParameterHandle() = default;
    // Refers to the entry when the collection holds one for id, else stays empty.
    GlobalParameterHandle(zanith::video::CGlobalMaterialParameterManager* manager, std::uint16_t id);
    GlobalParameterHandle(const GlobalParameterHandle& other);
    GlobalParameterHandle& operator=(const GlobalParameterHandle& other);
    ~GlobalParameterHandle() { Reset(); }

    void Reset();
    zanith::video::CGlobalMaterialParameterManager* GetManager() const { return m_manager; }
    std::uint16_t GetId() const { return m_id; }

private:
    zanith::video::CGlobalMaterialParameterManager* m_manager = nullptr;
    std::uint16_t m_id = k_none;
};

#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "physics/RayCast.h"
#include "shell/ShellServices.h"

namespace gametest {

// The shell's services with the world's ray cast answered by the test's own
// caster (from, vector, collision filter), as if a world were played:
// installed for the object's life, the services before it put back after.
class RayCastServices : public ShellServices
{
public:
    using Caster = std::function<RayCastResult(const float from[3], const float vector[3], std::int32_t filter)>;

    explicit RayCastServices(Caster caster) : m_caster(std::move(caster)), m_previous(GameServices::Get())
    {
        GameServices::Install(this);
    }
    ~RayCastServices() override { GameServices::Install(m_previous); }
    RayCastServices(const RayCastServices&) = delete;
    RayCastServices& operator=(const RayCastServices&) = delete;

    bool CastRay(const float from[3], const float vector[3], std::int32_t filter, RayCastResult& hit) const override
    {
        hit = m_caster(from, vector, filter);
        return true;
    }
    bool HasWorld() const override { return true; }

private:
    Caster m_caster;
    GameServices* m_previous;
};

} // namespace gametest

// Reads arbitrary bytes as a physics file and a level mesh file. What the
// physics file holds is put in a world and stepped; the mesh is compiled and
// cast at. Nothing may read outside the input, hang, or put
// a position that is not a number into the world.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "physics/PhysicsBody.h"
#include "physics/PhysicsEnvironmentMesh.h"
#include "physics/PhysicsFile.h"
#include "physics/PhysicsManager.h"

#include <btBulletDynamicsCommon.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 1 << 20)
        return 0;
    // Exactly the input, so that the sanitizer sees any byte read past it.
    std::vector<std::uint8_t> bytes(data, data + size);
    const auto length = static_cast<std::int32_t>(bytes.size());

    // One world for the whole run (making one is costly); what an input adds
    // leaves it when the input is done.
    static const float bounds[6] = {-100000.0f, -100000.0f, -100000.0f, 100000.0f, 100000.0f, 100000.0f};
    static PhysicsManager manager(bounds);
    std::vector<boost::intrusive_ptr<PhysicsSystem>> systems;
    if (PhysicsFile::Read(bytes.data(), length, systems, nullptr)) {
        for (const auto& system : systems) {
            for (std::int32_t i = 0; i < system->GetBodyCount(); ++i) {
                const btVector3& at = system->GetBody(i)->GetRigidBody()->getCenterOfMassPosition();
                if (!std::isfinite(at.x()) || !std::isfinite(at.y()) || !std::isfinite(at.z()))
                    std::abort();
            }
            manager.AddToWorld(system.get());
        }
        manager.Step(1.0f / 60.0f);
    } else if (!systems.empty()) {
        std::abort();
    }

    systems.clear();

    auto mesh = std::make_unique<PhysicsEnvironmentMesh>(&manager);
    mesh->LoadMeshes(bytes.data(), length, "fuzz");
    mesh->Compile(-1, false);
    const float from[3] = {0.0f, 1000.0f, 0.0f};
    const float down[3] = {0.0f, -2000.0f, 0.0f};
    float distance = 0.0f;
    float triangle[9];
    float point[3];
    std::int32_t surface = 0;
    // Mesh file parts have no surface record.
    if (manager.CastRayClosest(from, down, &distance, triangle, point, &surface, 2)
        && manager.GetLastRayHit() == mesh->GetBody() && surface != 0)
        std::abort();
    return 0;
}

/*
 * Varies the 3D model by overrides alone and adds no state: the base does the loading, and the
 * empty unloadModel keeps what the base would release.
 */
#include "vantle/display/ASParticleSystem.h"

#include "vantle/script/ClassId.h"

namespace vantle {

ASParticleSystem::ASParticleSystem(Player* player)
    : ASModel3D(player)
{
}

bool ASParticleSystem::is(int classId) const
{
    return classId == CLASS_PARTICLE_SYSTEM || ASModel3D::is(classId);
}

void ASParticleSystem::unloadModel()
{
}

void ASParticleSystem::loadFile(const String& path)
{
    ASModel3D::loadModel(path, nullptr);
}

ASObject* ASParticleSystem::newOp(Player* player)
{
    return new ASParticleSystem(player);
}

} // namespace vantle

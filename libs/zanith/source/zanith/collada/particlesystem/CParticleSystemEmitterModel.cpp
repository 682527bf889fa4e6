#include "zanith/collada/particlesystem/CParticleSystemEmitterModel.h"

namespace zanith {
namespace collada {
namespace ps {

CParticleSystemEmitterModel::~CParticleSystemEmitterModel() = default;

} // namespace ps
} // namespace collada
} // namespace zanith

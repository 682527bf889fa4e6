#include "zanith/collada/particlesystem/CParticleSystemForcesModel.h"

namespace zanith {
namespace collada {
namespace ps {

CParticleSystemForcesModel::~CParticleSystemForcesModel() = default;

} // namespace ps
} // namespace collada
} // namespace zanith

#include "zanith/collada/particlesystem/CParticleSystemSpinModel.h"

namespace zanith {
namespace collada {
namespace ps {

CParticleSystemSpinModel::~CParticleSystemSpinModel() = default;

} // namespace ps
} // namespace collada
} // namespace zanith

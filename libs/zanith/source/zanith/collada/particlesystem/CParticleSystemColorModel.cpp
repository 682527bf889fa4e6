#include "zanith/collada/particlesystem/CParticleSystemColorModel.h"

namespace zanith {
namespace collada {
namespace ps {

CParticleSystemColorModel::~CParticleSystemColorModel() = default;

} // namespace ps
} // namespace collada
} // namespace zanith

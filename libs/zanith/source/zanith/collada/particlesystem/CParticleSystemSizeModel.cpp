#include "zanith/collada/particlesystem/CParticleSystemSizeModel.h"

namespace zanith {
namespace collada {
namespace ps {

CParticleSystemSizeModel::~CParticleSystemSizeModel() = default;

} // namespace ps
} // namespace collada
} // namespace zanith

#include "zanith/collada/particlesystem/CParticleSystemMotionModel.h"

namespace zanith {
namespace collada {
namespace ps {

CParticleSystemMotionModel::~CParticleSystemMotionModel() = default;

} // namespace ps
} // namespace collada
} // namespace zanith

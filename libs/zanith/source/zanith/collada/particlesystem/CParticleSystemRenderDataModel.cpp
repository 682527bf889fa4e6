#include "zanith/collada/particlesystem/CParticleSystemRenderDataModel.h"

namespace zanith {
namespace collada {
namespace ps {

CParticleSystemRenderDataModel::~CParticleSystemRenderDataModel() = default;

} // namespace ps
} // namespace collada
} // namespace zanith

#include "zanith/collada/particlesystem/IForce.h"

namespace zanith {
namespace collada {
namespace ps {

IForce::~IForce() = default;

} // namespace ps
} // namespace collada
} // namespace zanith

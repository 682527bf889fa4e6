#include "zanith/collada/particlesystem/IEmissionDomain.h"

namespace zanith {
namespace collada {
namespace ps {

IEmissionDomain::~IEmissionDomain() = default;

} // namespace ps
} // namespace collada
} // namespace zanith

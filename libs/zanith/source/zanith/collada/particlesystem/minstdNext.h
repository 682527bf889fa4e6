#pragma once

#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

// The particle code's plain random numbers: the minimal-standard generator
// (multiplier 48271, modulus 2^31 - 1). Advances state once and answers
// state / (2^31 - 1) as a float in (0, 1].
float minstdNext(std::int32_t& state);

// A state the generator can start from: seed mod (2^31 - 1), with 0 (which
// would make every following state 0) replaced by 1.
std::int32_t toRandomState(std::int32_t seed);

} // namespace ps
} // namespace collada
} // namespace zanith

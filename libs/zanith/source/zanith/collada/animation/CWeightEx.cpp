#include "zanith/collada/animation/CWeightEx.h"

namespace zanith {
namespace collada {
namespace animation_track {

const CWeightEx CWeightEx::s_Instance;

} // namespace animation_track
} // namespace collada
} // namespace zanith

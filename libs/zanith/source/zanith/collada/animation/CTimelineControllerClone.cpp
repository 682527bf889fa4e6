/*
 * Ties a copied animator's controller to its source by keeping a counted reference to it.
 */
#include "zanith/collada/animation/CTimelineControllerClone.h"

namespace zanith {
namespace collada {

CTimelineControllerClone::CTimelineControllerClone(scene::ITimelineController& source) : m_source(&source) {}

CTimelineControllerClone::~CTimelineControllerClone() = default;

} // namespace collada
} // namespace zanith

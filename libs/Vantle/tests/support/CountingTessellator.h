#pragma once

#include "vantle/geometry/MeshSet.h"
#include "vantle/render/tessellator.h"

#include <vector>

namespace vantle_test {

// Installed for its lifetime in front of the player's tessellator: records
// the tolerance and the mode flags of every mesh-set build, then builds.
struct CountingTessellator
{
    CountingTessellator()
        : m_previous(vantle::getTessellateFunction())
    {
        vantle::setTessellateFunction(&tessellate);
        tolerances().clear();
        modeFlags().clear();
    }
    ~CountingTessellator() { vantle::setTessellateFunction(m_previous); }
    CountingTessellator(const CountingTessellator&) = delete;
    CountingTessellator& operator=(const CountingTessellator&) = delete;

    static std::vector<float>& tolerances()
    {
        static std::vector<float> asked;
        return asked;
    }
    // The two mode flags at each build, as flag A + 2 * flag B.
    static std::vector<int>& modeFlags()
    {
        static std::vector<int> seen;
        return seen;
    }

    static void tessellate(vantle::MeshSet* set, vantle::ShapeCharacterDef* shape, float tolerance)
    {
        tolerances().push_back(tolerance);
        modeFlags().push_back(vantle::getTessellatorFlagA() + 2 * vantle::getTessellatorFlagB());
        vantle::MeshSet::build(set, shape, tolerance);
    }

private:
    vantle::TessellateFunction m_previous;
};

} // namespace vantle_test

#pragma once

#include "zanith/collada/particlesystem/IParticleContext.h"
#include "zanith/scene/IMesh.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

class IEmissionDomain;

// Where newborns appear: one emission domain, chosen by m_Shape at reset
// (0 box, 1 sphere, 2 cylinder, 3 point, 4 blob, 5 cone, 6 line, 7 mesh),
// placed by the world matrix (the identity in local space) before each batch.
// The domains read the size fields below in place.
class CParticleSystemEmitterModel : public virtual IParticleContext
{
public:
    CParticleSystemEmitterModel();
    ~CParticleSystemEmitterModel() override;

    void initParticles(SParticle* first, SParticle* last);
    // Rebuilds the domain of m_Shape and places it.
    void reset();
    // Places the domain by the world matrix, unless in local space or without one.
    void updateDomainTransform();
    void setShapeMesh(const boost::intrusive_ptr<scene::IMesh>& mesh);
    void* getParameterAddress(std::uint32_t id) override;

    IEmissionDomain* getDomain() const { return m_Domain; }

    std::uint32_t m_Shape = 0;
    // Meaning by shape: box Z extent, sphere and cylinder radius, blob
    // deviation, cone inner radius, line length.
    float m_Radius = 2.f;
    // Box X extent, cone outer radius.
    float m_Width = 2.f;
    // Box Y extent, cylinder and cone height.
    float m_Height = 2.f;
    boost::intrusive_ptr<scene::IMesh> m_ShapeMesh;

private:
    IEmissionDomain* m_Domain = nullptr;
};

} // namespace ps
} // namespace collada
} // namespace zanith

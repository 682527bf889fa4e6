/*
 * Places newborn particles by asking one owned emission domain for positions. The domain is built
 * from m_Shape by reset, so a new shape takes effect only at the next reset, while most domains
 * hold pointers to the size fields of this object. initParticles places the domain first and then
 * generates between beginGeneration and endGeneration.
 */
#include "zanith/collada/particlesystem/CParticleSystemEmitterModel.h"

#include "zanith/collada/particlesystem/CBlobDomain.h"
#include "zanith/collada/particlesystem/CBoxDomain.h"
#include "zanith/collada/particlesystem/CConeDomain.h"
#include "zanith/collada/particlesystem/CCylinderDomain.h"
#include "zanith/collada/particlesystem/CGeometryDomain.h"
#include "zanith/collada/particlesystem/CLineDomain.h"
#include "zanith/collada/particlesystem/CPointDomain.h"
#include "zanith/collada/particlesystem/CSphereDomain.h"
#include "zanith/os/Printer.h"

namespace zanith {
namespace collada {
namespace ps {

// Building a domain here means m_Domain is never null afterwards; the other methods use it without
// a test.
CParticleSystemEmitterModel::CParticleSystemEmitterModel() { reset(); }

CParticleSystemEmitterModel::~CParticleSystemEmitterModel() { delete m_Domain; }

void CParticleSystemEmitterModel::reset()
{
    delete m_Domain;
    m_Domain = nullptr;
    const core::vector3df origin(0.f, 0.f, 0.f);
    switch (m_Shape) {
    case 0: m_Domain = new CBoxDomain(&m_Width, &m_Height, &m_Radius); break;
    case 1: m_Domain = new CSphereDomain(origin, &m_Radius); break;
    case 2: m_Domain = new CCylinderDomain(&m_Radius, &m_Height); break;
    case 3: m_Domain = new CPointDomain(origin); break;
    case 4: m_Domain = new CBlobDomain(origin, &m_Radius); break;
    case 5: m_Domain = new CConeDomain(&m_Height, &m_Width, &m_Radius); break;
    case 6: m_Domain = new CLineDomain(&m_Radius); break;
    case 7: m_Domain = new CGeometryDomain(m_ShapeMesh); break;
    // An unknown shape still gets a domain, which keeps that guarantee.
    default:
        os::Printer::logf(2, "unknown emitter shape, using point emitter.");
        m_Domain = new CPointDomain(origin);
        break;
    }
    updateDomainTransform();
}

void CParticleSystemEmitterModel::updateDomainTransform()
{
    if (!m_LocalSpace && m_WorldMatrix)
        m_Domain->setTransform(*m_WorldMatrix);
}

void CParticleSystemEmitterModel::initParticles(SParticle* first, SParticle* last)
{
    // Set before every batch because the world matrix may have moved since the last one. Without a
    // matrix the domain keeps its transform, in local space too.
    if (m_WorldMatrix)
        m_Domain->setTransform(m_LocalSpace ? core::CMatrix4() : *m_WorldMatrix);
    const std::ptrdiff_t n = last - first;
    // The fraction is raised before use, so four newborns get 0.25, 0.5, 0.75 and 1.
    const float step = n > 0 ? 1.f / static_cast<float>(n) : 1.f;
    m_Domain->beginGeneration();
    float fraction = 0.f;
    for (SParticle* p = first; p != last; ++p) {
        fraction += step;
        p->position = m_Domain->generatePosition(m_RandomState, fraction);
    }
    m_Domain->endGeneration();
}

void CParticleSystemEmitterModel::setShapeMesh(const boost::intrusive_ptr<scene::IMesh>& mesh)
{
    m_ShapeMesh = mesh;
    // Asks the domain that exists, not m_Shape, which may have changed since the last reset and
    // would make the cast wrong. Other domains leave the mesh stored for a later reset.
    if (m_Domain->getType() == 7)
        static_cast<CGeometryDomain*>(m_Domain)->setMesh(m_ShapeMesh);
}

void* CParticleSystemEmitterModel::getParameterAddress(std::uint32_t id)
{
    switch (id) {
    case 34: return &m_Shape;
    case 35: return &m_Radius;
    case 36: return &m_Width;
    case 37: return &m_Height;
    case 38: return &m_ShapeMesh;
    default: return nullptr;
    }
}

} // namespace ps
} // namespace collada
} // namespace zanith

#pragma once

// Particle systems ready to draw on a draw-recording driver: a material over a
// small renderer of that driver, billboard systems reset with it, particles
// placed by hand, and readers of the vertices a bake wrote.

#include "DrawRecordingDriver.h"
#include "MaterialBuilders.h"
#include "ParticleSystemFixture.h"

#include "zanith/collada/particlesystem/CParticleSystemRenderDataModel.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/texture/ITexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace zanith {
namespace test {

// Position, first texture coordinate and colour: the plain billboard layout.
constexpr std::uint32_t BillboardMask =
    (1u << video::EVA_POSITION) | (1u << video::EVA_TEXCOORD0) | (1u << video::EVA_COLOR0);
// The centre-vertex layout adds the normal.
constexpr std::uint32_t CenterVertexMask = BillboardMask | (1u << video::EVA_NORMAL);

// A draw-recording driver that also notes the first texture of the material
// of each draw, as it is at that moment.
class ParticleDrawDriver : public videotest::DrawRecordingDriver
{
public:
    std::vector<video::ITexture*> textures;

protected:
    void drawPrimitivesImpl(video::CVertexStreams& streams, const video::CPrimitiveStream& primitives,
                            std::uint32_t flag) override
    {
        DrawRecordingDriver::drawPrimitivesImpl(streams, primitives, flag);
        boost::intrusive_ptr<video::ITexture> texture;
        const video::CMaterial* m = getRequestedMaterial().get();
        const std::uint16_t id =
            m ? m->getMaterialRenderer()->getParameterIDBySemantic(video::ESPT_TEXTURE, 0, true) : 0xFFFF;
        if (id != 0xFFFF)
            m->getParameter(id, 0, texture);
        textures.push_back(texture.get());
    }
};

struct ParticleDrawingFixture : ParticleSystemFixture
{
    ParticleDrawingFixture()
    {
        driver = new ParticleDrawDriver();
        video::SDriverLimits limits;
        video::IVideoDriver::resetLimits(limits);
        core::SSharedString::poolHook(true);
        driver->initialize(new videotest::RecordingFramebuffer(driver.get(), 640, 480, "screen"), limits);
        // The program reads the diffuse value, so that it is part of the
        // material's pass state.
        const video::SShaderParameterDef diffuse =
            materialtest::param("Diffuse", video::ESPT_CONSTANT, video::ESPVT_FLOAT4);
        shader = new materialtest::FakeShader(1, driver.get(), {diffuse}, 0);
        renderer = materialtest::buildRenderer(driver.get(), "particles", {diffuse}, {{"main", {{shader, {0}}}}});
    }
    ~ParticleDrawingFixture() override
    {
        // The systems (and what they hold of the driver) go first.
        for (CParticleSystem* system : systems) {
            if (system->m_Particles.capacity() > 0)
                manager.freeParticles(system);
            manager.releaseParticleSystem(system);
            delete system;
        }
        systems.clear();
    }

    // A material of a renderer like the fixture's with a texture parameter
    // too, set to texture.
    boost::intrusive_ptr<video::CMaterial> texturedMaterial(const boost::intrusive_ptr<video::ITexture>& texture)
    {
        const video::SShaderParameterDef diffuse =
            materialtest::param("Diffuse", video::ESPT_CONSTANT, video::ESPVT_FLOAT4);
        const auto textured = materialtest::buildRenderer(
            driver.get(), "textured", {diffuse, materialtest::param("Texture", video::ESPT_TEXTURE, video::ESPVT_SAMPLER2D)},
            {{"main", {{shader, {0}}}}});
        boost::intrusive_ptr<video::CMaterial> m = video::CMaterial::allocate(textured, "m", 0);
        m->setParameter(1, 0, texture);
        return m;
    }

    // A material of the renderer whose diffuse value tells it apart.
    boost::intrusive_ptr<video::CMaterial> material(float diffuse = 1.f)
    {
        boost::intrusive_ptr<video::CMaterial> m = video::CMaterial::allocate(renderer, "m", 0);
        m->setParameter(0, 0, core::vector4df(diffuse, diffuse, diffuse, 1.f));
        return m;
    }

    // A billboard system of that capacity, reset with the material, its camera
    // the fixture's view.
    CParticleSystem* drawable(std::uint32_t capacity, const boost::intrusive_ptr<video::CMaterial>& m,
                              bool batched = false, std::uint32_t mask = BillboardMask)
    {
        CParticleSystem* s = make(capacity);
        s->m_Material = m;
        s->m_VertexAttributeMask = mask;
        s->m_Batched = batched;
        s->m_CameraMatrix = &view;
        s->reset();
        return s;
    }

    // Gives the system n particles of size (1, 1) along x, all opaque white.
    static void place(CParticleSystem* s, std::uint32_t n)
    {
        s->m_Particles.clear();
        for (std::uint32_t i = 0; i < n; ++i) {
            collada::ps::SParticle p;
            p.position = core::vector3df(static_cast<float>(i), 0.f, -1.f);
            p.size = core::vector3df(1.f, 1.f, 1.f);
            s->m_Particles.push_back(p);
        }
    }

    // Takes the system down now, as its owner would.
    void destroy(CParticleSystem* s)
    {
        systems.erase(std::find(systems.begin(), systems.end(), s));
        if (s->m_Particles.capacity() > 0)
            manager.freeParticles(s);
        manager.releaseParticleSystem(s);
        delete s;
    }

    // Value of an attribute of vertex v, read from its stream's buffer.
    template <class T>
    static T read(const video::CVertexStreams& streams, std::uint32_t attribute, std::uint32_t v)
    {
        const video::SVertexStream& s = streams.streams[streams.findStream(attribute)];
        T value;
        std::memcpy(&value, static_cast<const std::uint8_t*>(s.buffer->getClientData()) + s.offset + v * s.stride,
                    sizeof value);
        return value;
    }

    core::CMatrix4 view;
    boost::intrusive_ptr<ParticleDrawDriver> driver;
    boost::intrusive_ptr<video::IShader> shader;
    boost::intrusive_ptr<video::CMaterialRenderer> renderer;
};

} // namespace test
} // namespace zanith

#pragma once

// The batch-mesh pass over the engine's draw compiler: a recording driver
// that keeps every world transformation with its instance slot and counts
// the driver bindings it makes, test programs reading positions (and, when
// asked, an "InstanceTable" of built-in kind 26 and a per-instance "Tint"
// array), and nodes that draw a known triangle list of CPU buffers through
// drawMeshBuffer with their own world matrix.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "MaterialBuilders.h"
#include "Memory/CustomAlloc.h"
#include "RecordingVideoDriver.h"
#include "SceneManagerFixtures.h"
#include "render/ManualBatchSceneNode.h"
#include "support/LogFilterScope.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/CSceneGraphCuller.h"
#include "zanith/scene/SDrawCompiler.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/shader/CGLSLShader.h"
#include "zanith/video/shader/CGLSLShaderCode.h"
#include "zanith/video/material/SShaderVertexAttributeDef.h"

namespace gametest {

// A driver buffer whose host storage is plain memory, so that buffers
// without a client copy can be mapped, with the flags of every bind.
class HostMemoryBuffer : public zanith::video::CNullDriver::CBuffer
{
public:
    using CBuffer::CBuffer;
    std::vector<std::uint32_t> binds;

protected:
    void bindImpl(std::uint32_t flags, std::uint32_t) override
    {
        binds.push_back(flags);
        m_host.resize(m_size);
        if (m_clientData && m_size)
            std::memcpy(m_host.data(), m_clientData, m_size);
        m_state |= EBS_HOST;
    }
    void resetHostImpl(std::uint32_t, std::uint32_t) override { m_host.clear(); }
    void* mapImpl(std::uint32_t, std::uint32_t offset, std::uint32_t size, std::uint32_t) override
    {
        m_host.resize(m_size);
        return std::uint64_t(offset) + size <= m_host.size() ? m_host.data() + offset : nullptr;
    }
    void subDataImpl(std::uint32_t offset, std::uint32_t size, const void* data, std::uint32_t, std::uint32_t) override
    {
        if (std::uint64_t(offset) + size <= m_host.size())
            std::memcpy(m_host.data() + offset, data, size);
    }

private:
    std::vector<std::uint8_t> m_host;
};

class BatchRecordingDriver : public videotest::RecordingDriver
{
public:
    // Buffers made from now on have host memory (HostMemoryBuffer).
    bool hostBuffers = false;
    boost::intrusive_ptr<zanith::video::IBuffer> createBuffer(const zanith::video::IBuffer::SCreationParameters& p) override
    {
        if (!hostBuffers)
            return RecordingDriver::createBuffer(p);
        return new HostMemoryBuffer(this, p);
    }
    struct World
    {
        zanith::core::CMatrix4 matrix;
        std::uint32_t slot;
    };
    zanith::video::CDriverBinding* createDriverBinding() override
    {
        ++bindingsMade;
        return RecordingDriver::createDriverBinding();
    }
    std::vector<World> worlds;
    int bindingsMade = 0;
    // Every indexed draw: its index buffer, its offset, the indices read at
    // the draw, and whether primitive batching was on.
    struct Draw
    {
        const zanith::video::IBuffer* indexBuffer;
        std::uint32_t offset;
        std::vector<std::uint16_t> indices;
        bool batching;
    };
    std::vector<Draw> draws;

protected:
    void drawPrimitivesImpl(zanith::video::CVertexStreams& streams, const zanith::video::CPrimitiveStream& primitives,
                            std::uint32_t flag) override
    {
        Draw draw{primitives.IndexBuffer.get(), primitives.IndexOffset, {},
                  isFeatureEnabled(zanith::video::IVideoDriver::EVDF_BATCHING)};
        zanith::video::IBuffer* b = primitives.IndexBuffer.get();
        const std::uint64_t end = primitives.IndexOffset + std::uint64_t(primitives.IndexCount) * 2;
        if (b && end <= b->getSize()) {
            if (const auto* data = static_cast<const std::uint8_t*>(b->map(0, 0, b->getSize()))) {
                draw.indices.resize(primitives.IndexCount);
                std::memcpy(draw.indices.data(), data + primitives.IndexOffset, std::size_t(primitives.IndexCount) * 2);
                b->unmap();
            }
        }
        draws.push_back(std::move(draw));
        RecordingDriver::drawPrimitivesImpl(streams, primitives, flag);
    }
    void setTransformImpl(zanith::video::E_TRANSFORMATION_STATE state, const zanith::core::CMatrix4& matrix,
                          const zanith::core::aabbox3df& bounds, std::uint32_t slot) override
    {
        if (state == zanith::video::ETS_WORLD)
            worlds.push_back({matrix, slot});
        RecordingDriver::setTransformImpl(state, matrix, bounds, slot);
    }
};

// A program reading positions, with the given stage-0 parameters.
class PositionShader : public materialtest::FakeShader
{
public:
    PositionShader(std::uint16_t id, zanith::video::IVideoDriver* driver,
                   std::vector<zanith::video::SShaderParameterDef> parameters)
        : FakeShader(id, driver, std::move(parameters), 0)
    {
        m_attribute = zanith::video::SShaderVertexAttributeDef("pos", zanith::video::EVA_POSITION, 0, 1);
        m_vertexAttributes = &m_attribute;
        m_vertexAttributeCount = 1;
        m_vertexAttributeMask = 1u << zanith::video::EVA_POSITION;
    }

private:
    zanith::video::SShaderVertexAttributeDef m_attribute;
};

// Float positions of a CPU buffer, and 16-bit indices.
inline boost::intrusive_ptr<zanith::video::IBuffer> BatchCpuBuffer(zanith::video::IVideoDriver* driver,
                                                                   zanith::video::E_BUFFER_TYPE type, const void* data,
                                                                   std::size_t bytes)
{
    zanith::video::IBuffer::SCreationParameters p;
    p.Type = type;
    p.Usage = zanith::video::EBU_NONE;
    boost::intrusive_ptr<zanith::video::IBuffer> buffer = driver->createBuffer(p);
    void* block = ZanithAlloc(bytes ? bytes : 1, 0);
    std::memcpy(block, data, bytes);
    buffer->reset(static_cast<std::uint32_t>(bytes), block, true);
    return buffer;
}

inline boost::intrusive_ptr<zanith::scene::CMeshBuffer> TriangleBuffer(zanith::video::IVideoDriver* driver,
                                                                       const std::vector<float>& positions,
                                                                       const std::vector<std::uint16_t>& indices)
{
    using namespace zanith::video;
    boost::intrusive_ptr<zanith::scene::CMeshBuffer> buffer(new zanith::scene::CMeshBuffer());
    buffer->VertexStreams = CVertexStreams::allocate(1u << EVA_POSITION);
    SVertexStream& s = buffer->VertexStreams->streams[0];
    s.buffer = BatchCpuBuffer(driver, EBT_VERTEX, positions.data(), positions.size() * sizeof(float));
    s.valueType = EVAVT_FLOAT;
    s.componentCount = 3;
    s.stride = 12;
    buffer->VertexStreams->vertexCount = static_cast<std::uint32_t>(positions.size() / 3);
    buffer->PrimitiveStream.IndexBuffer = BatchCpuBuffer(driver, EBT_INDEX, indices.data(), indices.size() * 2);
    buffer->PrimitiveStream.IndexType = EIT_16BIT;
    buffer->PrimitiveStream.PrimitiveType = EPT_TRIANGLES;
    buffer->PrimitiveStream.IndexCount = static_cast<std::uint32_t>(indices.size());
    buffer->PrimitiveStream.VertexEnd = buffer->VertexStreams->vertexCount;
    return buffer;
}

// A node drawing one mesh buffer with one material under its translation,
// with render id 1 (or the one given).
class BatchSourceNode : public zanith::test::ListedNode
{
public:
    BatchSourceNode(const char* name, boost::intrusive_ptr<zanith::scene::CMeshBuffer> buffer,
                    boost::intrusive_ptr<zanith::video::CMaterial> material, const zanith::core::vector3df& at,
                    std::uint32_t renderId = 1)
        : ListedNode(name, nullptr, zanith::scene::ERP_SOLID), buffer(std::move(buffer)), material(std::move(material))
    {
        renderData = renderId;
        setPosition(at);
        box = zanith::core::aabbox3df(-1, -1, -1, 1, 1, 1);
    }
    void render(std::uint32_t) override
    {
        zanith::video::IVideoDriver* driver = getSceneManager()->getCurrentVideoDriver();
        driver->setTransform(zanith::video::ETS_WORLD, getAbsoluteTransformation());
        if (material)
            driver->setMaterial(material, nullptr);
        driver->drawMeshBuffer(buffer);
    }

    boost::intrusive_ptr<zanith::scene::CMeshBuffer> buffer;
    boost::intrusive_ptr<zanith::video::CMaterial> material;
};

struct BatchScene
{
    BatchScene()
    {
        zanith::video::SDriverLimits limits;
        zanith::video::IVideoDriver::resetLimits(limits);
        zanith::core::SSharedString::poolHook(true);
        driver->initialize(new videotest::RecordingFramebuffer(driver.get(), 64, 64, "screen"), limits);
        driver->calls.clear();
        scene = new zanith::test::TestSceneManager(driver.get(), nullptr, new zanith::scene::CSceneGraphCuller);
    }

    // A material over a renderer of its own on program `shader` (registered
    // under it on first use): "Tint" of `tintSize` elements, per instance
    // when `perInstance`, and "InstanceTable" (kind 26) of `tableSize`
    // elements when it is not 0.
    boost::intrusive_ptr<zanith::video::CMaterial> Material(const char* name, const char* shader,
                                                            std::uint16_t tintSize = 1, bool perInstance = false,
                                                            std::uint16_t tableSize = 0, bool blend = false)
    {
        using namespace zanith::video;
        std::vector<SShaderParameterDef> defs;
        defs.reserve(2);
        defs.push_back(materialtest::param("Tint", ESPT_CONSTANT, ESPVT_FLOAT4, tintSize, 0xFF, perInstance ? 1 : 0));
        if (tableSize)
            defs.push_back(materialtest::param("InstanceTable", 26, ESPVT_FLOAT, tableSize));
        boost::intrusive_ptr<IShader>& program = shaders[shader];
        if (!program) {
            program = new PositionShader(driver->getShaderManager()->getNextId(), driver.get(), defs);
            driver->getShaderManager()->addShader(shader, program);
        }
        std::vector<std::uint16_t> map;
        for (std::uint16_t i = 0; i < defs.size(); ++i)
            map.push_back(i);
        detail::renderpass::SRenderState states;
        states.set(detail::renderpass::SRenderState::BlendEnable, blend ? 1 : 0);
        const auto renderer = materialtest::buildRenderer(
            driver.get(), name, defs, {{"main", {materialtest::SPassSpec(program, map, true, states)}}});
        return renderer ? CMaterial::allocate(renderer, name, 0) : nullptr;
    }

    boost::intrusive_ptr<BatchSourceNode> Add(const char* name, boost::intrusive_ptr<zanith::scene::CMeshBuffer> buffer,
                                              boost::intrusive_ptr<zanith::video::CMaterial> material,
                                              const zanith::core::vector3df& at, std::uint32_t renderId = 1)
    {
        boost::intrusive_ptr<BatchSourceNode> node(
            new BatchSourceNode(name, std::move(buffer), std::move(material), at, renderId));
        scene->getRootSceneNode()->addChild(node);
        node->updateAbsolutePosition();
        nodes.push_back(node);
        return node;
    }

    // Compiles every added node through the pass; the compiler's records
    // (sorted by the pass) stay readable in `compiled`.
    template <class Pass>
    void Compile(Pass& pass)
    {
        compiler = new zanith::scene::SDrawCompiler(scene.get(), driver.get());
        compiler->addPass(&pass);
        compiler->compileNodes(nodes);
    }
    // The segment number the pass gave a node's draw (-1 for none).
    std::int64_t SegmentOf(const zanith::scene::ISceneNode* node, std::uint32_t renderId = 1) const
    {
        const auto& records = compiler->getCompileData().records;
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].node.get() == node && records[i].renderData == renderId)
                return static_cast<std::int64_t>(i);
        return -1;
    }

    LogFilterScope filters;
    boost::intrusive_ptr<BatchRecordingDriver> driver{new BatchRecordingDriver()};
    boost::intrusive_ptr<zanith::test::TestSceneManager> scene;
    std::map<std::string, boost::intrusive_ptr<zanith::video::IShader>> shaders;
    std::vector<zanith::scene::ISceneNode::Ptr> nodes;
    boost::intrusive_ptr<zanith::scene::SDrawCompiler> compiler;
};

// The pixel tests' flat program: each vertex through the world-view-
// projection, every pixel the colour of its "Tint" parameter.
inline const char* const kTintedVertex = "attribute vec4 Position;\n"
                                         "uniform mat4 matWorldViewProjection;\n"
                                         "void main() { gl_Position = matWorldViewProjection * Position; }\n";
inline const char* const kTintedFragment = "precision mediump float;\n"
                                           "uniform vec4 Tint;\n"
                                           "void main() { gl_FragColor = Tint; }\n";

// A GLSL program of the pixel tests from one vertex and one fragment
// source, added to the driver's shaders under name; null when it does not
// link.
inline boost::intrusive_ptr<zanith::video::IShader> AddPixelTestProgram(zanith::video::IVideoDriver* driver,
                                                                        const char* name, const char* vertex,
                                                                        const char* fragment)
{
    using namespace zanith::video;
    const char* const vs[] = {vertex, nullptr};
    const char* const fs[] = {fragment, nullptr};
    boost::intrusive_ptr<CGLSLShader> program(new CGLSLShader(driver->getShaderManager()->getNextId(), name,
                                                              new CGLSLShaderCode("v", vs, 6, driver, false),
                                                              new CGLSLShaderCode("f", fs, 19, driver, false), driver));
    if (!program->isLinked() || !driver->getShaderManager()->addShader(name, program))
        return nullptr;
    return program;
}

// A renderer's parameter map over a program: each of the program's own
// (not automatic) parameters of both stages maps to the index of its name
// among `names`, others to 0xFFFF.
inline std::vector<std::uint16_t> ParameterMapByName(zanith::video::IShader& shader,
                                                     const std::vector<std::string>& names)
{
    std::vector<std::uint16_t> map;
    for (std::uint32_t stage = 0; stage < 2; ++stage)
        for (std::uint16_t i = shader.getAutomaticParameterCount(stage); i < shader.getParameterCount(stage); ++i) {
            const auto found = std::find(names.begin(), names.end(), shader.getParameters(stage)[i].getName());
            map.push_back(found == names.end() ? 0xFFFF : static_cast<std::uint16_t>(found - names.begin()));
        }
    return map;
}

// The draw compiler's records of `count` draws of one mesh buffer of
// `vertices` vertices and `indices` 16-bit indices, as a compile captures
// them: draw d with materials[d % size] under the world matrix world(d).
template <class World>
std::vector<zanith::scene::SDrawCompiler::SDrawCall>
CapturedDraws(const boost::intrusive_ptr<zanith::scene::CMeshBuffer>& buffer,
              const std::vector<boost::intrusive_ptr<zanith::video::CMaterial>>& materials, std::size_t count,
              std::uint32_t vertices, std::uint32_t indices, World world)
{
    const boost::intrusive_ptr<zanith::video::SAttributeStreamMap> table(new zanith::video::SAttributeStreamMap());
    zanith::video::makeAttributeStreamMap(*table, buffer->VertexStreams.get());
    std::vector<zanith::scene::SDrawCompiler::SDrawCall> records(count);
    for (std::size_t d = 0; d < count; ++d) {
        zanith::scene::SDrawCompiler::SDrawCall& r = records[d];
        r.renderData = 1;
        r.material = materials[d % materials.size()];
        r.attributeTable = table;
        r.streams = buffer->VertexStreams;
        r.indexBuffer = buffer->PrimitiveStream.IndexBuffer;
        r.sourceMeshBuffer = buffer;
        r.primitiveRange[1] = indices;
        r.primitiveRange[3] = vertices;
        r.indexType = zanith::video::EIT_16BIT;
        r.world = world(d);
    }
    return records;
}

// Positions [first, end) of a mesh buffer's float position stream.
inline std::vector<float> PositionsOf(const zanith::scene::CMeshBuffer& buffer, std::uint32_t first, std::uint32_t end)
{
    const zanith::video::SVertexStream& s = buffer.VertexStreams->streams[0];
    std::vector<float> out;
    const auto* data = static_cast<const std::uint8_t*>(s.buffer->map(0, 0, s.buffer->getSize()));
    for (std::uint32_t v = first; data && v < end; ++v)
        for (int c = 0; c < 3; ++c) {
            float f;
            std::memcpy(&f, data + s.offset + std::size_t(s.stride) * v + 4 * c, 4);
            out.push_back(f);
        }
    if (data)
        s.buffer->unmap();
    return out;
}

// Indices [first, end) of a mesh buffer's 16-bit index buffer.
inline std::vector<std::uint16_t> IndicesOf(const zanith::scene::CMeshBuffer& buffer, std::uint32_t first,
                                            std::uint32_t end)
{
    zanith::video::IBuffer* b = buffer.PrimitiveStream.IndexBuffer.get();
    std::vector<std::uint16_t> out(end - first);
    const auto* data = static_cast<const std::uint8_t*>(b->map(0, 0, b->getSize()));
    if (data) {
        std::memcpy(out.data(), data + buffer.PrimitiveStream.IndexOffset + 2 * first, out.size() * 2);
        b->unmap();
    }
    return out;
}

} // namespace gametest

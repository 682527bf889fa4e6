#pragma once

// Meshes for scene-object tests: a driver whose buffers keep host storage and
// record their binds and data resets, mesh buffers of chosen streams (with a
// colour stream of its own, shared with the positions, or none), mesh nodes
// of the three mesh kinds over a plain mesh, and materials of a named
// renderer with named techniques and parameters. Part of the level kit
// (LevelKit.h).

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "MaterialBuilders.h"
#include "Memory/CustomAlloc.h"
#include "zanith/collada/CModularSkinnedMeshSceneNode.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/collada/CSkinnedMeshSceneNode.h"
#include "zanith/scene/CMesh.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/IMeshSceneNode.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/material/CMaterial.h"

namespace gametest {

// A buffer over client memory (or, without it, with host storage once bound); binds and data resets are recorded.
class KitBuffer : public zanith::video::IBuffer
{
public:
    using IBuffer::IBuffer;

    std::vector<std::uint32_t> binds;
    std::vector<std::pair<bool, bool>> dataResets; // (data given, ownership taken)
    std::vector<std::uint8_t> host;

protected:
    void setDataImpl(void* data, bool takeOwnership) override
    {
        dataResets.emplace_back(data != nullptr, takeOwnership);
        IBuffer::setDataImpl(data, takeOwnership);
    }
    void bindImpl(std::uint32_t flags, std::uint32_t) override
    {
        binds.push_back(flags);
        host.resize(m_size);
        m_state |= EBS_HOST;
    }
    void resetHostImpl(std::uint32_t, std::uint32_t) override {}
    void* mapImpl(std::uint32_t, std::uint32_t offset, std::uint32_t, std::uint32_t) override
    {
        return host.data() + offset;
    }
    void unmapImpl() override {}
    boost::intrusive_ptr<IBuffer> cloneImpl(const SCreationParameters&) override { return nullptr; }
    void subDataImpl(std::uint32_t offset, std::uint32_t size, const void* data, std::uint32_t, std::uint32_t) override
    {
        if (host.size() >= std::size_t(offset) + size)
            std::memcpy(host.data() + offset, data, size);
    }
    void commitRangesImpl(CDirtyRangeSet&, std::uint32_t, std::uint32_t) override {}
};

// A drawing driver (type 8) whose buffers are kit buffers, each creation
// recorded.
class KitDriver : public materialtest::MaterialDriver
{
public:
    ~KitDriver() override { releaseDriverResources(); }
    std::uint32_t getDriverTypeCode() const override { return 8; }
    boost::intrusive_ptr<zanith::video::IBuffer> createBuffer(
        const zanith::video::IBuffer::SCreationParameters& p) override
    {
        created.push_back(p);
        return new KitBuffer(this, p);
    }
    std::vector<zanith::video::IBuffer::SCreationParameters> created;
};

// Where a mesh buffer's colour stream lives.
enum class Colour
{
    None,
    OwnBuffer,
    SharesPositions
};

struct MeshBufferSpec
{
    std::uint32_t vertices = 4;
    bool normals = false;
    Colour colour = Colour::None;
    // The size of a colour buffer of its own; 0: 4 bytes a vertex.
    std::uint32_t colourBytes = 0;
    std::uint8_t vertexUsage = zanith::video::EBU_STATIC;
};

inline boost::intrusive_ptr<KitBuffer> KitClientBuffer(zanith::video::IVideoDriver* driver,
                                                       zanith::video::E_BUFFER_TYPE type, std::uint32_t size,
                                                       std::uint8_t usage = zanith::video::EBU_STATIC)
{
    zanith::video::IBuffer::SCreationParameters p;
    p.Type = type;
    p.Usage = usage;
    p.Size = size;
    boost::intrusive_ptr<KitBuffer> buffer(new KitBuffer(driver, p));
    void* data = ZanithAlloc(size ? size : 1, 0);
    std::memset(data, 0, size);
    buffer->reset(size, data, true);
    buffer->dataResets.clear();
    return buffer;
}

// A triangle-list mesh buffer: float positions (with a 4-byte colour after
// each when the colour shares their buffer), normals and colours of their own
// as asked, 16-bit indices.
inline boost::intrusive_ptr<zanith::scene::CMeshBuffer> KitMeshBuffer(zanith::video::IVideoDriver* driver,
                                                                      const MeshBufferSpec& spec)
{
    using namespace zanith::video;
    std::uint32_t mask = 1u << EVA_POSITION;
    if (spec.normals)
        mask |= 1u << EVA_NORMAL;
    if (spec.colour != Colour::None)
        mask |= 1u << EVA_COLOR0;
    boost::intrusive_ptr<zanith::scene::CMeshBuffer> buffer(new zanith::scene::CMeshBuffer());
    buffer->VertexStreams = new CVertexStreams(spec.vertices, mask);
    CVertexStreams& streams = *buffer->VertexStreams;
    const bool shared = spec.colour == Colour::SharesPositions;
    const std::uint16_t stride = shared ? 16 : 12;
    auto positions = KitClientBuffer(driver, EBT_VERTEX, spec.vertices * stride, spec.vertexUsage);
    for (SVertexStream& s : streams.streams) {
        if (s.attributeId == EVA_POSITION || (shared && s.attributeId == EVA_COLOR0)) {
            s.buffer = positions;
            s.offset = s.attributeId == EVA_POSITION ? 0 : 12;
            s.valueType = s.attributeId == EVA_POSITION ? EVAVT_FLOAT : EVAVT_UBYTE;
            s.componentCount = s.attributeId == EVA_POSITION ? 3 : 4;
            s.stride = stride;
        } else if (s.attributeId == EVA_NORMAL) {
            s.buffer = KitClientBuffer(driver, EBT_VERTEX, spec.vertices * 12);
            s.valueType = EVAVT_FLOAT;
            s.componentCount = 3;
            s.stride = 12;
        } else if (s.attributeId == EVA_COLOR0) {
            s.buffer = KitClientBuffer(driver, EBT_VERTEX, spec.colourBytes ? spec.colourBytes : spec.vertices * 4);
            s.valueType = EVAVT_UBYTE;
            s.componentCount = 4;
            s.stride = 4;
        }
    }
    streams.updateSingleBufferFlag(false);
    buffer->PrimitiveStream.IndexBuffer = KitClientBuffer(driver, EBT_INDEX, 6);
    return buffer;
}

// The word of the colour stream of vertex v (0 without colour stream).
inline std::uint32_t VertexColour(const zanith::scene::CMeshBuffer& buffer, std::uint32_t v)
{
    const auto& streams = *buffer.VertexStreams;
    const std::uint32_t index = streams.findStream(zanith::video::EVA_COLOR0);
    if (index >= streams.streams.size() || !streams.streams[index].buffer)
        return 0;
    const auto& s = streams.streams[index];
    auto* kit = static_cast<KitBuffer*>(s.buffer.get());
    const std::uint8_t* bytes = kit->getClientData() ? static_cast<const std::uint8_t*>(kit->getClientData())
                                                     : kit->host.data();
    const std::size_t at = s.offset + std::size_t(v) * s.stride;
    std::uint32_t word = 0;
    if (bytes && at + 4 <= kit->getSize())
        std::memcpy(&word, bytes + at, 4);
    return word;
}

// A mesh node of a chosen mesh kind over a plain mesh; its part values are
// the vertex counts of its buffers.
class KitMeshNode : public zanith::scene::IMeshSceneNode
{
public:
    explicit KitMeshNode(const char* name, std::uint32_t type = zanith::collada::ESNT_DAE_MESH)
        : IMeshSceneNode(-1, zanith::core::vector3df(0, 0, 0), zanith::core::quaternion(0, 0, 0, 1),
                         zanith::core::vector3df(1, 1, 1)),
          mesh(new zanith::scene::CMesh()), m_type(type)
    {
        setName(name);
    }
    std::uint32_t getType() const override { return m_type; }
    const zanith::core::aabbox3df& getBoundingBox(std::uint32_t) const override { return box; }
    boost::intrusive_ptr<zanith::scene::IMesh> getMesh() const override { return mesh; }
    void setMesh(const boost::intrusive_ptr<zanith::scene::IMesh>&) override {}
    boost::intrusive_ptr<zanith::video::CMaterial> getMaterial(std::uint32_t i) const override
    {
        return mesh->getMaterial(i);
    }
    std::uint32_t getMaterialCount() const override { return mesh->getMeshBufferCount(); }
    std::int32_t queryPartValue(std::uint32_t part) override
    {
        const auto buffer = part ? mesh->getMeshBuffer(part - 1) : nullptr;
        return buffer ? static_cast<std::int32_t>(buffer->VertexStreams->vertexCount) : -1;
    }
    const char* getScopeID() const override { return scope.c_str(); }
    Ptr clone() override { return nullptr; }

    // Appends a buffer with its material (no attribute map).
    KitMeshNode* Add(const boost::intrusive_ptr<zanith::scene::CMeshBuffer>& buffer,
                     const boost::intrusive_ptr<zanith::video::CMaterial>& material = nullptr)
    {
        mesh->addMeshBuffer(buffer, material, nullptr);
        return this;
    }

    zanith::core::aabbox3df box{-1, -1, -1, 1, 1, 1};
    std::string scope;
    boost::intrusive_ptr<zanith::scene::CMesh> mesh;

private:
    std::uint32_t m_type;
};

// Materials of named renderers, each renderer with the named techniques of
// one pass and float4 constants of the named parameters.
class KitMaterials
{
public:
    explicit KitMaterials(zanith::video::IVideoDriver* driver) : m_driver(driver)
    {
        m_shader = new materialtest::FakeShader(1, driver, {}, 0);
    }

    boost::intrusive_ptr<zanith::video::CMaterial> Make(const char* renderer, const char* name,
                                                        const std::vector<const char*>& techniques = {"default"},
                                                        const std::vector<const char*>& parameters = {},
                                                        std::uint8_t technique = 0)
    {
        std::vector<zanith::video::SShaderParameterDef> defs;
        for (const char* parameter : parameters)
            defs.push_back(materialtest::param(parameter, zanith::video::ESPT_CONSTANT, zanith::video::ESPVT_FLOAT4));
        std::vector<materialtest::STechniqueSpec> specs;
        for (const char* t : techniques)
            specs.push_back({t, {{m_shader, {}, false}}});
        auto built = materialtest::buildRenderer(m_driver, renderer, std::move(defs), specs);
        return built ? zanith::video::CMaterial::allocate(built, name, technique) : nullptr;
    }

private:
    zanith::video::IVideoDriver* m_driver;
    boost::intrusive_ptr<zanith::video::IShader> m_shader;
};

} // namespace gametest

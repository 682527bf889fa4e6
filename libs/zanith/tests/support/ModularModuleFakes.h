/*
 * Builds modules whose positions are computed from vertex and buffer numbers, so a test can tell
 * where combined or skinned data came from. addBuffer fills one mesh buffer and adds matching
 * entries to parallel lists, and the per-buffer getters answer from those lists by index. Skinning
 * is imitated: skinBuffer writes recognisable positions, while the animate, joint and technique
 * calls only leave text in a shared log, in call order. Stub techniques carry the skin records,
 * and the mask shader holds the attributes a pass reads.
 */
#pragma once

// Module meshes for the modular skinned mesh: the skinned-mesh interface over
// client-memory buffers, with joint counts through stub skin techniques, a
// software switch and a call log; and programs that read chosen attributes.

#include "MaterialBuilders.h"

#include "zanith/collada/animation/ISkinnedMesh.h"
#include "zanith/collada/animation/SSkinRecord.h"
#include "zanith/collada/animation/ISkinTechnique.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/geometryCreator.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/IBuffer.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace modulartest {

using namespace zanith;

// One bit per vertex attribute, combined with | into the masks that addBuffer builds streams from
// and MaskShader stores.
constexpr std::uint32_t P = 1u << video::EVA_POSITION;
constexpr std::uint32_t UV = 1u << video::EVA_TEXCOORD0;
constexpr std::uint32_t N = 1u << video::EVA_NORMAL;
constexpr std::uint32_t W = 1u << video::EVA_SKIN_WEIGHTS;
constexpr std::uint32_t J = 1u << video::EVA_SKIN_INDICES;
constexpr std::uint8_t JointMatrices = 13;

// A program that reads the attributes of its mask.
class MaskShader : public materialtest::FakeShader
{
public:
    MaskShader(std::uint16_t id, video::IVideoDriver* driver, std::uint32_t mask)
        : FakeShader(id, driver, {}, 0)
    {
        m_vertexAttributeMask = mask;
    }
};

// Skins nothing; it only carries the skin record whose joint count the
// modular mesh reads.
class StubSkinTechnique : public collada::detail::ISkinTechnique
{
public:
    explicit StubSkinTechnique(const collada::SSkinRecord* skin) : ISkinTechnique(skin, nullptr) {}
    // Fixed at false even inside a module built as software; that switch is answered by FakeModule
    // itself.
    bool isSoftware() const override { return false; }
    bool writesVertexData() const override { return false; }
    bool prepare(collada::detail::SBufferEntry&, scene::CMeshBuffer*, video::IVideoDriver*, bool,
                 const collada::CColladaFactory::SSkinnedBufferConfig&, std::uint32_t) override
    {
        return false;
    }
    void update(std::uint32_t, collada::detail::SBufferEntry&, scene::CMeshBuffer*) override {}
    void update(std::uint32_t, collada::detail::SBufferEntry&, scene::CMeshBuffer*, video::CMaterial*) override {}
    bool supports(const video::STechnique*, std::int32_t) override { return true; }
    std::uint32_t process(std::uint32_t, std::uint32_t, video::IVideoDriver*, collada::detail::SBufferEntry&,
                          scene::CMeshBuffer*) override
    {
        return 16;
    }
};

// One buffer of a test module.
struct ModuleBuffer
{
    boost::intrusive_ptr<video::CMaterial> material;
    std::uint32_t vertices = 3;
    std::uint32_t indices = 3;
    const collada::SSkinRecord* skin = nullptr;
};

// A module mesh over client-memory buffers. skinBuffer writes (marker,
// vertex, buffer) into whatever its position record points at.
class FakeModule : public collada::ISkinnedMesh
{
public:
    FakeModule(const collada::CColladaDatabase& database, const char* identifier, bool software)
        : ISkinnedMesh(database), name(identifier), software(software)
    {
        // Taken from the object's own copy of the name, so the caller's string need not outlive
        // the module.
        m_identifier = name.c_str();
    }

    void addBuffer(video::IVideoDriver* driver, const ModuleBuffer& spec, std::uint32_t mask = P | N | UV | W | J)
    {
        boost::intrusive_ptr<scene::CMeshBuffer> buffer =
            scene::buildIndexedMeshBuffer(mask, driver, spec.vertices, spec.indices, video::EBU_NONE);
        // Positions (v, buffer, 7), joint indices v % 4 and weights (1, 0.5, ...), indices 0, 1, 2, ...
        const std::uint32_t b = static_cast<std::uint32_t>(buffers.size());
        video::CVertexStreams& streams = *buffer->VertexStreams;
        for (video::SVertexStream& s : streams.streams) {
            if (!s.buffer)
                continue;
            // Each pass maps the whole buffer and unmaps it before the next stream, since several
            // streams may lie in the same buffer.
            auto* data = static_cast<std::uint8_t*>(s.buffer->map(1, 0, s.buffer->getSize()));
            for (std::uint32_t v = 0; v < spec.vertices; ++v) {
                std::uint8_t* at = data + s.offset + std::size_t(v) * s.stride;
                if (s.attributeId == video::EVA_POSITION) {
                    // Vertex 2 of the second buffer gets (2, 1, 7), which names its own origin.
                    const float p[3] = {float(v), float(b), 7.0f};
                    std::memcpy(at, p, sizeof p);
                } else if (s.attributeId == video::EVA_SKIN_INDICES) {
                    // The indices wrap within 0 to 3: vertex 1 gets 1, 2, 3, 0.
                    for (int c = 0; c < 4; ++c)
                        at[c] = static_cast<std::uint8_t>((v + c) % 4);
                } else if (s.attributeId == video::EVA_SKIN_WEIGHTS) {
                    // Every vertex gets the same weights; they are distinct, so a lost or swapped
                    // component shows, and they sum to 1.875 rather than 1.
                    const float w[4] = {1.0f, 0.5f, 0.25f, 0.125f};
                    std::memcpy(at, w, sizeof w);
                } else if (s.attributeId == video::EVA_TEXCOORD0) {
                    const float t[2] = {0.5f, float(v)};
                    std::memcpy(at, t, sizeof t);
                }
            }
            s.buffer->unmap();
        }
        auto* index = static_cast<std::uint16_t*>(
            buffer->PrimitiveStream.IndexBuffer->map(1, 0, buffer->PrimitiveStream.IndexBuffer->getSize()));
        // Counts down and wraps by the vertex count: 3 indices over 3 vertices give 2, 1, 0, and 6
        // over 4 give 1, 0, 3, 2, 1, 0. With no vertices it writes 0, avoiding a modulo by zero.
        for (std::uint32_t i = 0; i < spec.indices; ++i)
            index[i] = static_cast<std::uint16_t>(spec.vertices ? (spec.indices - 1 - i) % spec.vertices : 0);
        buffer->PrimitiveStream.IndexBuffer->unmap();
        // These five lists grow together, so entry i of each describes buffer i; b above was the
        // size before this push, making the first buffer 0.
        buffers.push_back(buffer);
        materials.push_back(spec.material);
        // The list owns the technique; getSkinTechnique lends a raw pointer that must not be used
        // after the module is gone.
        techniques.emplace_back(new StubSkinTechnique(spec.skin));
        // Starting values that stay until setBufferJointOffset and setBufferInfluenceCount replace
        // them.
        jointOffsets.push_back(0);
        influenceCounts.push_back(255);
    }

    boost::intrusive_ptr<scene::IMesh> clone() override { return nullptr; }
    std::uint32_t getMeshBufferCount() const override { return static_cast<std::uint32_t>(buffers.size()); }
    boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(std::uint32_t i) const override
    {
        return i < buffers.size() ? buffers[i] : nullptr;
    }
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t i) const override
    {
        return i < materials.size() ? materials[i] : nullptr;
    }
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(std::uint32_t) const override
    {
        return nullptr;
    }
    void setMaterial(std::uint32_t, const boost::intrusive_ptr<video::CMaterial>&,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>&) override
    {
    }
    const core::aabbox3df& getBoundingBox() const override { return box; }
    std::uint32_t getMeshType() const override { return EMT_SKINNED; }
    const scene::SGeometryBlock* getGeometryData() const override { return nullptr; }
    void onAnimate(std::uint32_t timeMs) override { calls.push_back("animate " + std::to_string(timeMs)); }

    bool prepareBuffer(std::uint32_t, std::uint32_t) override { return false; }
    // One switch answers for the mesh and for each buffer alike, so a module can't mix the two
    // kinds.
    bool isSoftwareSkinned() override { return software; }
    const core::CMatrix4& getBindShapeMatrix() const override { return core::IdentityMatrix; }
    bool isBufferSoftwareSkinned(std::uint32_t) const override { return software; }
    // i must name an existing buffer, as it is used unchecked. The position record's buffer,
    // offset and stride are read anew on each call, so the output follows a record that has been
    // redirected to other memory.
    void skinBuffer(std::uint32_t i) override
    {
        if (logCalls)
            calls.push_back("skin " + std::to_string(i));
        // Takes the first stream as the positions, without looking at attributeId.
        video::SVertexStream& position = buffers[i]->VertexStreams->streams[0];
        auto* data = static_cast<std::uint8_t*>(position.buffer->map(1, 0, position.buffer->getSize()));
        for (std::uint32_t v = 0; v < buffers[i]->VertexStreams->vertexCount; ++v) {
            // With marker at 100, vertex 2 of buffer 1 becomes (100, 2, 1), distinct from the (2,
            // 1, 7) that addBuffer stored.
            const float p[3] = {marker, float(v), float(i)};
            std::memcpy(data + position.offset + std::size_t(v) * position.stride, p, sizeof p);
        }
        position.buffer->unmap();
    }
    void updateJointMatrices(std::uint32_t i, video::CMaterial*) override
    {
        calls.push_back("joints " + std::to_string(i));
    }
    void bindRoot(collada::CRootSceneNode*) override {}
    collada::detail::ISkinTechnique* getSkinTechnique(std::uint32_t i) const override
    {
        return i < techniques.size() ? techniques[i].get() : nullptr;
    }
    // Unlike the buffer and material getters, the offset and count accessors don't check i.
    std::uint8_t getBufferJointOffset(std::uint32_t i) const override { return jointOffsets[i]; }
    void setBufferJointOffset(std::uint32_t i, std::uint8_t offset) override { jointOffsets[i] = offset; }
    std::uint8_t getBufferInfluenceCount(std::uint32_t i) const override { return influenceCounts[i]; }
    void setBufferInfluenceCount(std::uint32_t i, std::uint8_t count) override { influenceCounts[i] = count; }
    std::uint8_t updateSkinTechnique(std::uint32_t i, std::uint32_t) override
    {
        calls.push_back("technique " + std::to_string(i));
        return 0;
    }

    std::string name;
    bool software;
    // Written as x by skinBuffer; a different value per module or per call tells whose output, or
    // which round, a buffer holds.
    float marker = 100.0f;
    // Silences skinBuffer alone; the other logging calls ignore it.
    bool logCalls = true;
    std::vector<boost::intrusive_ptr<scene::CMeshBuffer>> buffers;
    std::vector<boost::intrusive_ptr<video::CMaterial>> materials;
    std::vector<std::unique_ptr<StubSkinTechnique>> techniques;
    std::vector<std::uint8_t> jointOffsets;
    std::vector<std::uint8_t> influenceCounts;
    // Appended to and never cleared here, so entries from earlier steps remain unless the test
    // clears them.
    std::vector<std::string> calls;
    core::aabbox3df box{0, 0, 0, 1, 1, 1};
};

} // namespace modulartest

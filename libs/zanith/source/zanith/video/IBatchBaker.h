#pragma once

#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <utility>

namespace zanith {
namespace scene {
class CAppendMeshBuffer;
}

namespace video {

class CMaterial;
class CMaterialVertexAttributeMap;
class CPrimitiveStream;
class CVertexStreams;
class IVideoDriver;
struct SAttributeStreamMap;
void intrusive_ptr_add_ref(const CMaterial* material);
void intrusive_ptr_release(const CMaterial* material);
void intrusive_ptr_add_ref(const CMaterialVertexAttributeMap* map);
void intrusive_ptr_release(const CMaterialVertexAttributeMap* map);

// One small draw to be appended to a batch: the source geometry with its
// material and technique, and the vertex range and primitive count it covers.
struct SBatchAppendRequest
{
    CVertexStreams* Streams = nullptr;
    CMaterial* Material = nullptr;
    std::uint8_t Technique = 0xFF;
    const CPrimitiveStream* Primitives = nullptr;
    std::uint32_t VertexStart = 0;
    std::uint32_t VertexEnd = 0;
    std::uint32_t PrimitiveCount = 0;
    // The attribute map that connects the source streams to the material.
    CMaterialVertexAttributeMap* AttributeMap = nullptr;
};

// Where an append goes: the batch's streams and primitive stream, the batch
// material, the free vertex range and the free triangle range.
struct SBatchAppendDestination
{
    CVertexStreams* Streams = nullptr;
    CPrimitiveStream* Primitives = nullptr;
    CMaterial* Material = nullptr;
    std::uint32_t FirstVertex = 0;
    std::uint32_t EndVertex = 0;
    std::uint32_t FirstTriangle = 0;
    std::uint32_t EndTriangle = 0;
    std::int32_t Extra = -1;
    // What the baker prepared for this append (prepareAppend).
    void* AppendData = nullptr;
};

// One piece of a batch as the baker compares it: its vertex streams and its
// primitive stream, either of which may be missing.
struct SBatchSegment
{
    const CVertexStreams* Streams = nullptr;
    const CPrimitiveStream* Primitives = nullptr;
};

// The per-shader service of batching: decides which materials may share a
// batch, gives the material a batch is drawn with, and copies small draws
// into the driver's batch buffers. The shader manager keeps one per shader.
// The defaults batch nothing, so every draw falls back to a direct draw.
class IBatchBaker : public IReferenceCounted
{
public:
    // Copies the request's geometry into the destination; false when it did not.
    virtual bool append(const SBatchAppendRequest& request, SBatchAppendDestination& destination,
                        IVideoDriver* driver)
    {
        return false;
    }
    // Makes (material, technique) the reference of the batch and answers the
    // material the batch is drawn with (a new reference; null when none).
    virtual boost::intrusive_ptr<CMaterial> beginBatch(CMaterial* material, std::uint8_t technique)
    {
        return nullptr;
    }
    // Fills the destination's per-append data before append.
    virtual void prepareAppend(const SBatchAppendRequest& request, SBatchAppendDestination& destination) {}
    // With streams, a new attribute map of the batch material's renderer for
    // them; without, the map batches are drawn with. Null when none.
    virtual boost::intrusive_ptr<CMaterialVertexAttributeMap> getAttributeMap(const CVertexStreams* streams)
    {
        return nullptr;
    }
    // The driver's current batch buffer changed (ring advance, new format).
    virtual void onBatchChanged(scene::CAppendMeshBuffer* batch) {}
    // Whether (material, technique) can be drawn in the current batch.
    virtual bool canBatch(CMaterial* material, std::uint8_t technique) { return false; }

    // Baking static batches. The defaults bake nothing and call nothing
    // compatible.
    //
    // Whether segment b can follow segment a in one batch.
    virtual bool canAppend(const SBatchSegment& a, const SBatchSegment& b, void* user);
    // The one material that pieces drawn with source (technique) are baked
    // into; a new reference, null when none can be made.
    virtual boost::intrusive_ptr<CMaterial> getBakedMaterial(CMaterial* source, std::uint8_t technique);
    // Vertex streams describing the baked layout (no buffers) and the table
    // from each attribute to its record.
    virtual std::pair<boost::intrusive_ptr<CVertexStreams>, boost::intrusive_ptr<SAttributeStreamMap>>
    createVertexStreams();
    // Lays the baked layout into an append buffer.
    virtual void setupAppendBuffer(scene::CAppendMeshBuffer& buffer);
    // Whether (material, technique) can be drawn with the baked material.
    virtual bool isCompatible(CMaterial* material, std::uint8_t technique);
    virtual bool areCompatible(CMaterial* a, std::uint8_t techniqueA, CMaterial* b, std::uint8_t techniqueB);

    // Bit n set: parameters of type n (0 to 63) do not keep two materials
    // apart in a batch, so material hashes leave them out. Materials store
    // their hash words under this key.
    virtual std::uint64_t getIgnoredParameterKinds() const = 0;
};

} // namespace video
} // namespace zanith

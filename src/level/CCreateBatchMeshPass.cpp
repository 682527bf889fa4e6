/*
 * Bakes the compiled draws of a scene into a few large mesh buffers and hands these to the target
 * mesh, with one segment descriptor for each draw that was kept. The compile method sorts the
 * records, cuts the sorted list into runs of neighbours that can share a buffer, and then gives
 * each run a material, vertex streams and an index buffer. Optional callbacks are told of the
 * start of a batch, choose the draws to keep, and see the finished batch. Segment numbers are
 * positions in the sorted records, so nothing may reorder the records between the sort and the
 * final build call.
 */
#include "level/CCreateBatchMeshPass.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "Memory/CustomAlloc.h"
#include "level/CGpuInstancingRenderableProxy.h"
#include "random/GameRandom.h"
#include "resources/AKLogger.h"
#include "graphics/GraphicsSettings.h"
#include "render/ManualBatchSceneNode.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/batchMaterial.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IBatchBaker.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/material/SRenderPass.h"
#include "zanith/video/material/SShaderParameterDef.h"
#include "zanith/video/material/SShaderParameterTypeInspection.h"
#include "zanith/video/material/STechnique.h"
#include "zanith/video/material/shaderParameterValues.h"
#include "zanith/video/shader/IShader.h"

namespace zanith::scene {

namespace {

using SDrawCall = SDrawCompiler::SDrawCall;

// Attempts at a material name this pass has not given yet.
constexpr int kNameAttempts = 8;
// These are 62 characters, and makeMaterialName picks one with a remainder of 62. Both must change
// together, as the array also holds a closing zero that must not get into a name.
constexpr char kNameCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// The built-in kind of the parameter that maps instances to slots.
constexpr std::uint8_t kInstanceTableType = 26;

// The vertex range is a start in element 2 and an exclusive end in element 3. A reversed range
// counts as 0 instead of wrapping to a huge unsigned number, which would upset the vertex sums.
std::uint32_t vertexCountOf(const SDrawCall& record)
{
    return record.primitiveRange[3] >= record.primitiveRange[2] ? record.primitiveRange[3] - record.primitiveRange[2]
                                                                : 0;
}

// Names the four range elements: index offset, index count, first vertex, end vertex. The copy
// keeps the source range as it stands, so code that needs a vertex count should use vertexCountOf,
// which also handles a reversed range.
video::CPrimitiveStream primitivesOf(const SDrawCall& record)
{
    video::CPrimitiveStream primitives;
    primitives.IndexBuffer = record.indexBuffer;
    primitives.IndexOffset = record.primitiveRange[0];
    primitives.IndexCount = record.primitiveRange[1];
    primitives.VertexStart = record.primitiveRange[2];
    primitives.VertexEnd = record.primitiveRange[3];
    primitives.IndexType = record.indexType;
    primitives.PrimitiveType = record.primitiveType;
    return primitives;
}

// Gives the shader of the technique's first pass, or null when the material, its renderer, the
// technique or its passes are absent. The pointer holds no reference, so the material must outlive
// its use.
video::IShader* firstShaderOf(const video::CMaterial* material, std::uint8_t technique)
{
    const video::STechnique* t = material && material->getMaterialRenderer()
                                     ? material->getMaterialRenderer()->getTechnique(technique)
                                     : nullptr;
    return t && t->PassCount && t->Passes ? t->Passes[0].Shader.get() : nullptr;
}

// Copies every parameter value of source into the parameter of the same
// name, type and size of target.
void copyParameterValues(const video::CMaterial& source, video::CMaterial& target)
{
    const video::CMaterialRenderer* from = source.getMaterialRenderer().get();
    video::CMaterialRenderer* to = target.getMaterialRenderer().get();
    if (!from || !to)
        return;
    // With one shared renderer both blocks have the same layout, so the block is copied whole and
    // no matching by name is needed.
    if (from == to) {
        target.copyParameters(source.getParameterBlock(), true, &source);
        return;
    }
    for (std::uint16_t p = 0; p < to->getParameterCount(); ++p) {
        const video::SShaderParameterDef* def = to->getParameterDef(p);
        // The value type is checked here because it later indexes the table of value sizes.
        if (!def || !def->getName() || def->ValueType >= video::ESPVT_COUNT)
            continue;
        // Parameter numbers may differ between the two renderers, so the source parameter is
        // looked up by name. One that is absent or differs in type or array size is skipped, and
        // the target keeps its present value.
        const video::SShaderParameterDef* own = from->getParameterDef(from->getParameterID(def->getName()));
        if (!own || own->Type != def->Type || own->ValueType != def->ValueType || own->ArraySize != def->ArraySize)
            continue;
        // The order matters: the target's old value is released before its bytes are overwritten,
        // since afterwards nothing would be left to release it by. The raw copy then leaves both
        // blocks with the same bits, and adoptCopiedElements makes them the target's own. A
        // failure there is logged and the loop goes on with the next parameter.
        target.releaseParameterValue(p);
        std::memcpy(target.getParameterBlock() + def->Index, source.getParameterBlock() + own->Index,
                    std::size_t(def->ArraySize) *
                        video::detail::SShaderParameterTypeInspection::ValueTypeSize[def->ValueType]);
        if (!video::detail::adoptCopiedElements(*def, target.getParameterBlock()))
            AKLogger::LogGeneral("ERROR: no memory to copy parameter %s of a batch material\n", def->getName());
    }
    target.setParametersDirty();
}

// Whether next may join the batch of previous, with `counter` draws and
// `sum` vertices gathered so far; limit 0 sets no vertex bound.
bool sameBatch(const SDrawCall& previous, const SDrawCall& next, std::uint32_t counter, std::uint64_t sum,
               std::uint64_t limit)
{
    // The sum is 64-bit, so adding one more draw cannot wrap. A batch may reach the limit exactly:
    // 65536 vertices still fit 16-bit indices 0 to 65535.
    if (limit && sum + vertexCountOf(next) > limit)
        return false;
    video::IShader* shader = firstShaderOf(previous.material.get(), previous.driverFlag);
    if (!shader)
        return false;
    const std::uint16_t table = shader->getParameterIDByType(kInstanceTableType, 0, 0);
    // The counter already includes the previous draw. With a table of 3 elements, a counter of 2
    // lets a third draw in and a counter of 3 refuses a fourth. A shader without such a parameter
    // (0xFFFF) sets no bound on the draws.
    if (table != 0xFFFF && counter >= shader->getParameters(0)[table].ArraySize)
        return false;
    const boost::intrusive_ptr<video::IBatchBaker> baker = shader->getBatchBaker();
    // Only neighbours are compared, never the first draw with the last, so the sort has to bring
    // compatible materials next to each other. Without a baker no draw joins another.
    return baker &&
           baker->areCompatible(previous.material.get(), previous.driverFlag, next.material.get(), next.driverFlag);
}

// Orders the records with the engine's batch ordering; ties by position.
void sortRecords(std::vector<SDrawCall>& records)
{
    // Small candidates are sorted through an index list, so the comparison works on these and each
    // record is moved just once, after the order is known. The candidates hold their own copy of
    // the material and technique.
    std::vector<SBatchCandidate> candidates(records.size());
    for (std::uint32_t i = 0; i < records.size(); ++i) {
        candidates[i].OrderKey = i;
        candidates[i].TieBreak = i;
        candidates[i].Material = records[i].material;
        candidates[i].Technique = records[i].driverFlag;
    }
    std::vector<std::uint32_t> order(records.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return compareBatchCandidates(candidates[a], candidates[b]); });
    std::vector<SDrawCall> sorted;
    sorted.reserve(records.size());
    for (std::uint32_t i : order)
        sorted.push_back(std::move(records[i]));
    // The sorted list replaces the caller's records, and from here on a record's position is its
    // segment number.
    records.swap(sorted);
}

boost::intrusive_ptr<video::IBuffer> createIndexBuffer(video::IVideoDriver* driver, std::uint32_t usage,
                                                       std::uint64_t bytes)
{
    // The buffer takes its size as 32 bits, so a larger request is refused instead of being cut
    // short. The caller treats null as a failed batch.
    if (bytes > 0xFFFFFFFFull)
        return nullptr;
    video::IBuffer::SCreationParameters parameters;
    parameters.Type = video::EBT_INDEX;
    parameters.Usage = usage;
    boost::intrusive_ptr<video::IBuffer> buffer = driver->createBuffer(parameters);
    void* block = bytes ? ZanithAlloc(static_cast<std::size_t>(bytes), 0) : nullptr;
    // A size of 0 is valid and gives a buffer without a block; only a failed allocation or a
    // missing buffer counts as failure.
    if (!buffer || (bytes && !block)) {
        ZanithFree(block);
        return nullptr;
    }
    // Zeroing matters because the buffer is sized for all draws of a batch, while some may be
    // dropped during baking. The unwritten tail then holds triangles 0, 0, 0, which have no area
    // and draw nothing.
    if (block)
        std::memset(block, 0, static_cast<std::size_t>(bytes));
    buffer->reset(static_cast<std::uint32_t>(bytes), block, true);
    return buffer;
}

} // namespace

template <class TOwner>
CCreateBatchMeshPass<TOwner>::CCreateBatchMeshPass(Mesh* target, TOwner* owner)
    : m_indexType(video::EIT_16BIT), m_target(target), m_owner(owner)
{
    // A new pass uses 16-bit indices and a single vertex buffer per batch. The index type set here
    // also decides how many vertices a batch may hold.
    m_layout.Usages = m_bufferUsages;
    m_layout.BufferCount = 1;
}

// Builds the base name, an underscore and ten random characters, and records it in the set of
// names given so far. A clash leads to another attempt; when all attempts clash, the last name is
// returned although it is already in the set. An empty base name gives the random part alone.
template <class TOwner>
std::string CCreateBatchMeshPass<TOwner>::makeMaterialName(const video::CMaterial& batchMaterial)
{
    const char* base = batchMaterial.getName().c_str();
    const std::string prefix = base && *base ? std::string(base) + "_" : std::string();
    std::string name;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = prefix;
        for (int c = 0; c < 10; ++c)
            name += kNameCharacters[GameRandom::Next() % 62];
        if (m_materialNames.insert(name).second)
            return name;
    }
    return name;
}

template <class TOwner>
void CCreateBatchMeshPass<TOwner>::compile(CSceneManager* sceneManager, SDrawCompiler::SCompileData* data,
                                           std::uint32_t)
{
    if (!data)
        return;
    video::IVideoDriver* driver = sceneManager ? sceneManager->getVideoDriver() : nullptr;
    std::vector<SDrawCall>& records = data->records;
    std::vector<SBatchMeshBatch> batches;
    // Without a driver nothing can be baked, but the target is still built with no batches and the
    // full record count, so it knows how many segment numbers there are.
    if (!driver) {
        if (m_target)
            m_target->build(batches, static_cast<std::uint32_t>(records.size()), driver, m_layout);
        return;
    }

    // Sorting comes before anything that stores a position, because the eligible list, the
    // descriptors and the proxy entries all refer to the sorted order.
    sortRecords(records);

    // The most vertices a batch may address: the index type's range, or
    // 16384 on Mali GPUs; 32-bit indices set no bound.
    const std::uint32_t indexSize = video::getIndexTypeSize(m_indexType);
    const std::uint64_t limit = g_maliGPU ? 16384u : std::uint64_t(1) << (8 * indexSize);
    // Two-byte indices give 1 << 16 = 65536, a real limit. Four-byte indices give 1 << 32, which
    // is above the 32-bit maximum and so turns the limit off, unless the Mali value has replaced
    // it.
    const bool limited = limit <= 0xFFFFFFFFull;

    // A record that alone exceeds the limit cannot be addressed by the
    // batch's indices: it is left out, keeping its segment number.
    std::vector<std::uint32_t> eligible;
    eligible.reserve(records.size());
    for (std::uint32_t i = 0; i < records.size(); ++i) {
        if (limited && vertexCountOf(records[i]) > limit) {
            AKLogger::LogGeneral("WARNING: batched draw %u of %s has %u vertices, more than a batch addresses (%llu)\n",
                                 i, records[i].node ? records[i].node->getName() : "?", vertexCountOf(records[i]),
                                 static_cast<unsigned long long>(limit));
            continue;
        }
        eligible.push_back(i);
    }

    // Neighbours stay together while the vertex sum fits the limit, the
    // batch holds fewer draws than the previous draw's program has
    // instance-table elements, and that program's baker takes both materials.
    std::vector<std::size_t> starts;
    // Each start is a place in the eligible list, not a segment number. A batch runs to the next
    // start or to the end of the list, and an empty list gives no batches.
    if (!eligible.empty())
        starts.push_back(0);
    std::uint32_t counter = 0;
    std::uint64_t sum = 0;
    for (std::size_t k = 1; k < eligible.size(); ++k) {
        const SDrawCall& previous = records[eligible[k - 1]];
        const SDrawCall& next = records[eligible[k]];
        // Counter and sum are brought up to the previous draw before the next one is tested. With
        // a limit of 320 and draws of 100, 200 and 50 vertices, the second joins (100 + 200 =
        // 300), but the third would make 350 and starts a new batch, where both values begin again
        // at 0.
        ++counter;
        sum += vertexCountOf(previous);
        if (!sameBatch(previous, next, counter, sum, limited ? limit : 0)) {
            starts.push_back(k);
            counter = 0;
            sum = 0;
        }
    }

    video::CMaterialRendererManager* manager = driver->getMaterialRendererManager();
    const std::uint32_t indexBytes = std::max<std::uint32_t>(indexSize, 1);
    for (std::size_t b = 0; b < starts.size(); ++b) {
        const std::size_t begin = starts[b];
        const std::size_t end = b + 1 < starts.size() ? starts[b + 1] : eligible.size();
        // The first draw stands for the whole batch: its material and technique supply the shader,
        // the baker and the baked material.
        const SDrawCall& model = records[eligible[begin]];
        // The sums cover every draw of the batch, including those dropped later, so they are the
        // upper bound by which the buffers are sized. They are 64-bit so that the size checks
        // below see the true totals.
        std::uint64_t indexSum = 0;
        std::uint64_t vertexSum = 0;
        for (std::size_t k = begin; k < end; ++k) {
            indexSum += records[eligible[k]].primitiveRange[1];
            vertexSum += vertexCountOf(records[eligible[k]]);
        }

        video::IShader* shader = firstShaderOf(model.material.get(), model.driverFlag);
        const boost::intrusive_ptr<video::IBatchBaker> baker = shader ? shader->getBatchBaker() : nullptr;
        boost::intrusive_ptr<video::CVertexStreams> templateStreams =
            baker ? baker->createVertexStreams().first : nullptr;
        boost::intrusive_ptr<video::CMaterial> batchMaterial =
            baker ? baker->getBakedMaterial(model.material.get(), model.driverFlag) : nullptr;
        // This runs before the checks below, so a batch can be announced here and then left out,
        // with no matching call at its end.
        if (m_startOfBatch && batchMaterial)
            m_startOfBatch->onStartOfBatch(batchMaterial);
        if (!templateStreams || !batchMaterial || vertexSum > 0xFFFFFFFFull) {
            AKLogger::LogGeneral("WARNING: batch of %s cannot be baked; its %lu draws are left out\n",
                                 model.node ? model.node->getName() : "?", end - begin);
            continue;
        }

        // The batch's own material, on a renderer of the technique in effect.
        boost::intrusive_ptr<video::CMaterial> material;
        // The new renderer is made from the one technique the baked material uses, under a unique
        // name. If no renderer results, material stays null and the baked material itself is used
        // further down.
        if (manager && batchMaterial->getMaterialRenderer()) {
            const video::CMaterialRenderer& from = *batchMaterial->getMaterialRenderer();
            const std::uint16_t id = manager->createRendererFromTechnique(
                from, batchMaterial->getTechnique(),
                manager->generateUniqueName(from.getName() ? from.getName() : "").c_str());
            const boost::intrusive_ptr<video::CMaterialRenderer> renderer = manager->get(id);
            if (renderer)
                material = video::CMaterial::allocate(renderer, makeMaterialName(*batchMaterial).c_str(), 0);
        }
        if (material) {
            // The new material sits on another renderer, so its values are filled in by parameter
            // name.
            copyParameterValues(*batchMaterial, *material);
        } else {
            AKLogger::LogGeneral("WARNING: no renderer for batch material %s; the batch draws with it\n",
                                 batchMaterial->getName().c_str() ? batchMaterial->getName().c_str() : "");
            material = batchMaterial;
        }

        boost::intrusive_ptr<video::CVertexStreams> streams;
        buildBatchVertexStreams(streams, m_layout, *templateStreams, driver, static_cast<std::uint32_t>(vertexSum));
        const boost::intrusive_ptr<video::IBuffer> indexBuffer =
            createIndexBuffer(driver, m_indexUsage, std::uint64_t(indexBytes) * indexSum);
        if (!streams || !indexBuffer) {
            AKLogger::LogGeneral("ERROR: no memory for a batch of %llu vertices\n",
                                 static_cast<unsigned long long>(vertexSum));
            continue;
        }
        video::CPrimitiveStream batchPrimitives;
        batchPrimitives.IndexBuffer = indexBuffer;
        batchPrimitives.IndexCount = static_cast<std::uint32_t>(indexSum);
        batchPrimitives.VertexEnd = static_cast<std::uint32_t>(vertexSum);
        batchPrimitives.IndexType = m_indexType;
        batchPrimitives.PrimitiveType = video::EPT_TRIANGLES;
        video::SAttributeStreamMap targetMap;
        video::makeAttributeStreamMap(targetMap, streams.get());

        // Instancing needs an owner for the proxies, a mesh to receive the segments, and room for
        // at least two instances in the model material's technique.
        const bool instancing = m_owner && m_target && getInstanceCapacity(*model.material, model.driverFlag) >= 2;

        SBatchMeshBatch batch;
        std::uint32_t vertex = 0;
        std::uint32_t index = 0;
        for (std::size_t k = begin; k < end; ++k) {
            const std::uint32_t segmentIndex = eligible[k];
            SDrawCall& record = records[segmentIndex];
            // The position counts dropped draws too. If the second of three draws is dropped, the
            // third keeps position 2, so positions within a batch can have gaps.
            const std::uint32_t position = static_cast<std::uint32_t>(k - begin);
            const video::CPrimitiveStream primitives = primitivesOf(record);

            SSegmentCompileInfo info;
            info.node = record.node.get();
            info.bufferIndex = record.renderData;
            info.segmentId = segmentIndex;
            info.streams = record.streams.get();
            info.primitives = &primitives;
            info.sourceMeshBuffer = record.sourceMeshBuffer.get();
            info.sceneManager = sceneManager;
            if (m_segmentCompile)
                m_segmentCompile->onSegmentCompiled(info);
            // The callback decides through bit 0x40 whether the draw is kept, and without a
            // callback the initial flags of the info decide. A dropped draw takes no room in the
            // buffers, and its segment number stays unused.
            if (!(info.flags & 0x40))
                continue;

            // Instanced geometry is baked untransformed: each instance gets
            // its node's transformation when the batch draws.
            const bool instanced = instancing && record.node && record.renderData;
            const core::CMatrix4 identity;
            // The baking below reads the world transformation back from the driver, so it must be
            // set for each draw before batchVertices is called.
            driver->setTransform(video::ETS_WORLD, instanced ? identity : record.world);

            const SBatchVertexSource source{record.attributeTable ? record.attributeTable->Map : nullptr,
                                            record.streams.get(),
                                            primitives.VertexStart,
                                            primitives.VertexStart + vertexCountOf(record),
                                            record.material.get(),
                                            record.driverFlag,
                                            static_cast<std::uint8_t>(position)};
            const SBatchVertexTarget target{targetMap.Map, streams.get(), vertex, 0, 0xFFFFFFFFu};
            const std::uint32_t triangles = primitives.getPrimitiveCount();
            // The target triangle is index / 3, so 36 indices already written put the next draw at
            // triangle 12. The last argument shifts the indices: a draw whose vertices start at
            // 300 and are baked at 100 has its index 310 turned into 110. On failure neither
            // vertex nor index has advanced, so the next draw writes over the same place.
            if (!batchVertices(source, target, &driver->getTransform(video::ETS_WORLD), true, true, false) ||
                (triangles && !batchIndices(primitives, 0, triangles, batchPrimitives, index / 3,
                                            vertex - primitives.VertexStart))) {
                AKLogger::LogGeneral("WARNING: batched draw %u of %s could not be baked\n", segmentIndex,
                                     record.node ? record.node->getName() : "?");
                continue;
            }

            SBatchMeshSegmentDescriptor d;
            d.SegmentIndex = segmentIndex;
            d.FirstVertex = vertex;
            d.FirstIndex = index;
            d.IndexCount = record.primitiveRange[1];
            d.VertexCount = vertexCountOf(record);
            d.RenderingLayer = record.node ? static_cast<std::uint16_t>(record.node->getRenderingLayer()) : 0;
            d.Flags = info.flags;
            // Only the pointer is kept here, so the extra data must stay valid until the build
            // call at the end of the pass.
            d.ExtraDataSource = info.extraData;
            // For a dynamic source the descriptor points at the node's own box instead of a copy,
            // which lets the segment follow the node. Otherwise Box stays null.
            if (record.sourceMeshBuffer && record.sourceMeshBuffer->Flag) {
                d.DynamicSource = record.sourceMeshBuffer.get();
                d.Box = record.node ? &record.node->getTransformedBoundingBox(0) : nullptr;
            }
            if (instanced) {
                using Proxy = CGpuInstancingRenderableProxy<TOwner>;
                // A node that already has a proxy for this owner reuses it, so several draws of
                // one node share a proxy and differ by their renderData entry. Any other
                // renderable, or a proxy of another owner, is replaced by a new proxy.
                auto* proxy = dynamic_cast<Proxy*>(record.node->getRenderable());
                if (!proxy || proxy->getOwner() != m_owner) {
                    proxy = new Proxy(driver, m_owner, record.node.get());
                    record.node->setRenderable(proxy);
                }
                typename Proxy::SEntry* entry = proxy->getEntry(record.renderData);
                entry->SegmentNumber = segmentIndex;
                entry->Material = record.material;
                entry->AttributeMap = record.attributeMap.get();
                entry->Technique = record.driverFlag;
                entry->Pass = record.spareFlag;
                entry->Constant = 255;
                entry->PositionInBatch = static_cast<std::uint8_t>(position);
                d.InstancingProxy = proxy;
                d.RenderId = record.renderData;
            }
            batch.Segments.push_back(d);
            // The offsets advance only after a draw is fully baked. A draw of 24 vertices and 36
            // indices at 0, 0 puts the next one at vertex 24 and index 36.
            vertex += d.VertexCount;
            index += d.IndexCount;
        }

        // The streams were allocated for the full sum; the count is now cut to the vertices really
        // written. The index count of the primitives stays at the full sum and relies on the
        // zeroed tail.
        streams->vertexCount = vertex;
        batch.MeshBuffer = new CMeshBuffer();
        batch.MeshBuffer->VertexStreams = streams;
        batch.MeshBuffer->PrimitiveStream = batchPrimitives;
        batch.Material = material;
        // The callback receives the baked material, not the batch's own copy. The values were
        // copied earlier, so what it changes there does not reach a separate copy.
        if (m_endOfBatch)
            m_endOfBatch->onEndOfBatch(batch.MeshBuffer.get(), batchMaterial.get());
        batches.push_back(std::move(batch));
    }

    // The full record count is passed, not the number of kept draws, so segment numbers of dropped
    // draws still lie inside the mesh's table. Without a target the batches are released when the
    // pass ends.
    if (m_target)
        m_target->build(batches, static_cast<std::uint32_t>(records.size()), driver, m_layout);
}

// The member functions are defined here and not in a header, so each owner type needs its own
// instantiation line.
template class CCreateBatchMeshPass<ManualBatchSceneNode>;

} // namespace zanith::scene

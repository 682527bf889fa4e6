#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "level/CBatchMesh.h"
#include "zanith/scene/IBatchCompiler.h"
#include "zanith/scene/IDrawCompilationPass.h"
#include "zanith/scene/SDrawCompiler.h"
#include "zanith/scene/meshBatching.h"

namespace zanith {
namespace video {
class CMaterial;
}
namespace scene {

// The compilation pass of the level's static batching: sorts the draw
// compiler's records so that batchable materials meet, cuts them into
// batches under the index type's vertex limit and the shaders' instance
// bounds, bakes each batch into new vertex streams and one index buffer with
// a material of its own, lets the game's callbacks veto or mark segments,
// gives instanced source nodes an instancing proxy, and hands the batches to
// the target batch mesh. Lives for one compile on the caller's stack.
template <class TOwner>
class CCreateBatchMeshPass : public IDrawCompilationPass
{
public:
    using Mesh = typename TOwner::Mesh;

    // owner: the batch node for instancing (null: no instancing).
    CCreateBatchMeshPass(Mesh* target, TOwner* owner);

    void compile(CSceneManager* sceneManager, SDrawCompiler::SCompileData* data, std::uint32_t userValue) override;

    void setStartOfBatchCallback(IStartOfBatchCallback* callback) { m_startOfBatch = callback; }
    void setEndOfBatchCallback(IEndOfBatchCallback* callback) { m_endOfBatch = callback; }
    void setSegmentCompileCallback(ISegmentCompileCallback* callback) { m_segmentCompile = callback; }

    const SBatchBufferLayout& getLayout() const { return m_layout; }
    std::uint16_t getIndexType() const { return m_indexType; }
    // 16-bit indices by default; tests of the limits use others.
    void setIndexType(std::uint16_t indexType) { m_indexType = indexType; }

private:
    // A name of the batch material's name, "_" and ten random characters,
    // not yet given by this pass.
    std::string makeMaterialName(const video::CMaterial& batchMaterial);

    SBatchBufferLayout m_layout;
    std::uint32_t m_bufferUsages[1] = {0};
    std::uint32_t m_indexUsage = kBatchIndexUsage;
    std::uint16_t m_indexType;
    IStartOfBatchCallback* m_startOfBatch = nullptr;
    IEndOfBatchCallback* m_endOfBatch = nullptr;
    ISegmentCompileCallback* m_segmentCompile = nullptr;
    Mesh* m_target;
    TOwner* m_owner;
    std::uint8_t m_flag = 1;
    std::set<std::string> m_materialNames;
};

} // namespace scene
} // namespace zanith

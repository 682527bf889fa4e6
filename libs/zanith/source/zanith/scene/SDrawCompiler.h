#pragma once

#include "zanith/core/CMatrix4.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/IBatchCompiler.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/video/IBatchDriver.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

namespace zanith {
namespace video {
class CMaterial;
class CMaterialVertexAttributeMap;
struct SAttributeStreamMap;
void intrusive_ptr_add_ref(const CMaterial* material);
void intrusive_ptr_release(const CMaterial* material);
void intrusive_ptr_add_ref(const CMaterialVertexAttributeMap* map);
void intrusive_ptr_release(const CMaterialVertexAttributeMap* map);
} // namespace video

namespace scene {

class CSceneManager;
class IDrawCompilationPass;

// A driver that records the draws of the nodes it compiles instead of drawing
// them, with the node, its box and the driver state of each draw; its passes
// then turn the records into batches. Used on one thread; takes no lock.
class SDrawCompiler : public video::IBatchDriver, public IBatchCompiler
{
public:
    // One recorded draw.
    struct SDrawCall
    {
        // Held, so that a record never outlives its node.
        ISceneNode::Ptr node;
        // The value the node registered with for the pass being drawn.
        std::uint32_t renderData = 0;
        boost::intrusive_ptr<video::CMaterial> material;
        boost::intrusive_ptr<video::CMaterialVertexAttributeMap> attributeMap;
        // The map's table for the technique in effect, or without a map a
        // table of the streams' own records.
        boost::intrusive_ptr<video::SAttributeStreamMap> attributeTable;
        // The node's transformed box.
        core::aabbox3df box;
        std::uint32_t drawArgument = 0;
        boost::intrusive_ptr<IReferenceCounted> fourthArgument;
        boost::intrusive_ptr<video::CVertexStreams> streams;
        boost::intrusive_ptr<video::IBuffer> indexBuffer;
        // The mesh buffer drawn, when the draw came from one (drawMeshBuffer);
        // its flag byte tells whether the geometry changes after batching.
        boost::intrusive_ptr<CMeshBuffer> sourceMeshBuffer;
        // Index offset, index count, first vertex, end vertex.
        std::uint32_t primitiveRange[4] = {0, 0, 0, 0};
        std::uint16_t indexType = 255;
        std::uint16_t primitiveType = 6;
        // What the drawing of the previous node left in the scene manager.
        std::uint32_t previousDraw = 0;
        core::CMatrix4 world;
        // The technique in effect.
        std::uint8_t driverFlag = 0;
        std::uint8_t spareFlag = 0;
    };

    // What the passes receive: the records and storage of their own.
    struct SCompileData
    {
        SCompileData();
        std::vector<SDrawCall> records;
        std::unordered_map<std::uint64_t, std::vector<std::uint8_t>> segments;
    };

    SDrawCompiler(CSceneManager* sceneManager, video::IVideoDriver* targetDriver);
    ~SDrawCompiler() override;

    // One compilation each: the nodes are registered and drawn into this
    // driver with batching on, then the passes run. A null node compiles the
    // scene's root.
    void compileNodes(std::vector<ISceneNode::Ptr>& nodes);
    void compileNode(const ISceneNode::Ptr& node);

    // Appended passes run in list order; the compiler does not own them.
    void addPass(IDrawCompilationPass* pass) { m_passes.push_back(pass); }
    const std::list<IDrawCompilationPass*>& getPasses() const { return m_passes; }

    void flushBatch() override { ++m_flushCount; }
    void runPasses() override;
    video::IVideoDriver* getDriver() override { return this; }
    void onSegmentCompiled(SSegmentCompileInfo&) override {}
    void onEndOfBatch(scene::CMeshBuffer*, video::CMaterial*) override {}
    void onStartOfBatch(boost::intrusive_ptr<video::CMaterial>&) override {}

    const SCompileData& getCompileData() const { return m_data; }
    std::uint32_t getFlushCount() const { return m_flushCount; }
    CSceneManager* getSceneManager() const { return m_sceneManager; }

    // Handed unchanged to every pass.
    std::uint32_t userValue = 0;

protected:
    // Records; draws nothing.
    void drawPrimitivesImpl(video::CVertexStreams& streams, const video::CPrimitiveStream& primitives,
                            std::uint32_t flag) override;
    // Notes the owner of the geometry about to be drawn, so that its record
    // names the mesh buffer.
    video::CDriverBinding* getDrawnGeometryBinding(video::CVertexStreams& streams,
                                                   const video::CPrimitiveStream& primitives,
                                                   video::CDriverBinding* cached, IReferenceCounted* owner) override;

private:
    CSceneManager* m_sceneManager;
    SCompileData m_data;
    std::uint32_t m_flushCount = 0;
    std::list<IDrawCompilationPass*> m_passes;
    // The owner and primitives of the draw announced last; taken by the next
    // record of the same primitives.
    IReferenceCounted* m_drawnOwner = nullptr;
    const video::CPrimitiveStream* m_drawnPrimitives = nullptr;
};

} // namespace scene
} // namespace zanith

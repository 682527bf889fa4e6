/*
 * Records draws instead of issuing them. A compile call turns batching on and hands this object to
 * the scene manager as the driver; drawPrimitivesImpl then turns the streams, primitives and
 * driver state of each draw into one record, and runPasses feeds the records to the passes.
 * getDrawnGeometryBinding and drawPrimitivesImpl share the announced owner and primitives, so an
 * announcement has to come just before the draw it belongs to.
 */
#include "zanith/scene/SDrawCompiler.h"

#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/IDrawCompilationPass.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"

namespace zanith::scene {

SDrawCompiler::SCompileData::SCompileData() : segments(11) { segments.max_load_factor(1.0f); }

SDrawCompiler::SDrawCompiler(CSceneManager* sceneManager, video::IVideoDriver* targetDriver)
    : IBatchDriver(targetDriver), m_sceneManager(sceneManager)
{
}

SDrawCompiler::~SDrawCompiler()
{
    m_passes.clear();
    m_data.segments.clear();
    m_data.records.clear();
}

void SDrawCompiler::compileNodes(std::vector<ISceneNode::Ptr>& nodes)
{
    if (!m_sceneManager)
        return;
    // Batching has to be on while the nodes draw: drawPrimitivesImpl takes the batch's last
    // material only with that feature set.
    const video::SScopedDriverFeature batching(this, EVDF_BATCHING, true);
    m_sceneManager->compileNodes(nodes, this);
}

void SDrawCompiler::compileNode(const ISceneNode::Ptr& node)
{
    if (!m_sceneManager)
        return;
    ISceneNode::Ptr start = node ? node : ISceneNode::Ptr(m_sceneManager->getRootSceneNode());
    const video::SScopedDriverFeature batching(this, EVDF_BATCHING, true);
    setFeatureEnabled(EVDF_BATCHING, true);
    m_sceneManager->compileNode(start, this);
}

void SDrawCompiler::runPasses()
{
    // Two rounds, so each pass has compiled before the first postCompile reads the shared data.
    // onCompileEnd follows its own pass's postCompile, when later passes have not yet done theirs.
    for (IDrawCompilationPass* pass : m_passes)
        pass->compile(m_sceneManager, &m_data, userValue);
    for (IDrawCompilationPass* pass : m_passes) {
        pass->postCompile(m_sceneManager, &m_data, userValue);
        pass->onCompileEnd();
    }
}

void SDrawCompiler::drawPrimitivesImpl(video::CVertexStreams& streams, const video::CPrimitiveStream& primitives,
                                       std::uint32_t flag)
{
    SDrawCall call;
    if (m_sceneManager) {
        std::uint32_t renderData = 0;
        std::uint32_t previous = 0;
        call.node = m_sceneManager->getCurrentRenderEntry(&renderData, &previous);
        call.renderData = renderData;
        call.previousDraw = previous;
    }
    if (call.node)
        call.node->getTransformedBoundingBoxTo(0, call.box);

    // With batching on (as while compiling) the material and map that the
    // node set are kept as the batch's last ones; the requested ones are the
    // driver's own copies.
    std::uint8_t technique;
    if ((m_features & EVDF_BATCHING) && m_batchLastMaterial) {
        call.material = m_batchLastMaterial;
        call.attributeMap = m_batchLastAttributeMap;
        technique = m_sharedTechnique;
    } else {
        call.material = getRequestedMaterial();
        call.attributeMap = getRequestedAttributeMap();
        technique = getRequestedTechnique();
    }
    if (call.attributeMap)
        call.attributeTable = call.attributeMap->get(technique, 0);
    // Reached without a map, and also when the map gives no table for this technique.
    if (!call.attributeTable) {
        call.attributeTable = new video::SAttributeStreamMap();
        video::makeAttributeStreamMap(*call.attributeTable, &streams);
    }
    // The matrix is copied, so later transform changes leave the record alone; the streams and
    // index buffer below are only referenced.
    call.world = getTransform(video::ETS_WORLD);
    call.driverFlag = technique;

    call.drawArgument = flag;
    call.streams = &streams;
    call.indexBuffer = primitives.IndexBuffer;
    call.primitiveRange[0] = primitives.IndexOffset;
    call.primitiveRange[1] = primitives.IndexCount;
    call.primitiveRange[2] = primitives.VertexStart;
    call.primitiveRange[3] = primitives.VertexEnd;
    call.indexType = primitives.IndexType;
    call.primitiveType = primitives.PrimitiveType;
    // The address must match too, so that an announcement for other primitives does not name the
    // wrong mesh buffer. An owner that is not a CMeshBuffer leaves the field null.
    if (m_drawnOwner && m_drawnPrimitives == &primitives)
        call.sourceMeshBuffer = dynamic_cast<CMeshBuffer*>(m_drawnOwner);
    // Cleared even when unmatched, so that an announcement serves at most one record.
    m_drawnOwner = nullptr;
    m_drawnPrimitives = nullptr;
    m_data.records.push_back(std::move(call));
}

video::CDriverBinding* SDrawCompiler::getDrawnGeometryBinding(video::CVertexStreams&,
                                                              const video::CPrimitiveStream& primitives,
                                                              video::CDriverBinding* cached, IReferenceCounted* owner)
{
    m_drawnOwner = owner;
    m_drawnPrimitives = &primitives;
    return cached;
}

} // namespace zanith::scene

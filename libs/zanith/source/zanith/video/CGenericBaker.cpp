/*
 * Lets draw pieces that agree in program, render states and parameter values be drawn as one batch
 * with one shared baked material. One layout walk over the shader's attributes feeds both the
 * append buffer and the vertex streams, so written and declared offsets agree. The first
 * getBakedMaterial call registers a renderer copied from the source's technique and makes the
 * baked material and its attribute map; later calls refresh that same material. Until that call
 * has succeeded, isCompatible answers false and getAttributeMap has nothing to give.
 */
#include "zanith/video/CGenericBaker.h"

#include "zanith/core/randomString.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/CAppendMeshBuffer.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/shader/IShader.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/SRenderPass.h"
#include "zanith/video/material/SShaderParameterDef.h"
#include "zanith/video/material/SShaderParameterTypeInspection.h"
#include "zanith/video/material/SShaderVertexAttributeDef.h"
#include "zanith/video/material/shaderParameterValues.h"

#include <cstring>
#include <set>
#include <string>

namespace zanith::video {

namespace {

// Describes one attribute inside an interleaved vertex; a bytes value of 0 means that the
// attribute takes no part in the layout.
struct SBakedFormat
{
    std::uint8_t valueType;
    std::uint8_t components;
    std::uint8_t bytes;
};

// The format of an attribute in a baked batch; no bytes for the skinning
// attributes, which are never baked.
SBakedFormat bakedFormat(std::uint32_t attribute)
{
    if (attribute == EVA_POSITION || attribute == EVA_NORMAL || (attribute >= EVA_TANGENT0 && attribute < 27))
        return {EVAVT_FLOAT, 3, 12};
    // Texture coordinates occupy the ids from EVA_TEXCOORD0 up to, but not including, EVA_NORMAL;
    // createVertexStreams counts them over the same range, so the two must change together.
    if (attribute >= EVA_TEXCOORD0 && attribute < EVA_NORMAL)
        return {EVAVT_FLOAT, 2, 8};
    if (attribute == EVA_COLOR0 || attribute == EVA_COLOR1)
        return {EVAVT_UBYTE, 4, 4};
    if (attribute == EVA_INSTANCE_ID)
        return {EVAVT_UBYTE, 1, 1};
    return {EVAVT_NONE, 0, 0};
}

// Streams that can share one batch: the same attributes in the same formats.
bool streamsCompatible(const CVertexStreams& a, const CVertexStreams& b)
{
    // The size test also keeps the loop below from indexing past the end of b.
    if (a.attributeMask != b.attributeMask || a.streams.size() != b.streams.size())
        return false;
    // Streams are compared position by position, so the same attributes in another order do not
    // match. Offsets and strides are not compared, as they do not affect the format.
    for (std::size_t i = 0; i < a.streams.size(); ++i) {
        const SVertexStream& x = a.streams[i];
        const SVertexStream& y = b.streams[i];
        if (x.attributeId != y.attributeId || x.valueType != y.valueType || x.componentCount != y.componentCount)
            return false;
    }
    return true;
}

// Primitive streams that can share one batch: the same primitive type, the
// same index type, and both indexed or both not.
bool primitivesCompatible(const CPrimitiveStream& a, const CPrimitiveStream& b)
{
    return a.PrimitiveType == b.PrimitiveType && a.IndexType == b.IndexType &&
           static_cast<bool>(a.IndexBuffer) == static_cast<bool>(b.IndexBuffer);
}

// Null when the material has no renderer, the renderer has no such technique, or the technique has
// no passes; callers test for it.
const SRenderPass* bakerFirstPass(const CMaterial& material, std::uint8_t technique)
{
    const STechnique* t = material.getMaterialRenderer() ? material.getMaterialRenderer()->getTechnique(technique)
                                                          : nullptr;
    return t && t->PassCount ? &t->Passes[0] : nullptr;
}

bool sameRenderStates(const SRenderPass& a, const SRenderPass& b)
{
    // The comparison is bytewise, so two states are equal only when every byte of them matches.
    return std::memcmp(&a.RenderStates, &b.RenderStates, sizeof(a.RenderStates)) == 0;
}

} // namespace

CGenericBaker::CGenericBaker(IShader* shader) : m_shader(shader)
{
    // Both shader stages are searched; one marked parameter in either is enough. A null shader
    // skips the loop and leaves m_perBatch at 0.
    for (std::uint32_t stage = 0; shader && stage < 2; ++stage) {
        const SShaderParameterDef* defs = shader->getParameters(stage);
        for (std::uint16_t i = 0; defs && i < shader->getParameterCount(stage); ++i)
            if (defs[i].Flags & 1u)
                m_perBatch = 1;
    }
}

CGenericBaker::~CGenericBaker()
{
    m_bakedMaterial.reset();
    m_attributeMap.reset();
}

// Streams or primitives missing on either side set no condition, so two segments that lack both
// can be joined.
bool CGenericBaker::canAppend(const SBatchSegment& a, const SBatchSegment& b, void*)
{
    if (a.Streams && b.Streams && !streamsCompatible(*a.Streams, *b.Streams))
        return false;
    if (a.Primitives && b.Primitives)
        return primitivesCompatible(*a.Primitives, *b.Primitives);
    return true;
}

// Each attribute starts on a 4-byte boundary and the stride is rounded up to 4 as well. For
// example, a position, one texture coordinate, a colour and an instance id land at 0, 12, 20 and
// 24; the end at 25 gives a stride of 28. With no baked attribute the stride is 0.
template <class Add>
std::uint32_t CGenericBaker::layOut(Add&& add) const
{
    std::uint32_t offset = 0;
    std::uint32_t alignment = 1;
    const SShaderVertexAttributeDef* attributes = m_shader ? m_shader->getVertexAttributes() : nullptr;
    for (std::uint8_t i = 0; attributes && i < m_shader->getVertexAttributeCount(); ++i) {
        const std::uint32_t attribute = attributes[i].Type;
        const SBakedFormat format = bakedFormat(attribute);
        // Skipped attributes leave no gap, since the offset has not moved yet.
        if (!format.bytes)
            continue;
        offset = (offset + 3u) & ~3u;
        add(static_cast<std::uint8_t>(attribute), offset, format.valueType, format.components);
        offset += format.bytes;
        alignment = 4;
    }
    return (offset + alignment - 1) / alignment * alignment;
}

void CGenericBaker::setupAppendBuffer(scene::CAppendMeshBuffer& buffer)
{
    // Attributes from an earlier setup would otherwise stay beside the new ones.
    buffer.clearAttributes();
    const std::uint32_t stride =
        layOut([&](std::uint8_t attribute, std::uint32_t offset, std::uint8_t valueType, std::uint8_t components) {
            buffer.addAttribute(attribute, offset, valueType, components);
        });
    // The stride is known only after the walk has handed out every attribute.
    buffer.setStride(stride);
}

std::pair<boost::intrusive_ptr<CVertexStreams>, boost::intrusive_ptr<SAttributeStreamMap>>
CGenericBaker::createVertexStreams()
{
    // Without a shader the mask is 0, and layOut hands out nothing either.
    const std::uint32_t mask = m_shader ? m_shader->getVertexAttributeMask() : 0;
    std::uint8_t texCoords = 0;
    for (std::uint32_t a = EVA_TEXCOORD0; a < EVA_NORMAL; ++a)
        if (mask & (1u << a))
            ++texCoords;
    boost::intrusive_ptr<CVertexStreams> streams(new CVertexStreams(0, mask, texCoords));
    // Remembers which streams received an offset, because the stride they all share is known only
    // once layOut returns.
    std::vector<std::uint8_t> declared;
    const std::uint32_t stride =
        layOut([&](std::uint8_t attribute, std::uint32_t offset, std::uint8_t valueType, std::uint8_t components) {
            const std::uint32_t index = streams->findStream(attribute);
            // An index at or beyond the size means that the streams have no record for this
            // attribute, so there is nothing to fill in.
            if (index >= streams->streams.size())
                return;
            SVertexStream& record = streams->streams[index];
            record.offset = offset;
            record.valueType = valueType;
            record.componentCount = components;
            declared.push_back(attribute);
        });
    // Only streams that were laid out get the baked stride; skinning attributes are not among
    // them.
    for (std::uint8_t attribute : declared)
        streams->streams[streams->findStream(attribute)].stride = static_cast<std::uint16_t>(stride);
    boost::intrusive_ptr<SAttributeStreamMap> table(new SAttributeStreamMap());
    // The map is built last, when offsets, formats and strides are final.
    makeAttributeStreamMap(*table, streams.get());
    return {streams, table};
}

boost::intrusive_ptr<CMaterialVertexAttributeMap> CGenericBaker::getAttributeMap(const CVertexStreams* streams)
{
    if (!streams)
        return m_attributeMap;
    if (!m_bakedMaterial)
        return nullptr;
    // Made anew on each call and not kept, so m_attributeMap still describes the baker's own
    // layout.
    return CMaterialVertexAttributeMap::allocate(m_bakedMaterial->getMaterialRenderer(), streams);
}

// Returns the same material on every successful call, so a call with another source overwrites the
// values that earlier receivers of it see.
boost::intrusive_ptr<CMaterial> CGenericBaker::getBakedMaterial(CMaterial* source, std::uint8_t technique)
{
    if (!source || !source->getMaterialRenderer())
        return nullptr;
    const boost::intrusive_ptr<CMaterialRenderer>& sourceRenderer = source->getMaterialRenderer();
    // 0xFFFF marks that nothing has been baked yet. The id is stored only after the material
    // exists, so a failed attempt is tried again on the next call.
    if (m_bakedRendererID == 0xFFFF) {
        IVideoDriver* driver = sourceRenderer->getVideoDriver();
        CMaterialRendererManager* manager = driver ? driver->getMaterialRendererManager() : nullptr;
        if (!manager) {
            os::Printer::log("Batch baker: no material renderer manager to register the baked renderer with", 3);
            return nullptr;
        }
        // The copy is registered under a name of its own: a name someone took
        // meanwhile would hand back their renderer, so another is drawn.
        const char* base = sourceRenderer->getName() ? sourceRenderer->getName() : "";
        std::uint16_t id = CMaterialRendererManager::InvalidId;
        // A renderer whose name differs from the drawn one leaves id invalid and leads to another
        // draw, at most eight in all. A refused creation ends the loop at once.
        for (int attempt = 0; attempt < 8 && id == CMaterialRendererManager::InvalidId; ++attempt) {
            const std::string name = manager->generateUniqueName(base);
            const std::uint16_t made = manager->createRendererFromTechnique(*sourceRenderer, technique, name.c_str());
            if (made == CMaterialRendererManager::InvalidId)
                break;
            const boost::intrusive_ptr<CMaterialRenderer> check = manager->get(made);
            if (check && check->getName() && name == check->getName())
                id = made;
        }
        if (id == CMaterialRendererManager::InvalidId) {
            os::Printer::logf(3, "Batch baker: could not register a baked copy of material renderer %s", base);
            return nullptr;
        }
        const boost::intrusive_ptr<CMaterialRenderer> renderer = manager->get(id);
        if (!renderer)
            return nullptr;
        // The baked material is named after the source, with an underscore and a random suffix to
        // tell them apart.
        std::string materialName = source->getName().c_str() ? source->getName().c_str() : "";
        materialName += '_';
        materialName += core::randomString(10);
        boost::intrusive_ptr<CMaterial> baked = CMaterial::allocate(renderer, materialName.c_str(), 0);
        if (!baked)
            return nullptr;
        // Id and material are set together; the other branch relies on this when it dereferences
        // m_bakedMaterial without a test.
        m_bakedRendererID = id;
        m_bakedMaterial = baked;
        // The map needs only the streams of the pair; the stream map made with them is dropped
        // here.
        m_attributeMap = CMaterialVertexAttributeMap::allocate(renderer, createVertexStreams().first.get());
    } else {
        // The source may have changed its render states since the copy was made, so they are
        // brought over when they differ. The baked renderer is addressed at technique 0, whatever
        // technique the source uses.
        const SRenderPass* from = bakerFirstPass(*source, technique);
        const SRenderPass* to = bakerFirstPass(*m_bakedMaterial, 0);
        if (from && to && !sameRenderStates(*from, *to))
            m_bakedMaterial->getMaterialRenderer()->setRenderState(0, 0, from->RenderStates);
    }

    // Every value that does not vary between the pieces of a batch comes from
    // the source; matched by name, as the baked renderer numbers its own.
    m_bakedMaterial->getTechnique();
    // Per-batch parameters are collected by name from both stages, so that the copy below leaves
    // them alone.
    std::set<std::string> perBatch;
    for (std::uint32_t stage = 0; m_shader && stage < 2; ++stage) {
        const SShaderParameterDef* defs = m_shader->getParameters(stage);
        for (std::uint16_t i = 0; defs && i < m_shader->getParameterCount(stage); ++i)
            if ((defs[i].Flags & 1u) && defs[i].getName())
                perBatch.insert(defs[i].getName());
    }
    CMaterialRenderer& bakedRenderer = *m_bakedMaterial->getMaterialRenderer();
    for (std::uint16_t p = 0; p < bakedRenderer.getParameterCount(); ++p) {
        const SShaderParameterDef* to = bakedRenderer.getParameterDef(p);
        if (!to || !to->getName() || perBatch.count(to->getName()))
            continue;
        // The two renderers can number the same parameter differently, so the id in the source is
        // looked up by name; a parameter without a definition there keeps its baked value.
        const std::uint16_t from = sourceRenderer->getParameterID(to->getName());
        const SShaderParameterDef* def = sourceRenderer->getParameterDef(from);
        // The bytes are copied raw, so type, value type and array size must all agree. The bound
        // on ValueType guards the index into the size table below.
        if (!def || def->Type != to->Type || def->ValueType != to->ValueType || def->ArraySize != to->ArraySize ||
            to->ValueType >= ESPVT_COUNT)
            continue;
        // Array size times element size: an array of 4 elements of 16 bytes each copies 64 bytes.
        const std::uint32_t bytes =
            std::uint32_t(to->ArraySize) * detail::SShaderParameterTypeInspection::ValueTypeSize[to->ValueType];
        // Textures and matrices are held through the block: the old ones are
        // let go, the copied ones taken (matrices get blocks of their own).
        m_bakedMaterial->releaseParameterValue(p);
        // Each side uses the offset from its own definition, since the two blocks may be laid out
        // differently.
        std::memcpy(m_bakedMaterial->getParameterBlock() + to->Index, source->getParameterBlock() + def->Index,
                    bytes);
        // A failure here is logged and the loop carries on with the remaining parameters.
        if (!detail::adoptCopiedElements(*to, m_bakedMaterial->getParameterBlock()))
            os::Printer::log("no memory to copy a matrix of material parameter", to->getName(), 2);
    }
    // The block was written directly, so the material is marked once after all the copies.
    m_bakedMaterial->setParametersDirty();
    return m_bakedMaterial;
}

bool CGenericBaker::isCompatible(CMaterial* material, std::uint8_t technique)
{
    // The baked side is null before the first bake, which areCompatible answers with false.
    return areCompatible(m_bakedMaterial.get(), 0, material, technique);
}

// The tests run from cheap to costly: presence, keys and cached states, passes, and parameter
// values last.
bool CGenericBaker::areCompatible(CMaterial* a, std::uint8_t techniqueA, CMaterial* b, std::uint8_t techniqueB)
{
    if (!a || !b || !a->getMaterialRenderer() || !b->getMaterialRenderer())
        return false;
    CMaterialRenderer& ra = *a->getMaterialRenderer();
    CMaterialRenderer& rb = *b->getMaterialRenderer();
    const STechnique* ta = ra.getTechnique(techniqueA);
    const STechnique* tb = rb.getTechnique(techniqueB);
    if (!ta || !tb)
        return false;
    // Without per-batch parameters, differing technique keys or cached pass states settle the
    // matter early. With them, only the pass and parameter comparisons below decide.
    if (!m_perBatch) {
        if (ra.getTechniqueKey(techniqueA) != rb.getTechniqueKey(techniqueB))
            return false;
        if (a->getCachedPassState(techniqueA) != b->getCachedPassState(techniqueB))
            return false;
    }
    // Equal counts let the loop index both techniques with one pass number.
    if (ta->PassCount != tb->PassCount)
        return false;
    for (std::uint8_t p = 0; p < ta->PassCount; ++p)
        if (ta->Passes[p].Shader != tb->Passes[p].Shader || !sameRenderStates(ta->Passes[p], tb->Passes[p]))
            return false;
    // Reached only when all passes match; texture matrices, bone matrices and weight masks are
    // left out through the ignored kinds.
    return CMaterial::equalParameters(*a, techniqueA, ta->PassCount, *b, techniqueB, getIgnoredParameterKinds(),
                                      m_perBatch != 0);
}

} // namespace zanith::video

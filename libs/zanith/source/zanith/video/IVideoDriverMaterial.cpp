// Making materials current: the requested and the applied material, the copy
// of a pass's render states into the driver, the batching path of
// setMaterial, and the irradiance the concrete driver commits.

#include "zanith/video/IVideoDriver.h"

#include "zanith/irradiance/CIrradianceManager.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/CAppendMeshBuffer.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/IBatchBaker.h"
#include "zanith/video/shader/IShader.h"
#include "zanith/video/material/SRenderPass.h"

namespace zanith {
namespace video {

namespace {

// The technique table entry of technique t: its first pass, and its kind,
// which is the technique's pass count (1 single-pass, 2 and more multi-pass).
SRenderPass* firstPassOf(const CMaterial& material, std::uint8_t technique, std::uint32_t& kind)
{
    const STechnique* entry = material.getMaterialRenderer()->getTechnique(technique);
    // A technique without passes is reported as kind 0 with a null pass, so callers need test only
    // the pointer or the kind.
    if (!entry || !entry->PassCount || !entry->Passes) {
        kind = 0;
        return nullptr;
    }
    kind = entry->PassCount;
    return entry->Passes;
}

bool isTechniqueChanged(const CMaterial& material, std::uint8_t technique)
{
    // The mask has one bit per technique for 0 to 31. Larger indices, including 0xFF for no
    // material, count as changed, which also keeps the shift within the width of the mask.
    return technique >= 32 || ((material.getChangedMask() >> technique) & 1u);
}

} // namespace

// Without batching the material is applied directly. With batching the material is first offered
// to the current handler, and what gets applied is the handler's batch material, while
// m_sharedMaterial keeps the request for draws that leave the batch.
void IVideoDriver::setMaterial(const boost::intrusive_ptr<CMaterial>& material,
                               const boost::intrusive_ptr<CMaterialVertexAttributeMap>& attributeMap)
{
    const std::uint8_t technique = material ? material->getTechnique() : 0xFF;
    // Held for the call: the map may be the one this call replaces.
    const boost::intrusive_ptr<CMaterialVertexAttributeMap> map = attributeMap;
    const boost::intrusive_ptr<CMaterial> held = material;

    if (m_flags & EF_RESTORE_STATES) {
        restoreStates();
        m_flags &= ~EF_RESTORE_STATES;
    }
    if (!(m_features & EVDF_BATCHING)) {
        m_batchHandler.reset();
        if (held)
            applyMaterial(held, technique, map);
        else
            setRequestedMaterial(nullptr, 0xFF, map);
        return;
    }

    // A null request is not `same`, so it takes the full path and clears the shared material.
    // Changed parameters also rule out `same`, even for the same object.
    const bool same = held && held == m_batchLastMaterial && !isTechniqueChanged(*held, technique) &&
                      m_requestedTechnique == technique;
    bool handedOver = false;
    if (m_batchHandler) {
        if (!same && !m_batchHandler->canBatch(held.get(), technique)) {
            // Pending geometry belongs to the old batch material, so it must be drawn before
            // setBatchMaterial replaces handler and material.
            flushBatch();
            setBatchMaterial(held.get(), technique);
            // setBatchMaterial has already told the new handler about the current batch, so the
            // notification below is skipped.
            handedOver = true;
        }
        // An accepted material joins the pending batch without a flush.
        if (!handedOver && (m_flags & EF_BATCH_FORMAT_CHANGED) && m_batchHandler)
            m_batchHandler->onBatchChanged(m_currentBatch);
    } else {
        setBatchMaterial(held.get(), technique);
    }

    if (!same) {
        // Only a snapshot may be cleared. When the shared material is the caller's own object,
        // clearing it would wipe the caller's values.
        if (m_sharedMaterial && m_sharedIsSnapshot)
            m_sharedMaterial->clearParameters();
        if (held) {
            boost::intrusive_ptr<CMaterial> shared =
                m_materialRendererManager ? m_materialRendererManager->getMaterialSnapshot(*held) : nullptr;
            // A renderer the manager does not list has no shared copy: draws
            // that leave the batch use the material itself, whose values
            // stay the caller's.
            m_sharedIsSnapshot = shared != nullptr;
            m_sharedMaterial = shared ? shared : held;
            m_sharedTechnique = technique;
            // Clears the technique's changed bit; while it stays set, a repeated request for this
            // material cannot count as `same`.
            refreshTechnique(held.get(), technique);
        } else {
            m_sharedMaterial.reset();
            m_sharedIsSnapshot = false;
            m_sharedTechnique = 0xFF;
        }
        m_batchLastMaterial = held;
    }

    m_batchLastAttributeMap = map;
    m_flags &= ~EF_BATCH_FORMAT_CHANGED;
    // The batch material is applied with index 0, whatever technique the caller's material uses.
    // If the shader has no batch baker, m_batchMaterial is null and no material is requested here.
    if (m_batchMaterial)
        applyMaterial(m_batchMaterial, 0, map);
    else
        setRequestedMaterial(nullptr, 0xFF, map);
}

// `pass` is used as a technique index: firstPassOf looks it up in the technique table. The method
// copies that technique's first-pass states if needed, commits, and then records what was applied.
void IVideoDriver::applyMaterial(const boost::intrusive_ptr<CMaterial>& material, std::uint8_t pass,
                                 const boost::intrusive_ptr<CMaterialVertexAttributeMap>& attributeMap)
{
    if (!material)
        return;
    // The argument may refer to a driver member, as when setMaterial passes m_batchMaterial, so a
    // reference of its own keeps the material alive through the calls below.
    const boost::intrusive_ptr<CMaterial> held = material;
    setRequestedMaterial(held, pass, attributeMap);
    m_flags |= EF_MATERIAL_APPLIED;

    std::uint32_t kind = 0;
    SRenderPass* p = firstPassOf(*held, pass, kind);
    const auto copyStates = [this](SRenderPass& source) {
        m_materialRenderStates = source.RenderStates;
        m_materialRenderStateDirty = 1;
        // Clearing the mark lets a repeated apply of a single-pass technique skip the copy until
        // the mark is set again.
        source.FirstMark = 0;
    };
    if (p) {
        if (held == m_appliedMaterial && pass == m_appliedPass) {
            const bool dirty = isTechniqueChanged(*held, held->getTechnique());
            // For a single-pass technique already applied, the states are copied only if marked,
            // and with nothing changed the commit is skipped too. A multi-pass technique copies
            // its first pass and commits each time.
            if (kind < 2) {
                if (p->FirstMark)
                    copyStates(*p);
                if (!dirty)
                    return;
            } else {
                copyStates(*p);
            }
        } else {
            copyStates(*p);
        }
    }
    commitRequestedPass();
    // Runs after the commit because it clears the changed bit, which commitRequestedPass can still
    // see set.
    refreshTechnique(held.get(), pass);
    m_appliedMaterial = held;
    m_appliedPass = pass;
}

void IVideoDriver::setRequestedMaterial(const boost::intrusive_ptr<CMaterial>& material, std::uint8_t pass,
                                        const boost::intrusive_ptr<CMaterialVertexAttributeMap>& attributeMap)
{
    const boost::intrusive_ptr<CMaterial> held = material;
    boost::intrusive_ptr<CMaterialVertexAttributeMap> map = attributeMap;
    // A null material also forgets the applied one, so the next real material cannot match it in
    // applyMaterial and gets its states copied and committed. The hook runs first, while the
    // previous material is still in the members.
    if (!held) {
        onNoMaterialRequested(nullptr, 0xFF);
        m_appliedMaterial.reset();
        m_appliedPass = 0xFF;
        m_currentShader.reset();
        pass = 0xFF;
        map.reset();
    }
    m_requestedMaterial = held;
    m_requestedTechnique = pass;
    m_requestedAttributeMap = map;
}

// Brings a changed technique up to date once: the hash is recomputed if stale, then the changed
// bit is cleared, so further calls return early until the material changes again.
void IVideoDriver::refreshTechnique(CMaterial* material, std::uint8_t technique)
{
    if (!material || technique >= 32)
        return;
    const std::uint32_t bit = 1u << technique;
    if (!(material->getChangedMask() & bit))
        return;
    std::uint32_t kind = 0;
    const SRenderPass* inEffect = firstPassOf(*material, material->getTechnique(), kind);
    if ((material->getStaleMask() & bit) && kind == 1) {
        // The batch key of the pass's shader decides what the hash leaves out.
        const boost::intrusive_ptr<IBatchBaker> handler =
            inEffect && inEffect->Shader ? inEffect->Shader->getBatchBaker() : nullptr;
        // Without a batch baker there is no key to ask for, so the material's default exclusions
        // apply.
        const std::uint64_t key = handler ? handler->getIgnoredParameterKinds() : CMaterial::DefaultExcludedTypes;
        material->refreshHashCode(technique, key);
    }
    material->clearChanged(technique);
}

// Chooses the handler from the shader of the technique's first pass and lets it supply the batch
// material. Nothing is drawn here, so a caller with a pending batch must flush before calling.
void IVideoDriver::setBatchMaterial(CMaterial* material, std::uint8_t technique)
{
    if (!material) {
        m_batchHandler.reset();
        m_batchMaterial.reset();
        return;
    }
    const boost::intrusive_ptr<CMaterial> kept = m_batchMaterial;
    const STechnique* entry = material->getMaterialRenderer()->getTechnique(technique);
    IShader* shader = entry && entry->PassCount && entry->Passes ? entry->Passes[0].Shader.get() : nullptr;
    m_batchHandler = shader ? shader->getBatchBaker() : nullptr;
    m_batchMaterial = m_batchHandler ? m_batchHandler->beginBatch(material, technique) : nullptr;
    // beginBatch may return the material already in use; clearing that one would wipe the batch
    // just begun.
    if (kept && kept != m_batchMaterial)
        kept->clearParameters();
    if (m_batchHandler)
        m_batchHandler->onBatchChanged(m_currentBatch);
}

void IVideoDriver::clearBatchingState()
{
    // What is pending is drawn before its handler goes.
    flushBatchImpl();
    m_batchHandler.reset();
    m_batchMaterial.reset();
    m_sharedMaterial.reset();
    m_sharedIsSnapshot = false;
    m_sharedTechnique = 0xFF;
    // Forgetting the last material makes the next setMaterial take the full path and rebuild the
    // shared material.
    m_batchLastMaterial.reset();
    m_batchLastAttributeMap.reset();
}

std::uint16_t IVideoDriver::getShaderParameterGlobalID(const IShader* shader, std::uint16_t index,
                                                       std::uint32_t category, std::uint16_t lightLimit) const
{
    // Parameters sit in two tables, category 0 and 1, each with its own count. A null shader,
    // another category or an index past the end gives 0xFFFF.
    if (!shader || category > 1 || index >= shader->getParameterCount(category))
        return 0xFFFF;
    return resolveGlobalParameterID(shader->getParameters(category)[index], shader->getLowestLightIndex(), lightLimit);
}

// `pass` counts through the passes of all techniques in order, and `index` through both parameter
// tables of that pass's shader.
std::uint16_t IVideoDriver::resolveGlobalParameterID(const CMaterialRenderer& renderer, std::uint16_t index,
                                                     std::uint32_t pass, std::uint32_t lights) const
{
    for (std::uint8_t t = 0; t < renderer.getTechniqueCount(); ++t) {
        const STechnique* technique = renderer.getTechnique(t);
        if (!technique)
            continue;
        if (pass >= technique->PassCount) {
            // Skips a whole technique. With techniques of 2 and 3 passes, pass 3 becomes 1 here
            // and then selects the second pass of the second technique.
            pass -= technique->PassCount;
            continue;
        }
        const IShader* shader = technique->Passes[pass].Shader.get();
        if (!shader)
            return 0xFFFF;
        const std::uint16_t first = shader->getParameterCount(0);
        // Indices past the first table continue in the second: with 5 parameters in category 0,
        // index 7 is entry 2 of category 1.
        return index < first ? getShaderParameterGlobalID(shader, index, 0, static_cast<std::uint16_t>(lights))
                             : getShaderParameterGlobalID(shader, static_cast<std::uint16_t>(index - first), 1,
                                                          static_cast<std::uint16_t>(lights));
    }
    return 0xFFFF;
}

void IVideoDriver::setIrradianceManager(const boost::intrusive_ptr<irradiance::CIrradianceManager>& manager)
{
    // Setting null is allowed: the next getIrradiance then tries to create a manager itself.
    m_irradianceManager = manager;
}

void IVideoDriver::createIrradianceManager()
{
    // For driver type codes with any of the low three bits set, no manager is created and the
    // member keeps its value.
    if ((getDriverTypeCode() & 7u) == 0)
        m_irradianceManager = new irradiance::CIrradianceManager(m_device);
}

// `six` must have room for 6 vectors and `three` for 3; both are filled on either path. The
// manager is created on first use.
void IVideoDriver::getIrradiance(core::vector4df* six, core::vector3df* three)
{
    if (!m_irradianceManager)
        createIrradianceManager();
    // Creation depends on the driver type, so the manager can still be null here; the outputs then
    // get default-constructed vectors.
    if (!m_irradianceManager) {
        for (int i = 0; i < 6; ++i)
            six[i] = core::vector4df();
        for (int i = 0; i < 3; ++i)
            three[i] = core::vector3df();
        return;
    }
    // One sample point stands for the whole scene, the centre of its bounds. Edges (0, 0, -4) and
    // (10, 2, 4) give (5, 1, 0).
    const core::vector3df centre((m_sceneBounds.MinEdge.X + m_sceneBounds.MaxEdge.X) / 2,
                                 (m_sceneBounds.MinEdge.Y + m_sceneBounds.MaxEdge.Y) / 2,
                                 (m_sceneBounds.MinEdge.Z + m_sceneBounds.MaxEdge.Z) / 2);
    m_irradianceManager->getIrradianceConstants(centre, &six[0].X, &six[1].X, &six[2].X, &six[3].X, &six[4].X,
                                                &six[5].X, &three[0].X, &three[1].X, &three[2].X);
}

} // namespace video
} // namespace zanith

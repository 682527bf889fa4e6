/*
 * Keeps a material's parameter values, technique choice and per-technique hash words in one memory
 * block sized by its renderer. Values are copied as raw slots and then adopted, which gives the
 * material its own hold on the textures and matrices behind them; the destructor gives those holds
 * back. The changed and stale masks let getCachedPassState recompute a hash only when it is
 * needed. Ordering and equality walk the pass bindings of two materials side by side, reading each
 * slot through the renderer's parameter definitions.
 */
#include "zanith/video/material/CMaterial.h"

#include "Memory/CustomAlloc.h"
#include "zanith/IUserData.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/io/IAttributes.h"
#include "zanith/os/Printer.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/IBatchBaker.h"
#include "zanith/video/shader/IShader.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/shaderParameterAttributes.h"
#include "zanith/video/material/shaderParameterValues.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace zanith {
namespace video {

namespace {

using Inspect = detail::SShaderParameterTypeInspection;

constexpr std::uint32_t MaterialMemoryHint = 0;
// Parameters of this type are skipped by equalParameters even when the caller's mask does not
// exclude them.
constexpr std::uint8_t InstanceTableType = 26;

// Rounds up to a multiple of alignment, which must not be zero: 70 with 16 gives 85 / 16 * 16 =
// 80, and 80 stays 80.
std::size_t alignUp(std::size_t offset, std::size_t alignment) { return (offset + alignment - 1) / alignment * alignment; }

bool isTextureType(std::uint8_t type)
{
    return type == ESPT_TEXTURE || type == ESPT_FRAMEBUFFER_COLOR || type == ESPT_FRAMEBUFFER_DEPTH;
}

// Bit n excludes type n, so mask 0x5 excludes types 0 and 2. The test against 64 comes first
// because a shift by 64 or more is undefined; such types cannot be excluded.
bool isExcluded(std::uint64_t excludedTypes, std::uint8_t type) { return type < 64 && ((excludedTypes >> type) & 1u); }

// Index is a byte offset, and array elements follow each other without gaps. With Index 32 and
// 16-byte elements, element 2 starts at byte 64.
const std::uint8_t* slotOf(const std::uint8_t* block, const SShaderParameterDef& def, std::uint32_t element)
{
    return block + def.Index + static_cast<std::size_t>(element) * Inspect::ValueTypeSize[def.ValueType];
}

// A texture's identity in hashes and orderings: the texture it shares its
// data with (its parent) when it has one, so that views of one texture count
// as the same texture.
std::uintptr_t textureIdentity(const std::uint8_t* block, const SShaderParameterDef& def, std::uint32_t element)
{
    // An empty slot gives the identity 0, so two empty slots count as the same texture.
    const auto* texture = static_cast<const ITexture*>(detail::loadSlotPointer(slotOf(block, def, element)));
    if (texture && texture->getParent())
        texture = texture->getParent().get();
    return reinterpret_cast<std::uintptr_t>(texture);
}

// A matrix slot holds a pointer to the matrix. Null stands for the identity, so an unset matrix
// and an explicit identity hash and compare alike.
const void* matrixOf(const std::uint8_t* block, const SShaderParameterDef& def, std::uint32_t element)
{
    const void* matrix = detail::loadSlotPointer(slotOf(block, def, element));
    return matrix ? matrix : core::IdentityMatrix.pointer();
}

// Multiplies by 13 and adds each byte, wrapping at 32 bits. The order of the bytes matters: from
// 0, the bytes 1, 2 give 15 while 2, 1 give 27.
void fold(std::uint32_t& hash, const void* bytes, std::size_t size)
{
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    for (std::size_t i = 0; i < size; ++i)
        hash = hash * 13u + b[i];
}

bool hasTextures(const SShaderParameterDef& def)
{
    return isTextureType(def.Type) && Inspect::isSampler(def.ValueType);
}

// Counts the slots themselves. For matrices these are pointers, so callers handle ESPVT_FLOAT4X4
// before they use this size.
std::size_t valueBytes(const SShaderParameterDef& def)
{
    return static_cast<std::size_t>(def.ArraySize) * Inspect::ValueTypeSize[def.ValueType];
}

// Three-way comparison of two parameters' values (not textures).
int compareValues(const std::uint8_t* blockA, const SShaderParameterDef& a, const std::uint8_t* blockB,
                  const SShaderParameterDef& b)
{
    // Type and array size decide first, which guarantees that the byte comparisons below cover the
    // same length on both sides.
    if (a.ValueType != b.ValueType)
        return a.ValueType < b.ValueType ? -1 : 1;
    if (a.ArraySize != b.ArraySize)
        return a.ArraySize < b.ArraySize ? -1 : 1;
    if (a.ValueType == ESPVT_FLOAT4X4) {
        for (std::uint32_t e = 0; e < a.ArraySize; ++e) {
            const int r = std::memcmp(matrixOf(blockA, a, e), matrixOf(blockB, b, e), sizeof(core::CMatrix4));
            if (r)
                return r;
        }
        return 0;
    }
    // This orders by raw bytes, not by numeric value; it serves to give a consistent order in
    // which identical values compare as 0.
    return std::memcmp(blockA + a.Index, blockB + b.Index, valueBytes(a));
}

// Null when the renderer has no such technique or the technique has no such pass.
const SRenderPass* passOf(const CMaterialRenderer& renderer, std::uint8_t technique, std::uint32_t pass)
{
    const STechnique* entry = renderer.getTechnique(technique);
    return entry && pass < entry->PassCount ? entry->Passes + pass : nullptr;
}

} // namespace

boost::intrusive_ptr<CMaterial> CMaterial::allocate(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
                                                    const char* name, std::uint8_t technique)
{
    SHeader header;
    header.Technique = technique;
    // With neither values nor a source, the renderer's defaults are used and the hash words start
    // at zero.
    return allocate(renderer, name, header, nullptr, nullptr);
}

boost::intrusive_ptr<CMaterial> CMaterial::allocate(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
                                                    const char* name, const SHeader& header,
                                                    const std::uint8_t* values, const CMaterial* source)
{
    if (!renderer)
        return nullptr;
    // The object, its values and one hash word per technique share a block, so a single free
    // releases them all. If the object took 120 bytes, the defaults 50, and there were 3
    // techniques, with a maximum alignment of 16 the values would start at 128, the hashes at 180,
    // and the size would be 192.
    const std::size_t valuesAt = alignUp(sizeof(CMaterial), alignof(std::max_align_t));
    const std::size_t hashesAt = alignUp(valuesAt + renderer->getDefaultsSize(), alignof(std::uint32_t));
    const std::size_t size = hashesAt + sizeof(std::uint32_t) * renderer->getTechniqueCount();
    auto* memory = static_cast<std::uint8_t*>(ZanithAlloc(size, MaterialMemoryHint));
    if (!memory)
        return nullptr;

    auto* material = new (memory) CMaterial(renderer);
    material->m_technique = header.Technique;
    material->m_changedMask = header.ChangedMask;
    material->m_staleMask = header.StaleMask;
    material->m_group = header.Group;
    if (name)
        material->m_name = core::SSharedString::acquire(name, true);
    material->m_values = memory + valuesAt;
    material->m_hashWords = reinterpret_cast<std::uint32_t*>(memory + hashesAt);
    // When the renderer has no parameters, copyParameters does not touch the values, so this is
    // the only initialisation they get.
    std::memset(material->m_values, 0, renderer->getDefaultsSize());
    // Both pointers above must be set by now, since this writes through them. Nothing is released
    // first because the new block holds no resources yet.
    material->copyParameters(values ? values : renderer->getParameterDefaults(), false, source);
    return boost::intrusive_ptr<CMaterial>(material);
}

boost::intrusive_ptr<CMaterial> CMaterial::clone(const CMaterial& source, const char* name)
{
    SHeader header;
    header.Technique = source.m_technique;
    // This mask does not survive the call below: given a source, copyParameters sets all changed
    // bits. The stale mask is kept.
    header.ChangedMask = source.m_changedMask;
    header.StaleMask = source.m_staleMask;
    header.Group = source.m_group;
    return allocate(source.m_renderer, name ? name : source.m_name.c_str(), header, source.m_values, &source);
}

CMaterial::~CMaterial()
{
    // Needs the renderer's parameter definitions, so it has to run in the body, before the members
    // are destroyed.
    releaseParameterValues();
    if (m_userData)
        m_userData->drop();
    // The name, then the renderer, go with the members.
}

void intrusive_ptr_add_ref(const CMaterial* material)
{
    // Relaxed order is enough, because whoever adds a reference already has access to a living
    // material.
    material->m_referenceCount.fetch_add(1, std::memory_order_relaxed);
}

// Drops one reference and destroys the material when it was the last. With two left and an owner
// present, one of them may be the owner's, so the owner is first asked to remove the material.
void intrusive_ptr_release(const CMaterial* material)
{
    auto* self = const_cast<CMaterial*>(material);
    // The test for two references and the decrement are one compare-and-swap,
    // so two threads releasing at once cannot both miss (or both run) the
    // owner's removal. The owner is asked once per release.
    bool offered = false;
    std::uint32_t count = self->m_referenceCount.load(std::memory_order_acquire);
    for (;;) {
        if (count == 2 && !offered && self->getOwner()) {
            offered = true;
            self->releaseFromOwner();
            // The removal may have changed the count. If the owner let go of its reference, this
            // reads 1 and the exchange below takes it to 0.
            count = self->m_referenceCount.load(std::memory_order_acquire);
            continue;
        }
        // A failed exchange loads the current count, and the loop then repeats the test for two
        // references with that value.
        if (self->m_referenceCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel,
                                                         std::memory_order_acquire))
            break;
    }
    // The variable still holds the count from before the decrement, so 1 means that no reference
    // is left.
    if (count != 1)
        return;
    // The object was built by placement new in memory from ZanithAlloc, so it needs an explicit
    // destructor call and the matching free instead of delete.
    self->~CMaterial();
    ZanithFree(self);
}

void CMaterial::releaseFromOwner()
{
    collada::CRootSceneNode* owner = getOwner();
    if (owner)
        owner->removeMaterial(this);
}

// Replaces all values in three steps: release the old resources if there are any, copy the raw
// slots, then adopt what the copied pointers refer to.
void CMaterial::copyParameters(const std::uint8_t* values, bool releaseFirst, const CMaterial* source)
{
    if (m_renderer->getParameterCount() > 0) {
        // The old holds have to be given back before the copy overwrites the pointers to them.
        if (releaseFirst)
            releaseParameterValues();
        if (values != m_values)
            std::memcpy(m_values, values, m_renderer->getDefaultsSize());
        // After the raw copy both blocks point at the same resources; this gives the material
        // holds of its own, so that each side can release its values independently.
        grabParameterValues();
    }
    const std::size_t hashBytes = sizeof(std::uint32_t) * m_renderer->getTechniqueCount();
    if (source) {
        if (source != this && hashBytes)
            std::memcpy(m_hashWords, source->m_hashWords, hashBytes);
        // The source's hash words are taken over, but every technique is marked as changed, so the
        // next refresh of a stale one computes it anew unless it has several passes.
        m_changedMask = 0xFFFFFFFFu;
    } else if (!releaseFirst && hashBytes) {
        std::memset(m_hashWords, 0, hashBytes);
    }
}

bool CMaterial::copyFrom(const CMaterial& source)
{
    if (&source == this)
        return true;
    // Offsets and types in a value block are defined by the renderer, so a block is meaningful
    // only to materials of that same renderer. On refusal nothing has been altered.
    if (source.m_renderer != m_renderer)
        return false;
    m_technique = source.m_technique;
    m_group = source.m_group;
    copyParameters(source.m_values, true, &source);
    return true;
}

void CMaterial::resetToDefaults()
{
    // The name and the user data are not part of the reset; technique, group and parameter values
    // are.
    setParametersDirty();
    m_technique = 0;
    m_group = 0;
    copyParameters(m_renderer->getParameterDefaults(), true, nullptr);
}

void CMaterial::clearParameters()
{
    releaseParameterValues();
    // Zeroed slots read as no texture and, through matrixOf, as the identity matrix.
    std::memset(m_values, 0, m_renderer->getDefaultsSize());
}

const SShaderParameterDef* CMaterial::getParameterDef(std::uint16_t id) const
{
    return m_renderer->getParameterDef(id);
}

void CMaterial::releaseParameterValue(std::uint16_t id)
{
    const SShaderParameterDef* def = getParameterDef(id);
    if (def)
        detail::releaseElementResources(*def, m_values);
}

void CMaterial::releaseParameterValues()
{
    for (std::uint16_t id = 0; id < m_renderer->getParameterCount(); ++id)
        releaseParameterValue(id);
}

void CMaterial::grabParameterValues()
{
    const SShaderParameterDef* defs = m_renderer->getParameters();
    // A matrix that cannot be copied is logged, and the walk goes on so that the remaining
    // parameters still get their holds.
    for (std::uint16_t id = 0; id < m_renderer->getParameterCount(); ++id)
        if (!detail::adoptCopiedElements(defs[id], m_values))
            os::Printer::log("no memory to copy a matrix of material parameter", defs[id].getName(), 2);
}

void CMaterial::resetParameterValues()
{
    const SShaderParameterDef* defs = m_renderer->getParameters();
    for (std::uint16_t id = 0; id < m_renderer->getParameterCount(); ++id)
        detail::resetElements(defs[id], m_values);
}

void CMaterial::setUserData(IUserData* userData)
{
    // The new object is grabbed before the old one is dropped, so setting the object already held
    // cannot destroy it in between.
    if (userData)
        userData->grab();
    if (m_userData)
        m_userData->drop();
    m_userData = userData;
}

namespace {

// The first loaded scene-database file, in the manager's order, whose
// database has an effect of that name; empty when none has.
std::string findEffectFile(const char* effect)
{
    collada::CResFileManager* manager = collada::CResFileManager::Inst;
    if (!manager || !effect)
        return std::string();
    // Held here while the databases are open, so closing one never unloads
    // its file from under the walk.
    std::vector<collada::CResFileManager::ResFilePtr> files;
    manager->forEachFile([&files](const collada::CResFileManager::ResFilePtr& file) {
        files.push_back(file);
        return true;
    });
    for (const collada::CResFileManager::ResFilePtr& file : files) {
        const collada::CColladaDatabase database(file, collada::CColladaDatabase::DefaultFactory);
        if (database.getEffect(effect))
            return file->getPath();
    }
    return std::string();
}

} // namespace

void CMaterial::serializeAttributes(io::IAttributes* out) const
{
    if (!out)
        return;
    const char* name = m_name.c_str();
    out->addString("Name", name ? name : "", true);
    out->addString("Material Renderer", m_renderer->getName(), true);
    out->addString("BSDB File", findEffectFile(m_renderer->getName()).c_str(), true);
    // An unnamed technique shows as an empty name: a null entry would end the list.
    const std::uint8_t count = m_renderer->getTechniqueCount();
    // One entry more than there are techniques: the last stays null and ends the list.
    std::vector<const char*> names(static_cast<std::size_t>(count) + 1, nullptr);
    for (std::uint8_t t = 0; t < count; ++t) {
        const char* text = m_renderer->getTechnique(t)->Name.c_str();
        names[t] = text ? text : "";
    }
    out->addEnumByIndex("BaseTechnique", m_technique, names.data(), false);
    // Differs from the base technique when the driver's technique map redirects it. It is written
    // for information; deserializeAttributes reads only the base technique.
    out->addEnumByIndex("Used Technique", getTechnique(), names.data(), false);
    out->enterGroup("Parameters");
    serializeParameters(out);
    out->leaveGroup();
}

void CMaterial::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions*)
{
    if (!in)
        return;
    // An absent or unknown name leaves the current technique in place, and the parameters are read
    // all the same.
    const char* text = in->getEnum("BaseTechnique");
    const core::SSharedString name = core::SSharedString::acquire(text, false);
    const std::uint8_t technique = name ? m_renderer->getTechniqueID(name) : CMaterialRenderer::InvalidTechnique;
    // 255 would index past the technique arrays and hash words.
    if (technique < m_renderer->getTechniqueCount())
        m_technique = technique;
    else
        os::Printer::logf(2, "reading material %s: renderer %s has no technique \"%s\"; keeping technique %u",
                          m_name.c_str() ? m_name.c_str() : "", m_renderer->getName(), text ? text : "",
                          static_cast<unsigned>(m_technique));
    in->enterGroup("Parameters");
    deserializeParameters(in);
    in->leaveGroup();
}

void CMaterial::serializeParameters(io::IAttributes* out) const
{
    if (!out)
        return;
    const SShaderParameterDef* defs = m_renderer->getParameters();
    for (std::uint16_t i = 0; i < m_renderer->getParameterCount(); ++i)
        detail::serializeParameterAttributes(defs[i], m_values, out);
}

void CMaterial::deserializeParameters(io::IAttributes* in)
{
    if (!in)
        return;
    const SShaderParameterDef* defs = m_renderer->getParameters();
    for (std::uint16_t i = 0; i < m_renderer->getParameterCount(); ++i)
        detail::deserializeParameterAttributes(defs[i], m_values, in);
}

// Gives the technique in effect: the base technique, unless the driver's current technique map
// supplies another for this renderer and group.
std::uint8_t CMaterial::getTechnique() const
{
    const IVideoDriver* driver = m_renderer->getVideoDriver();
    if (!driver)
        return m_technique;
    const std::uint32_t map = driver->getCurrentTechniqueMap();
    const CMaterialRendererManager* manager = driver->getMaterialRendererManager();
    // The value 0xFFFFFFFF means that no map is selected.
    if (map == 0xFFFFFFFFu || !manager)
        return m_technique;
    const std::uint64_t techniques = m_renderer->getTechniqueCount();
    // Techniques vary fastest, then groups, then maps. With 3 techniques, technique 1, group 2, 4
    // groups per map and map 1, the position is 1 + 3 * (2 + 4 * 1) = 19.
    const std::uint64_t position =
        m_technique + techniques * (m_group + static_cast<std::uint64_t>(manager->getTechniqueMapGroupCount()) * map);
    std::uint8_t technique = 0;
    // A position outside the table or a technique the renderer does not have
    // falls back to the material's own.
    if (!manager->lookupTechniqueMap(m_renderer->getID(), position, technique) || technique >= techniques)
        return m_technique;
    return technique;
}

bool CMaterial::isChanged(std::uint8_t technique) const
{
    // The mask has 32 bits. Techniques from 32 on have none and always count as changed, which
    // also avoids an undefined shift.
    return technique >= 32 || ((m_changedMask >> technique) & 1u);
}

bool CMaterial::isStale(std::uint8_t technique) const { return technique >= 32 || ((m_staleMask >> technique) & 1u); }

// refreshHashCode does not clear this bit. While it stays set, each refresh of a stale single-pass
// technique computes the hash again.
void CMaterial::clearChanged(std::uint8_t technique)
{
    if (technique < 32)
        m_changedMask &= ~(1u << technique);
}

std::uint32_t CMaterial::getHashCode(std::uint8_t technique) const
{
    // Returns the stored word as it is, possibly stale; getCachedPassState is the call that brings
    // it up to date first.
    return technique < m_renderer->getTechniqueCount() ? m_hashWords[technique] : 0;
}

void CMaterial::computeHashCode(std::uint8_t technique, std::uint64_t excludedTypes)
{
    assert(technique < m_renderer->getTechniqueCount() && "technique index out of range");
    // Assertions vanish in builds with NDEBUG, so this test is what then keeps the write at the
    // end inside the hash words.
    if (technique >= m_renderer->getTechniqueCount())
        return;
    std::uint32_t valueHash = 0;
    std::uint32_t textureHash = 0;
    // Only the first pass is hashed; refreshHashCode stores a fixed word when the technique in
    // effect has more passes.
    const SRenderPass* pass = passOf(*m_renderer, technique, 0);
    const std::uint16_t* map = pass ? pass->Bindings : nullptr;
    const std::uint32_t entries = pass ? CMaterialRenderer::getParameterMapSize(*pass) : 0;
    for (std::uint32_t i = 0; map && i < entries; ++i) {
        if (map[i] & CMaterialRenderer::GlobalParameterFlag)
            continue;
        const SShaderParameterDef* def = getParameterDef(map[i]);
        if (!def)
            continue;
        // Textures are handled before the exclusion test, so excluding a texture type has no
        // effect on the hash.
        if (hasTextures(*def)) {
            for (std::uint32_t e = 0; e < def->ArraySize; ++e) {
                // The identity is cut to its low 32 bits and folded lowest byte first, whatever
                // the byte order of the machine.
                const auto identity = static_cast<std::uint32_t>(textureIdentity(m_values, *def, e));
                const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(identity), static_cast<std::uint8_t>(identity >> 8),
                                               static_cast<std::uint8_t>(identity >> 16),
                                               static_cast<std::uint8_t>(identity >> 24)};
                fold(textureHash, bytes, 4);
            }
        } else if (isExcluded(excludedTypes, def->Type)) {
            continue;
        } else if (def->ValueType == ESPVT_FLOAT4X4) {
            // The contents are hashed, not the pointers, so equal matrices in separate blocks give
            // equal hashes.
            for (std::uint32_t e = 0; e < def->ArraySize; ++e)
                fold(valueHash, matrixOf(m_values, *def, e), sizeof(core::CMatrix4));
        } else {
            fold(valueHash, m_values + def->Index, valueBytes(*def));
        }
    }
    // Textures fill the high half and values the low half, each cut to 16 bits: value hash
    // 0x00012345 and texture hash 0x000ABCDE give 0xBCDE2345. Words compared as numbers therefore
    // differ by texture first.
    m_hashWords[technique] = (valueHash & 0xFFFFu) | (textureHash << 16);
}

void CMaterial::refreshHashCode(std::uint8_t technique, std::uint64_t excludedTypes)
{
    if (technique >= m_renderer->getTechniqueCount())
        return;
    // The pass count is taken from the technique in effect, which a technique map may have
    // redirected, while the word is stored under the technique passed in.
    const STechnique* inEffect = m_renderer->getTechnique(getTechnique());
    if (inEffect && inEffect->PassCount > 1)
        m_hashWords[technique] = MultiPassHash;
    else if (isChanged(technique))
        computeHashCode(technique, excludedTypes);
    // The word now counts as current, also when it was kept because the technique had not changed.
    if (technique < 32)
        m_staleMask &= ~(1u << technique);
}

// The batch baker of the first pass's shader says which parameter types to ignore; without a pass,
// shader or baker the default set applies.
std::uint64_t CMaterial::excludedTypesOf(std::uint8_t technique) const
{
    const SRenderPass* pass = passOf(*m_renderer, technique, 0);
    if (!pass || !pass->Shader)
        return DefaultExcludedTypes;
    const boost::intrusive_ptr<IBatchBaker> baker = pass->Shader->getBatchBaker();
    return baker ? baker->getIgnoredParameterKinds() : DefaultExcludedTypes;
}

std::uint32_t CMaterial::getCachedPassState(std::uint8_t technique)
{
    assert(technique < m_renderer->getTechniqueCount() && "technique index out of range");
    if (technique >= m_renderer->getTechniqueCount())
        return 0;
    // The excluded types are looked up only for a stale technique; otherwise the stored word is
    // returned at once.
    if (isStale(technique))
        refreshHashCode(technique, excludedTypesOf(technique));
    return m_hashWords[technique];
}

// Orders two materials pass by pass, by shader, then textures, then render states, then other
// values. A later pass counts only when all earlier ones tie.
bool CMaterial::compareLess(const CMaterial& a, std::uint8_t techniqueA, std::uint32_t passCount, const CMaterial& b,
                            std::uint8_t techniqueB)
{
    const CMaterialRenderer& ra = *a.m_renderer;
    const CMaterialRenderer& rb = *b.m_renderer;
    for (std::uint32_t p = 0; p < passCount; ++p) {
        const SRenderPass* pa = passOf(ra, techniqueA, p);
        const SRenderPass* pb = passOf(rb, techniqueB, p);
        // A pass missing on either side ends the comparison with neither material less than the
        // other.
        if (!pa || !pb)
            return false;
        // A pass without a shader takes the highest 16-bit number and so sorts behind lower shader
        // numbers.
        const std::uint16_t idA = pa->Shader ? pa->Shader->getID() : 0xFFFF;
        const std::uint16_t idB = pb->Shader ? pb->Shader->getID() : 0xFFFF;
        if (idA != idB)
            return idA < idB;

        // Keeps the first difference in plain values until textures and render states have been
        // compared, because those rank higher. If a colour differs early in the bindings and a
        // texture later, the texture decides.
        int valueDifference = 0;
        const std::uint32_t entries =
            pa->Bindings && pb->Bindings
                ? std::min(CMaterialRenderer::getParameterMapSize(*pa), CMaterialRenderer::getParameterMapSize(*pb))
                : 0;
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::uint16_t ma = pa->Bindings[i];
            const std::uint16_t mb = pb->Bindings[i];
            if ((ma | mb) & CMaterialRenderer::GlobalParameterFlag)
                continue;
            const SShaderParameterDef* da = ra.getParameterDef(ma);
            const SShaderParameterDef* db = rb.getParameterDef(mb);
            if (!da || !db)
                continue;
            if (hasTextures(*da) && Inspect::isSampler(db->ValueType)) {
                const std::uint32_t elements = std::min(da->ArraySize, db->ArraySize);
                for (std::uint32_t e = 0; e < elements; ++e) {
                    const std::uintptr_t ta = textureIdentity(a.m_values, *da, e);
                    const std::uintptr_t tb = textureIdentity(b.m_values, *db, e);
                    // Textures are ordered by address, so the order between two of them can vary
                    // from one run to the next.
                    if (ta != tb)
                        return ta < tb;
                }
            } else if (valueDifference == 0) {
                valueDifference = compareValues(a.m_values, *da, b.m_values, *db);
            }
        }
        const int states = std::memcmp(&pa->RenderStates, &pb->RenderStates, sizeof pa->RenderStates);
        if (states)
            return states < 0;
        if (valueDifference)
            return valueDifference < 0;
    }
    return false;
}

// True when the bound values of each pass match after the skipped kinds are left out. Shaders and
// render states are not compared, and a pass count of 0 gives true.
bool CMaterial::equalParameters(const CMaterial& a, std::uint8_t techniqueA, std::uint32_t passCount,
                                const CMaterial& b, std::uint8_t techniqueB, std::uint64_t excludedTypes,
                                bool skipFlagged)
{
    const CMaterialRenderer& ra = *a.m_renderer;
    const CMaterialRenderer& rb = *b.m_renderer;
    for (std::uint32_t p = 0; p < passCount; ++p) {
        const SRenderPass* pa = passOf(ra, techniqueA, p);
        const SRenderPass* pb = passOf(rb, techniqueB, p);
        if (!pa || !pb)
            return false;
        const std::uint32_t entries = pa->Bindings ? CMaterialRenderer::getParameterMapSize(*pa) : 0;
        if (entries != (pb->Bindings ? CMaterialRenderer::getParameterMapSize(*pb) : 0))
            return false; // different programs: nothing to walk side by side
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::uint16_t ma = pa->Bindings[i];
            const std::uint16_t mb = pb->Bindings[i];
            if ((ma | mb) & CMaterialRenderer::GlobalParameterFlag)
                continue;
            const SShaderParameterDef* da = ra.getParameterDef(ma);
            const SShaderParameterDef* db = rb.getParameterDef(mb);
            if (!da || !db)
                continue;
            // Only the first material's definition decides whether a pair is skipped; bit 0 of its
            // flags matters only when skipFlagged is set.
            if ((skipFlagged && (da->Flags & 1u)) || da->Type == InstanceTableType || isExcluded(excludedTypes, da->Type))
                continue;
            // Must come before the reads below, which use the first definition's type and array
            // size for both blocks.
            if (da->ValueType != db->ValueType || da->ArraySize != db->ArraySize)
                return false;
            if (da->ValueType == ESPVT_FLOAT4X4) {
                for (std::uint32_t e = 0; e < da->ArraySize; ++e) {
                    float ma16[16];
                    float mb16[16];
                    std::memcpy(ma16, matrixOf(a.m_values, *da, e), sizeof ma16);
                    std::memcpy(mb16, matrixOf(b.m_values, *db, e), sizeof mb16);
                    // Float comparison makes 0 and -0 equal, and a NaN unequal even to itself, so
                    // a material whose compared matrix holds a NaN does not equal itself.
                    for (unsigned k = 0; k < 16; ++k)
                        if (!(ma16[k] == mb16[k]))
                            return false;
                }
            } else if (Inspect::isSampler(da->ValueType)) {
                // As in the hash, textures match by identity, so two views with the same parent
                // are equal.
                for (std::uint32_t e = 0; e < da->ArraySize; ++e)
                    if (textureIdentity(a.m_values, *da, e) != textureIdentity(b.m_values, *db, e))
                        return false;
            } else if (std::memcmp(a.m_values + da->Index, b.m_values + db->Index, valueBytes(*da)) != 0) {
                // Other values are compared as bytes, so here, unlike in matrices, 0 and -0 count
                // as different.
                return false;
            }
        }
    }
    return true;
}

} // namespace video
} // namespace zanith

#pragma once

#include "zanith/core/SSharedString.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CParameterAccessors.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <cstdint>

namespace zanith {
class IUserData;
namespace io {
class IAttributes;
struct SAttributeReadWriteOptions;
} // namespace io

namespace collada {
class CRootSceneNode;
}

namespace video {

// One instance of a material renderer: the renderer, the material's own
// technique, its copy of every parameter value (laid out like the renderer's
// defaults), and per technique a hash word that batching compares. One
// allocation holds the material, its values and its hash words.
//
// Counted; held through boost::intrusive_ptr. A release that finds two
// references first takes the material out of its owner's list, so a material
// that its root node lists lives as long as somebody else holds it.
//
// The changed and stale masks have one bit per technique 0 to 31; techniques
// from 32 on have no bit and count as always changed and stale.
class CMaterial : public CParameterAccessors<CMaterial>
{
public:
    struct SHeader
    {
        std::uint8_t Technique = 0;
        std::uint32_t ChangedMask = 0xFFFFFFFFu;
        std::uint32_t StaleMask = 0xFFFFFFFFu;
        std::uint8_t Group = 0;
    };

    // The hash word of a technique whose technique in effect has several passes.
    static constexpr std::uint32_t MultiPassHash = 0xFFFFFFFFu;
    // Types excluded from hashes when a pass has no program: "Bone Matrices"
    // and "Weight Mask".
    static constexpr std::uint64_t DefaultExcludedTypes = 0x22000u;

    // A material with its own technique, both masks set, values copied from
    // the renderer's defaults, hash words 0. Null without a renderer or memory.
    static boost::intrusive_ptr<CMaterial> allocate(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
                                                    const char* name, std::uint8_t technique);
    // The general form: values copied from values (null: the renderer's
    // defaults), hash words from source when given.
    static boost::intrusive_ptr<CMaterial> allocate(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
                                                    const char* name, const SHeader& header,
                                                    const std::uint8_t* values, const CMaterial* source);
    // Same renderer, header, values and hash words as source; its name when
    // name is null; the changed mask set.
    static boost::intrusive_ptr<CMaterial> clone(const CMaterial& source, const char* name = nullptr);

    CMaterial(const CMaterial&) = delete;
    CMaterial& operator=(const CMaterial&) = delete;

    // Takes technique, group, values and hash words of a material of the same
    // renderer; false (nothing changed) for another renderer.
    bool copyFrom(const CMaterial& source);
    // Both masks set, technique and group 0, the renderer's default values;
    // the hash words stay.
    void resetToDefaults();
    // Releases every value and zeroes the block; masks and hash words stay.
    void clearParameters();
    // Replaces the values by a byte copy of values, made the material's own;
    // takes source's hash words (and sets the changed mask), or zeroes them
    // when neither source nor releaseFirst is given.
    void copyParameters(const std::uint8_t* values, bool releaseFirst, const CMaterial* source);

    void setOwner(collada::CRootSceneNode* owner) { m_owner.store(owner, std::memory_order_release); }
    collada::CRootSceneNode* getOwner() const { return m_owner.load(std::memory_order_acquire); }
    // The release rule's hook: the owner takes the material out of its list.
    void releaseFromOwner();

    // The technique in effect: the active technique map's choice for this
    // material's technique and group when the renderer has a table, else the
    // material's own.
    std::uint8_t getTechnique() const;
    std::uint8_t getBaseTechnique() const { return m_technique; }
    // The material's own technique (the technique maps may still choose another).
    void setTechnique(std::uint8_t technique) { m_technique = technique; }
    // Set while the material draws a texture that has an alpha companion.
    void setAlphaTextureFlag(bool on) { m_alphaTextureFlag = on ? 1 : 0; }
    bool getAlphaTextureFlag() const { return m_alphaTextureFlag != 0; }
    // Set when the game's fog and lighting technique variants apply to the
    // material (technique bit 0 selects fog, bit 1 lighting).
    void setSwitchableTechniques(bool on) { m_switchableTechniques = on ? 1 : 0; }
    bool getSwitchableTechniques() const { return m_switchableTechniques != 0; }
    std::uint8_t getTechniqueMapGroup() const { return m_group; }
    // The row of the technique maps the material draws with; the level's
    // lighting picks it by the lights that reach the material.
    void setTechniqueMapGroup(std::uint8_t group) { m_group = group; }

    const boost::intrusive_ptr<CMaterialRenderer>& getMaterialRenderer() const { return m_renderer; }
    const core::SSharedString& getName() const { return m_name; }
    std::uint8_t* getParameterBlock() const { return m_values; }
    const SShaderParameterDef* getParameterDef(std::uint16_t id) const;

    std::uint32_t getChangedMask() const { return m_changedMask; }
    std::uint32_t getStaleMask() const { return m_staleMask; }
    void setParametersDirty() { m_changedMask = m_staleMask = 0xFFFFFFFFu; }
    // The driver's note that it has taken the technique's values.
    void clearChanged(std::uint8_t technique);
    std::uint32_t getHashCode(std::uint8_t technique) const;

    // Grabs the new user data, drops the old.
    void setUserData(IUserData* userData);
    IUserData* getUserData() const { return m_userData; }

    // Hash word t from the values technique t's first pass reads: value bytes
    // in the low 16 bits (types whose bit is set in excludedTypes skipped),
    // texture identities in the high 16 bits.
    void computeHashCode(std::uint8_t technique, std::uint64_t excludedTypes);
    // Revalidates hash word t: MultiPassHash when the technique in effect has
    // several passes, recomputed when t changed; clears stale bit t.
    void refreshHashCode(std::uint8_t technique, std::uint64_t excludedTypes);
    // Hash word t, refreshed first when stale, with the types the program's
    // batch baker ignores excluded.
    std::uint32_t getCachedPassState(std::uint8_t technique);

    // Strict order: per pass, program id, then textures, then render states,
    // then values.
    static bool compareLess(const CMaterial& a, std::uint8_t techniqueA, std::uint32_t passCount, const CMaterial& b,
                            std::uint8_t techniqueB);
    // Whether the parameters the first passCount passes read hold equal values;
    // "Instance Table" parameters, excluded types and, with skipFlagged,
    // parameters whose Flags bit 0 is set are left out.
    static bool equalParameters(const CMaterial& a, std::uint8_t techniqueA, std::uint32_t passCount,
                                const CMaterial& b, std::uint8_t techniqueB, std::uint64_t excludedTypes,
                                bool skipFlagged);

    // The attribute form: "Name", "Material Renderer", "BSDB File" (the first
    // loaded scene-database file, in the resource-file manager's order, with
    // an effect named like the renderer), "BaseTechnique" and "Used Technique"
    // over the renderer's technique names, and the group "Parameters".
    void serializeAttributes(io::IAttributes* out) const;
    // Reads the base technique (kept, with a warning, when the text names no
    // technique of the renderer) and the parameter values; the renderer, the
    // masks and the hash words stay as they are.
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr);
    // The parameters' groups alone, at the current group.
    void serializeParameters(io::IAttributes* out) const;
    void deserializeParameters(io::IAttributes* in);

    void releaseParameterValue(std::uint16_t id);
    void releaseParameterValues();
    void grabParameterValues();
    // Neutral values (float2x2 and float3x3 untouched); the masks stay.
    void resetParameterValues();

    // The accessor family's view: the value block, and the masks set on writes.
    std::uint8_t* getAccessorBlock() const { return m_values; }
    void onParameterWritten(bool changed)
    {
        if (changed)
            setParametersDirty();
    }

    std::uint32_t getReferenceCount() const { return m_referenceCount.load(std::memory_order_acquire); }

private:
    friend void intrusive_ptr_add_ref(const CMaterial* material);
    friend void intrusive_ptr_release(const CMaterial* material);

    explicit CMaterial(const boost::intrusive_ptr<CMaterialRenderer>& renderer) : m_renderer(renderer) {}
    ~CMaterial();

    bool isChanged(std::uint8_t technique) const;
    bool isStale(std::uint8_t technique) const;
    std::uint64_t excludedTypesOf(std::uint8_t technique) const;

    mutable std::atomic<std::uint32_t> m_referenceCount{0};
    boost::intrusive_ptr<CMaterialRenderer> m_renderer;
    std::uint8_t m_technique = 0;
    std::uint32_t m_changedMask = 0xFFFFFFFFu;
    std::uint32_t m_staleMask = 0xFFFFFFFFu;
    std::uint8_t m_group = 0;
    std::uint8_t m_alphaTextureFlag = 0;
    std::uint8_t m_switchableTechniques = 0;
    std::uint8_t* m_values = nullptr;
    std::uint32_t* m_hashWords = nullptr;
    core::SSharedString m_name;
    IUserData* m_userData = nullptr;
    std::atomic<collada::CRootSceneNode*> m_owner{nullptr};
};

void intrusive_ptr_add_ref(const CMaterial* material);
void intrusive_ptr_release(const CMaterial* material);

} // namespace video
} // namespace zanith

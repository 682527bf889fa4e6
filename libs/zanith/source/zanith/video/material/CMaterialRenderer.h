#pragma once

#include "zanith/core/SSharedString.h"
#include "zanith/video/material/CParameterAccessors.h"
#include "zanith/video/material/SRenderPass.h"
#include "zanith/video/material/SShaderParameterDef.h"
#include "zanith/video/material/STechnique.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <cstdint>

namespace zanith {
namespace io {
class IAttributes;
struct SAttributeReadWriteOptions;
} // namespace io
namespace video {

class IVideoDriver;

// A reference to one parameter of a program: the stage in bits 14-15, the
// parameter's index within the stage in bits 0-13.
struct SShaderParameterID
{
    SShaderParameterID() = default;
    SShaderParameterID(std::uint32_t stage, std::uint32_t index)
        : Value(static_cast<std::uint16_t>((stage << 14) | (index & 0x3FFFu)))
    {
    }

    std::uint32_t getStage() const { return Value >> 14; }
    std::uint32_t getIndex() const { return Value & 0x3FFFu; }
    bool operator==(const SShaderParameterID& other) const { return Value == other.Value; }
    bool operator!=(const SShaderParameterID& other) const { return Value != other.Value; }

    std::uint16_t Value = 0;
};

// The description of one effect: named techniques of passes, each pass a
// program with a render-state block and the binding of the program's
// parameters to renderer parameters, global material parameters or nothing;
// and the parameter table with a defaults block that materials start from.
//
// One allocation holds the renderer and all its arrays. The shape never
// changes after allocate; render-state blocks, key words and defaults do.
// Counted; held through boost::intrusive_ptr.
//
// A pass's binding data lives in its SRenderPass record: Bindings is the
// parameter map (one u16 per material-bindable program parameter, stage 0's
// first: a renderer parameter id, 0x8000 | a global parameter id, or 0xFFFF
// for unbound), SecondReference the SBinding array, ThirdReference the
// automatic parameter list, FirstCounter and SecondCounter the local ordinary
// and local special binding counts; FirstMark is the state-changed flag and
// RenderStateHashMark the key-stale flag.
class CMaterialRenderer : public CParameterAccessors<CMaterialRenderer>
{
public:
    // A program parameter fed from a renderer or global parameter.
    struct SBinding
    {
        SShaderParameterID ShaderParameter;
        std::uint16_t Parameter;
    };

    static constexpr std::uint8_t InvalidTechnique = 0xFF;
    static constexpr std::uint16_t InvalidParameter = 0xFFFF;
    static constexpr std::uint16_t GlobalParameterFlag = 0x8000;

    // Builds a renderer from the builder's techniques (their source passes: a
    // render-state block, a program, a parameter map when the pass's Bindings
    // pointer is set, and the automatic count) and its parameter definitions.
    // The map entries of all passes with a map follow one another in
    // mapEntries. Null, with a log line, for more than 255 techniques, map
    // entries that do not add up, a local entry that names no parameter, or a
    // parameter whose values lie outside the defaults block; null without one
    // when there is no memory.
    static boost::intrusive_ptr<CMaterialRenderer>
    allocate(IVideoDriver* driver, std::uint16_t id, const char* name, std::uint32_t techniqueCount,
             const STechnique* techniques, std::uint16_t parameterCount, const SShaderParameterDef* const* parameters,
             std::uint32_t defaultsSize, std::uint32_t mapEntryCount, const std::uint16_t* mapEntries);

    CMaterialRenderer(const CMaterialRenderer&) = delete;
    CMaterialRenderer& operator=(const CMaterialRenderer&) = delete;

    // The first technique whose name is that interned entry; 255 when none.
    std::uint8_t getTechniqueID(const core::SSharedString& name) const;
    // The first parameter from start on with that name, which is not interned
    // for the lookup; 0xFFFF when none.
    std::uint16_t getParameterID(const char* name, std::uint16_t start = 0) const;
    // The first parameter from start on of that type, or of any texture type
    // when anyTexture is set and type is a texture type; 0xFFFF when none.
    std::uint16_t getParameterIDBySemantic(std::uint8_t type, std::uint16_t start = 0, bool anyTexture = false) const;
    const SShaderParameterDef* getParameterDef(std::uint16_t id) const;
    std::uint8_t* getParameterDefaults() const { return m_defaults; }

    // The first map entry of the stages firstStage .. endStage - 1 of the pass
    // whose definition (a renderer or global parameter) matches, returned raw
    // (bit 15 marks a global id); 0xFFFF when none or when the pass has no map.
    // The name search interns the name.
    std::uint16_t getPassParameterIDByType(std::uint8_t technique, std::uint8_t pass, int firstStage, int endStage,
                                           std::uint8_t type, bool anyTexture) const;
    std::uint16_t getPassParameterIDByName(std::uint8_t technique, std::uint8_t pass, int firstStage, int endStage,
                                           const char* name) const;
    // Distinct Light parameters the pass's map names.
    std::uint32_t getPassLightCount(std::uint8_t technique, std::uint8_t pass) const;

    // Replaces the pass's block when it differs, marking the pass changed and
    // its key stale.
    void setRenderState(std::uint8_t technique, std::uint8_t pass, const detail::renderpass::SRenderState& states);
    // Hashes pass 0's block into the low half of the technique's key word.
    void updateTechniqueHash(std::uint8_t technique);
    // Pass-0 program id << 16 | the hash of pass 0's block; cached until
    // that block changes.
    std::uint32_t getTechniqueKey(std::uint8_t technique);
    // The name the game's render-queue sort reads the same word by: the
    // cached key word of the technique, rebuilt first when it is stale.
    std::uint32_t getTechniqueHashWord(std::uint8_t technique) { return getTechniqueKey(technique); }

    const char* getName() const { return m_name; }
    std::uint16_t getID() const { return m_id; }
    // The renderer manager stores the collection id after registering.
    void setID(std::uint16_t id) { m_id = id; }
    IVideoDriver* getVideoDriver() const { return m_driver; }
    // Cleared by a manager that outlives its driver.
    void setVideoDriver(IVideoDriver* driver) { m_driver = driver; }
    std::uint8_t getTechniqueCount() const { return m_techniqueCount; }
    const STechnique* getTechniques() const { return m_techniques; }
    const STechnique* getTechnique(std::uint8_t technique) const;
    // All passes of all techniques, technique by technique.
    std::uint32_t getPassCount() const { return m_passCount; }
    // The position of the technique's first pass among all passes.
    std::uint32_t getFirstPassIndex(std::uint8_t technique) const
    {
        return technique < m_techniqueCount ? static_cast<std::uint32_t>(m_techniques[technique].Passes - m_passes) : m_passCount;
    }
    std::uint16_t getParameterCount() const { return m_parameterCount; }
    const SShaderParameterDef* getParameters() const { return m_parameters; }
    std::uint32_t getDefaultsSize() const { return m_defaultsSize; }

    // A pass's binding data.
    static const std::uint16_t* getParameterMap(const SRenderPass& pass) { return pass.Bindings; }
    // Map entries of the pass: its program's bindable parameters of both stages.
    static std::uint32_t getParameterMapSize(const SRenderPass& pass);
    static std::uint32_t getParameterMapSize(const SRenderPass& pass, std::uint32_t stage);
    static const SBinding* getBindings(const SRenderPass& pass)
    {
        return static_cast<const SBinding*>(pass.SecondReference);
    }
    static const SShaderParameterID* getAutomaticParameters(const SRenderPass& pass)
    {
        return static_cast<const SShaderParameterID*>(pass.ThirdReference);
    }
    static std::uint16_t getLocalOrdinaryBindingCount(const SRenderPass& pass) { return pass.FirstCounter; }
    static std::uint16_t getLocalSpecialBindingCount(const SRenderPass& pass) { return pass.SecondCounter; }
    static std::uint16_t getAutomaticParameterCount(const SRenderPass& pass) { return pass.AutomaticParameterCount; }
    // The program's parameters over both stages minus the automatic and local ones.
    static std::uint32_t getGlobalBindingCount(const SRenderPass& pass);

    // Defaults block: every element to its value type's neutral value (float2x2
    // and float3x3 untouched); dropping what the slots of one or all parameters
    // hold; after a byte copy of the block elsewhere, making the copy own its
    // matrices, textures and lights.
    void resetParameterValues();
    void releaseParameterValue(std::uint16_t id);
    void releaseParameterValues();
    void grabParameterValues();

    // The attribute form: "Name", the group "Parameter Defaults" (one group
    // per parameter) and the group "Techniques" (per technique, per pass
    // "Pass %u" with the program's "Shader" group when options ask for values
    // only, and "Render States"). Reading refreshes the defaults and every
    // pass's render states (each from the render-state defaults and the
    // attributes present, marking the pass changed); the shape and the name
    // stay.
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr);
    // The parameters' groups alone, at the current group.
    void serializeParameterDefaults(io::IAttributes* out) const;
    void deserializeParameterDefaults(io::IAttributes* in);

    // The accessor family's view of the defaults.
    std::uint8_t* getAccessorBlock() const { return m_defaults; }
    void onParameterWritten(bool) {}

    std::uint32_t getReferenceCount() const { return m_referenceCount.load(std::memory_order_acquire); }

private:
    friend void intrusive_ptr_add_ref(const CMaterialRenderer* renderer);
    friend void intrusive_ptr_release(const CMaterialRenderer* renderer);

    CMaterialRenderer() = default;
    ~CMaterialRenderer();

    SRenderPass& passOf(std::uint8_t technique, std::uint8_t pass) const;
    const SShaderParameterDef* resolve(std::uint16_t entry) const;
    template <class Predicate>
    std::uint16_t findInPass(std::uint8_t technique, std::uint8_t pass, int firstStage, int endStage,
                             const Predicate& predicate) const;

    mutable std::atomic<std::uint32_t> m_referenceCount{0};
    IVideoDriver* m_driver = nullptr;
    const char* m_name = nullptr;
    std::uint16_t m_id = 0xFFFF;
    std::uint16_t m_parameterCount = 0;
    std::uint8_t m_techniqueCount = 0;
    std::uint32_t m_defaultsSize = 0;
    std::uint32_t m_passCount = 0;
    STechnique* m_techniques = nullptr;
    SRenderPass* m_passes = nullptr;
    SShaderParameterDef* m_parameters = nullptr;
    std::uint8_t* m_defaults = nullptr;
    std::uint32_t* m_techniqueKeys = nullptr;
};

void intrusive_ptr_add_ref(const CMaterialRenderer* renderer);
void intrusive_ptr_release(const CMaterialRenderer* renderer);

} // namespace video
} // namespace zanith

#pragma once

#include "zanith/core/SIDedCollection.h"
#include "zanith/core/SSharedString.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/SRenderPass.h"
#include "zanith/video/material/SRenderState.h"
#include "zanith/video/material/SShaderParameterDef.h"
#include "zanith/video/material/STechnique.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zanith {
namespace collada {
class CColladaFactory;
}
namespace io {
class IReadFile;
}
namespace video {

struct STechniqueMaps;
class IShader;
class IVideoDriver;

namespace detail {
namespace materialrenderermanager {

// What the manager keeps per registered renderer.
struct SProperties
{
    boost::intrusive_ptr<CMaterial> DefaultMaterial;
    boost::intrusive_ptr<CMaterial> MaterialSnapshot;
    // One technique per (map, group, technique); empty when none.
    std::vector<std::uint8_t> TechniqueMapTable;
    // The built-in material kind the renderer was loaded for; 18 for none.
    std::uint8_t DefaultKind = 18;
};

} // namespace materialrenderermanager
} // namespace detail

using SMaterialRendererCollection =
    core::detail::SIDedCollection<boost::intrusive_ptr<CMaterialRenderer>, std::uint16_t,
                                  detail::materialrenderermanager::SProperties,
                                  core::detail::sidedcollection::SValueTraits>;

// The registry of a driver's material renderers and the only way to make one:
// beginMaterialRenderer opens a creation context, techniques and passes are
// defined, material parameters declared and bound to shader parameters (or
// shader parameters to global parameters), and endMaterialRenderer deduces
// what was left open, lays out the parameters, builds the renderer and
// registers it under a unique name.
class CMaterialRendererManager : public SMaterialRendererCollection
{
public:
    static constexpr std::uint32_t MaxTechniques = 32;
    static constexpr std::uint32_t DefaultKindCount = 18;
    // The colour of the fallback's "invalid pink stuff".
    static constexpr std::uint32_t InvalidPinkColor = 0xFF7F4CCCu; // (204, 76, 127, 255)

    // A material parameter declared in a creation context.
    struct SParameterRecord
    {
        SShaderParameterDef Def;
        SParameterRecord* Next = nullptr;
        std::uint16_t Index = 0xFFFF;
        std::uint32_t UseCount = 0;
        bool DeduceType = false;
        bool DeduceValueType = false;
        bool DeduceArraySize = false;
    };

    class SCreationContext;
    using SCreationContextHolder = std::unique_ptr<SCreationContext>;

    // The state of one renderer under construction; it belongs to the thread
    // that began it.
    class SCreationContext
    {
    public:
        ~SCreationContext();
        SCreationContext(const SCreationContext&) = delete;
        SCreationContext& operator=(const SCreationContext&) = delete;

        // Opens a technique; non-strict names are made unique ("Technique"
        // when null).
        bool beginTechnique(const char* name, bool strict);
        // Adds a pass to the open technique; a missing shader adds the
        // fallback pass instead and reports failure.
        bool addRenderPass(const boost::intrusive_ptr<IShader>& shader, const detail::renderpass::SRenderState& states);
        bool addRenderPass(std::uint16_t shaderId, const detail::renderpass::SRenderState& states);
        bool addRenderPass(const char* shaderName, const detail::renderpass::SRenderState& states);
        // Finishes the open technique; none (dropped silently) without passes.
        // With automaticBinding, binds every bindable parameter of its passes by name.
        const STechnique* endTechnique(bool automaticBinding, std::uint16_t lightLimit);
        const STechnique* findTechnique(const char* name) const;

        // Declares a material parameter (255 / 0xFFFF: deduced later).
        SParameterRecord* addParameter(const char* name, std::uint8_t type, std::uint8_t valueType,
                                       std::uint16_t arraySize);
        SParameterRecord* getParameter(const char* name) const;
        bool bindParameter(SParameterRecord* record, std::uint8_t type, const STechnique* technique,
                           std::uint8_t pass, std::uint16_t shaderParameter, std::uint32_t category);
        // The type from the global parameter ("Light" takes the shader parameter's).
        bool bindGlobalParameter(std::uint16_t globalId, const STechnique* technique, std::uint8_t pass,
                                 std::uint16_t shaderParameter, std::uint32_t category);
        bool bindGlobalParameter(std::uint16_t globalId, std::uint8_t type, const STechnique* technique,
                                 std::uint8_t pass, std::uint16_t shaderParameter, std::uint32_t category);

        const char* getName() const { return m_name.c_str(); }
        IVideoDriver* getVideoDriver() const { return m_driver; }
        bool isTechniqueOpen() const { return static_cast<bool>(m_currentName); }
        std::uint32_t getTechniqueCount() const { return static_cast<std::uint32_t>(m_techniques.size()); }
        bool isFinalized() const { return m_finalized; }

    private:
        friend class CMaterialRendererManager;

        // A shader-parameter slot while building: a record, a global id, or nothing.
        struct SSlot
        {
            SParameterRecord* Record = nullptr;
            std::uint16_t GlobalId = 0;
            bool Global = false;
        };
        struct SPassBuild
        {
            boost::intrusive_ptr<IShader> Shader;
            detail::renderpass::SRenderState States;
            std::vector<SSlot> Slots;
            std::uint16_t DriverSetCount = 0;
        };
        struct STechniqueBuild
        {
            core::SSharedString Name;
            std::vector<SPassBuild> Builds;
            std::vector<SRenderPass> Passes;
            std::unique_ptr<STechnique> Record;
        };
        struct SPendingBinding
        {
            SParameterRecord* Record;
            std::uint8_t Pass;
            std::uint16_t ShaderParameter;
        };
        struct SBindSource
        {
            SParameterRecord* Record = nullptr; // null for a global
            const SShaderParameterDef* Def = nullptr;
            std::uint16_t GlobalId = 0;
        };

        SCreationContext(CMaterialRendererManager* manager, IVideoDriver* driver, std::string name);

        STechniqueBuild* buildOf(const STechnique* technique);
        SParameterRecord* declare(const char* name, std::uint8_t type, std::uint8_t valueType,
                                  std::uint16_t arraySize, bool allowDuplicate);
        bool check(const SBindSource& source, std::uint8_t type, STechniqueBuild& technique, std::uint8_t pass,
                   std::uint16_t shaderParameter, std::uint32_t category);
        // Binds one shader parameter by its name; true when it was handed to the driver.
        bool bindByName(STechniqueBuild& technique, std::uint8_t pass, std::uint16_t shaderParameter,
                        std::uint32_t category, std::uint16_t& lightCounter, std::uint16_t lightLimit);
        void addFallbackPass();
        bool addPass(const boost::intrusive_ptr<IShader>& shader, const detail::renderpass::SRenderState& states);
        void finalize();
        void logError(const char* what) const;

        CMaterialRendererManager* m_manager;
        IVideoDriver* m_driver;
        std::string m_name;
        core::SSharedString m_currentName;
        std::vector<SPassBuild> m_currentPasses;
        std::list<STechniqueBuild> m_techniques;
        std::vector<SPendingBinding> m_pending;
        std::map<std::string, std::unique_ptr<SParameterRecord>> m_parameters;
        SParameterRecord* m_firstParameter = nullptr;
        SParameterRecord* m_lastParameter = nullptr;
        std::uint32_t m_slotCount = 0;
        bool m_finalized = false;
        // Set by finalize.
        std::vector<std::uint16_t> m_bindingTable;
        std::vector<SParameterRecord*> m_used;
        std::uint32_t m_dataSize = 0;
    };

    explicit CMaterialRendererManager(IVideoDriver* driver);
    // Clears every renderer's driver first, then drops the collection.
    ~CMaterialRendererManager() override;
    CMaterialRendererManager(const CMaterialRendererManager&) = delete;
    CMaterialRendererManager& operator=(const CMaterialRendererManager&) = delete;

    IVideoDriver* getVideoDriver() const { return m_driver; }

    // Strict: the id of a renderer of that name (holder left empty), else a
    // context under that name. Non-strict: a context under a unique name made
    // from name ("MaterialRenderer" when null). 0xFFFF unless strict found one.
    std::uint16_t beginMaterialRenderer(SCreationContextHolder& holder, IVideoDriver* driver, const char* name,
                                        bool strict);
    // Registers the renderer (or returns the one registered under its name by
    // now); 0xFFFF on failure.
    std::uint16_t endMaterialRenderer(SCreationContextHolder& holder);
    // A renderer of the first pass of one technique of another renderer, with
    // the parameters that pass uses.
    std::uint16_t createRendererFromTechnique(const CMaterialRenderer& source, std::uint8_t technique, const char* name);
    // base + "_" + ten random characters, not yet taken.
    std::string generateUniqueName(const char* base) const;

    boost::intrusive_ptr<CMaterial> getDefaultMaterial(std::uint16_t id, bool reset);
    boost::intrusive_ptr<CMaterial> getMaterialSnapshot(const CMaterial& material);
    void releaseUnusedDefaultMaterials();
    void releaseUnusedMaterialSnapshots();
    // Lets go of every default material and snapshot it keeps, and so of the
    // textures they hold: the driver that owns the manager calls it while it
    // can still release their GL objects.
    void releaseMaterials();

    // A renderer with one technique "invalid" holding the fallback pass,
    // registered under name (or the renderer already registered under it).
    boost::intrusive_ptr<CMaterialRenderer> createPinkWireframeRenderer(IVideoDriver* driver, const char* name);
    // The fallback pass's block: wireframe, depth test "Less or Equal", no blending or culling.
    static detail::renderpass::SRenderState getFallbackRenderState();

    // Technique maps. Per renderer with more than one technique, a table of
    // one technique per (map, group, technique) at technique + techniqueCount
    // * (group + groupCount * map); a row nobody wrote is the identity.
    //
    // Parses and installs a technique-maps file (dropping the previous maps
    // and tables, then applying the new maps to every registered renderer);
    // false, with everything left as it was, when the file does not parse.
    bool loadTechniqueMaps(const boost::intrusive_ptr<io::IReadFile>& file);
    // Drops the maps and every renderer's table.
    void unloadTechniqueMaps();
    // The index of name among the sorted map (kind 0) or group (kind 1)
    // names; -1 when absent.
    std::int32_t getTechniqueMapID(const char* name, std::uint32_t kind) const;
    // Computes the renderer's table from the loaded rules.
    void applyTechniqueMaps(const CMaterialRenderer& renderer);
    // Writes one entry of the renderer's table (made as the identity first).
    // A renderer with one technique is left alone (true); a map, group or
    // technique outside the table is refused (false).
    bool setTechniqueMapEntry(const CMaterialRenderer& renderer, std::uint32_t map, std::uint32_t group,
                              std::uint8_t technique, std::uint8_t replacement);
    std::uint32_t getTechniqueMapCount() const;
    // Null beyond the count.
    const char* getTechniqueMapName(std::uint32_t map) const;
    std::uint32_t getTechniqueMapGroupCount() const { return m_groupCount; }
    bool setTechniqueMapTable(std::uint16_t rendererId, std::vector<std::uint8_t> table);
    // The byte at position of the renderer's table, read under the collection's
    // lock; false without a table or outside it.
    bool lookupTechniqueMap(std::uint16_t rendererId, std::uint64_t position, std::uint8_t& technique) const;

    // The file the built-in kinds are loaded from (their effect names are the
    // driver's default material names).
    static const char* const DefaultEffectsFile;
    // The renderer of a built-in kind (0 to 17); the first request builds every
    // kind not loaded yet from its effect in the default-effects database,
    // through factory (null: the database's default factory). A missing effect
    // is logged and the factory builds its fallback (the pink wireframe, or the
    // null renderer on the null driver). 0xFFFF for any other kind.
    std::uint16_t getDefaultRendererID(IVideoDriver* driver, std::uint32_t kind,
                                       collada::CColladaFactory* factory = nullptr);
    // A new material of the kind's renderer; none when the kind has none.
    boost::intrusive_ptr<CMaterial> createMaterial(IVideoDriver* driver, std::uint32_t kind,
                                                   collada::CColladaFactory* factory = nullptr,
                                                   const char* name = nullptr);

    // The cached renderer id of a built-in kind; 0xFFFF while not loaded.
    std::uint16_t getCachedDefaultRendererID(std::uint32_t kind) const
    {
        return kind < DefaultKindCount ? m_defaultIds[kind] : 0xFFFF;
    }

protected:
    void onRemove(boost::intrusive_ptr<CMaterialRenderer>& value,
                  detail::materialrenderermanager::SProperties& properties) override;

private:
    // Makes base unique against the registered names (or, with techniques,
    // against them) by a letter suffix; false when the name cannot grow.
    bool makeUniqueName(const char* base, std::string& out,
                        const std::list<SCreationContext::STechniqueBuild>* techniques) const;

    // Drops every renderer's technique-map table.
    void clearTechniqueMapTables();

    IVideoDriver* m_driver;
    std::uint16_t m_defaultIds[DefaultKindCount];
    std::unique_ptr<STechniqueMaps> m_techniqueMaps;
    std::uint32_t m_groupCount = 0;
};

} // namespace video
} // namespace zanith

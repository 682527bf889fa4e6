#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "records/PerformanceProfile.h"
#include "zanith/collada/CColladaFactory.h"

// The game's scene-database factory: every database the game loads builds
// its nodes, materials and meshes through it. By node name and by what is
// being loaded it decides which nodes exist and of which class, names the
// material renderers of the common-profile effects and picks their
// techniques, adds the shared effect libraries, assembles the shader headers
// from the device's performance profile, sets loaded textures up and answers
// the mesh buffer options.
//
// What is being loaded reaches it through a stack of loading modes that the
// loaders push and pop around each load (0, at the bottom, plain; 1 the
// level's graphical map; 2 and 4 scene objects that keep every level of
// detail; 3 scene objects with detail levels) and three switches (delayed
// nodes, the high-detail filter, the host detail filter). Four requests live
// for the making of one material: the soft and facing material requests of a
// particle emitter, the alpha-test request and the adjust request; they are
// cleared when createMaterial ends.
//
// The profile options are bytes of the application's active performance
// profile (a default, all clear, without an application). Loading-thread
// state only: nothing here is guarded.
class CustomColladaFactory : public zanith::collada::CColladaFactory
{
public:
    // The factory databases are opened with: the game's one factory (made by
    // static initialisation) unless a test points it at one of its own.
    static CustomColladaFactory* factory;

    // Flags of the active profile, numbered among its bytes: fields 8, 25,
    // 30, 32, 35, 44, 45, 46 and 54 of the record.
    static constexpr int kAnisotropyOffFlag = 3;
    static constexpr int kFullDetailFlag = Structs::PerformanceProfile::kFullResolutionModelsFlag;
    static constexpr int kLispShadowFlag = 20;
    static constexpr int kHighEndFlag = Structs::PerformanceProfile::kHighEndShadersFlag;
    static constexpr int kNormalMapDiffuseFlag = 25;
    static constexpr int kShadowMapFlag = 30;
    static constexpr int kShadowBackClipFlag = 31;
    static constexpr int kShadowCullFadeFlag = 32;
    static constexpr int kStaticBufferFlag = Structs::PerformanceProfile::kGpuOnlyMeshBuffersFlag;
    // Field 47: soft particle techniques.
    static constexpr int kSoftParticlesFlag = 33;
    // Field 19 (16.16): the scale of materials' fade distances.
    static constexpr int kFadeScaleValue = 6;
    // The mesh flag word of the meshes the game builds.
    static constexpr std::uint32_t kMeshFlags = 0x20000;

    CustomColladaFactory();
    ~CustomColladaFactory() override;

    // Loading modes. A pop removes the top; popping the last one leaves an
    // empty stack whose storage starts afresh, and the top of an empty stack
    // reads as mode 0.
    void PushLoadingMode(std::int32_t mode) { m_modes.push_back(mode); }
    void PopLoadingMode();
    std::int32_t GetLoadingMode() const { return m_modes.empty() ? 0 : m_modes.back(); }
    std::size_t GetLoadingModeDepth() const { return m_modes.size(); }

    void EnableDelayedNodes() { m_delayedNodes = true; }
    void DisableDelayedNodes() { m_delayedNodes = false; }
    void EnableHighDetailFilter() { m_highDetailFilter = true; }
    void DisableHighDetailFilter() { m_highDetailFilter = false; }
    void EnableHostDetailFilter() { m_hostDetailFilter = true; }
    void DisableHostDetailFilter() { m_hostDetailFilter = false; }
    bool AreDelayedNodesEnabled() const { return m_delayedNodes; }
    bool IsHighDetailFilterEnabled() const { return m_highDetailFilter; }
    bool IsHostDetailFilterEnabled() const { return m_hostDetailFilter; }

    // The per-material requests (see the class comment).
    bool IsSoftMaterialRequested() const { return m_softMaterial; }
    bool IsFacingMaterialRequested() const { return m_facingMaterial; }
    bool IsAlphaTestRequested() const { return m_alphaTest; }
    bool IsAdjustRequested() const { return m_adjust; }
    void SetAlphaTestRequest(bool on) { m_alphaTest = on; }
    void SetAdjustRequest(bool on) { m_adjust = on; }
    void SetSoftMaterialRequest(bool on) { m_softMaterial = on; }
    void SetFacingMaterialRequest(bool on) { m_facingMaterial = on; }
    // True only while the engine builds a particle emitter for the game.
    bool IsBuildingParticleMesh() const { return m_particleMesh; }

    // The loading pump runs, the image record's file name is lower-cased in
    // the loaded database, the engine loads the texture and it is set up.
    boost::intrusive_ptr<zanith::video::ITexture> loadTexture(const zanith::collada::CColladaDatabase& database,
                                                              zanith::video::IVideoDriver* driver,
                                                              const zanith::res::SRecord& image) override;
    // "ShadowMap.bsdb" for every effect, and "ProfileCommonAdditionals.bsdb"
    // for an effect whose name contains "ProfileCOMMON".
    void getEffectLibraries(const zanith::collada::CColladaDatabase& database, const zanith::res::SRecord& effect,
                            zanith::collada::SEffectSourceList& sources) override;
    // The effect's renderer name: a common-profile effect's name gets
    // "_Static_" in mode 1, "_Lightmap_" when its first pass's shader text
    // defines LIGHTMAP, and "_Transparent_" or "_Opaque_" by that pass's
    // blending; other names stay as they are.
    std::string getMaterialRendererName(const zanith::collada::CColladaDatabase& database, const char* effectName,
                                        const char* effectFileName) override;
    // The texture's own wrap modes and filters.
    void overrideSamplerState(const zanith::collada::CColladaDatabase& database, zanith::video::ITexture* texture,
                              SSamplerOverride& sampler) override;
    // The row "HighEnd" on a high-end device, else "LowEnd"; 0 without it.
    std::uint32_t selectTechnique(const zanith::collada::CColladaDatabase& database,
                                  const zanith::res::SRecord& effect,
                                  const zanith::res::SRecord& selection) override;
    // The engine's material adjusted by the art's naming: a one-bit alpha map
    // makes the material alpha-tested (ApplyOneBitAlphaTest, then the
    // "ALPHATEST" header line and an alpha reference of 0.5), soft requests
    // need the profile's soft particles, the technique, fade distances and
    // depth offsets follow ApplyMaterialRules; the per-material requests are
    // cleared, the material gets a fresh CustomMaterialUserData, and the
    // device's level scene makes its water normal maps when the material uses
    // them and prepares the material.
    boost::intrusive_ptr<zanith::video::CMaterial> createMaterial(const zanith::collada::CColladaDatabase& database,
                                                                  zanith::video::IVideoDriver* driver,
                                                                  const zanith::res::SRecord& material,
                                                                  zanith::collada::CRootSceneNode* root) override;
    // {4, 1, true} for skinned, morphing, modular and emitter buffers.
    SSkinnedBufferConfig getControllerBufferConfig(const zanith::collada::CColladaDatabase& database,
                                                   const zanith::res::SRecord& controller) override;
    SSkinnedBufferConfig getModularSkinBufferConfig(const zanith::collada::CColladaDatabase& database,
                                                    const zanith::res::SRecord& modularSkin) override;
    SSkinnedBufferConfig getExtraBufferConfig(const zanith::collada::CColladaDatabase& database,
                                              const zanith::res::SRecord& record) override;
    // The per-mesh static-data answers: true in mode 1, else true only
    // without the profile's static-buffer flag.
    bool getControllerBufferSwitch(const zanith::collada::CColladaDatabase& database,
                                   const zanith::res::SRecord& record) override;
    bool getModularSkinBufferSwitch(const zanith::collada::CColladaDatabase& database,
                                    const zanith::res::SRecord& record) override;
    // Yes for emitters' buffers; single-instance nodes keep their own node.
    bool getEmitterBufferSwitch(const zanith::collada::CColladaDatabase& database,
                                const zanith::res::SRecord& record) override;
    bool mergeSingleInstanceNodes(const zanith::collada::CColladaDatabase& database,
                                  const zanith::res::SRecord& record) override;
    // The engine's mesh with the game's flag word (0 while a particle mesh is built).
    MeshPtr createMesh(const zanith::collada::CColladaDatabase& database, zanith::video::IVideoDriver* driver,
                       const zanith::res::SRecord& geometry) override;
    // The node rules by name; null leaves the node and its subtree out, and
    // a set *skipContent keeps the node without its instances and children.
    boost::intrusive_ptr<zanith::collada::CSceneNode> createSceneNode(const zanith::collada::CColladaDatabase& database,
                                                                      const zanith::res::SRecord& node,
                                                                      bool* skipContent) override;
    // Flares (with full detail only) and the sun glow; other billboards are
    // the engine's.
    NodePtr createBillboardSceneNode(const zanith::collada::CColladaDatabase& database,
                                     const zanith::res::SRecord& node) override;
    // The emitter's material requests and count cap, then the engine's node.
    NodePtr createParticleSystemEmitterSceneNode(const zanith::collada::CColladaDatabase& database,
                                                 zanith::video::IVideoDriver* driver,
                                                 const zanith::res::SRecord& emitter,
                                                 const zanith::res::SRecord& instance,
                                                 zanith::collada::CRootSceneNode* root) override;
    // The engine's header lines, then the game's (see the source).
    void getShaderHeader(const zanith::collada::CColladaDatabase& database, const zanith::res::SRecord& effect,
                         const zanith::res::SRecord& technique, const zanith::res::SRecord& pass,
                         std::string& vertexHeader, std::string& fragmentHeader) override;

    // The material record's first sampler parameter whose image name contains
    // "1bit" turns its effect's passes into alpha-tested opaque ones, in the
    // loaded records, before the renderer is built from them: in the first
    // pass of every technique of the first profile the 4-bit field before the
    // render states becomes 9, and there and in every technique's first pass
    // of the programmable profile blending goes off, the depth function
    // becomes 3 (less or equal) and depth writes on. False, changing nothing,
    // without such a sampler.
    static bool ApplyOneBitAlphaTest(const zanith::collada::CColladaDatabase& database,
                                     const zanith::res::SRecord& material);
    // What the naming rules do to a material the engine made, by the current
    // requests and the active profile: the technique (current techniques
    // "PointLight"/"HardwareSkin" go "Default"; soft particle materials named
    // "_Soft" go "SoftFacing" or "Soft"; facing materials T + "_Facing", then
    // "_" + T + "_Facing"; the rest "lighting"; a technique the renderer lacks
    // changes nothing), the fade distances scaled (divided under an
    // "InvertFade" technique), the depth offsets of "_LowOffset",
    // "_MediumOffset" and "_HighOffset" on every technique's first pass of the
    // shared renderer, and with oneBit an alpha reference of 0.5.
    void ApplyMaterialRules(zanith::video::CMaterial& material, bool oneBit) const;

    // Magnification linear; cube maps clamp to the edge on all three axes;
    // with mip levels minification linear-mipmap-linear (and maximum
    // anisotropy 1.0 under the anisotropy-off flag unless a cube map),
    // without them linear.
    static void SetupLoadedTexture(zanith::video::ITexture* texture);
    // What the emitter's creation does to its record and to the requests:
    // bit 0 of byte 92 clear asks for the soft material and, when the text
    // at offset 96 is empty or absent, for the facing material; a value
    // above 18 at offset 48 becomes 9 in the loaded record.
    void ApplyEmitterRecord(const zanith::res::SRecord& emitter);

    // The application's active profile, or an all-clear one without it.
    static const Structs::PerformanceProfile& ActiveProfile();
    // Whether this device hosts the multiplayer match: the application's
    // transport exists and is the server.
    static bool IsMatchHost();

private:
    std::deque<std::int32_t> m_modes;
    bool m_softMaterial = false;
    bool m_facingMaterial = false;
    bool m_alphaTest = false;
    bool m_adjust = false;
    bool m_delayedNodes = false;
    bool m_highDetailFilter = false;
    bool m_hostDetailFilter = false;
    bool m_particleMesh = false;
};

#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/core/dimension2d.h"
#include "zanith/core/rect.h"
#include "zanith/core/vector4d.h"
#include "zanith/video/material/CLight.h"
#include "zanith/video/EAntialiasingSetting.h"
#include "zanith/video/IBuffer.h"
#include "zanith/video/IRenderTarget.h"
#include "zanith/video/SColor.h"
#include "zanith/video/material/SRenderState.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zanith {

class IDevice;

namespace io {
class IAttributes;
class IFileSystem;
class IReadFile;
struct SAttributeReadWriteOptions;
}
namespace irradiance {
class CIrradianceManager;
}
namespace scene {
class CAppendMeshBuffer;
class CMeshBuffer;
}

namespace video {

// Set for the one phone model whose colour buffers live in client memory;
// false on every device this build runs on.
extern bool g_isLGP920;

class CDriverBinding;
class CGlobalMaterialParameterManager;
class CImage;
class CMaterial;
class CMaterialRenderer;
class CMaterialVertexAttributeMap;
class IBatchBaker;
class CLight;
class CPrimitiveStream;
class CVertexStreams;
class IDriverObject;
class IQuery;
class IRenderBuffer;
class ITexture;
struct STextureDesc;
struct SShaderParameterDef;
class CLookupTableManager;
class CMaterialRendererManager;
class CTextureManager;
class IShader;
class IShaderManager;
class ITexture;
struct STextureDesc;

enum E_TRANSFORMATION_STATE : std::uint32_t
{
    ETS_PROJECTION = 0,
    ETS_VIEW,
    ETS_WORLD,
    ETS_COUNT
};

// Clear flags.
enum E_CLEAR_FLAG : std::uint32_t
{
    ECF_COLOR = 1,
    ECF_DEPTH = 2,
    ECF_STENCIL = 4
};

namespace detail {
namespace driver {

// The output state: masks, clear values, depth range and scissor.
struct SRenderState
{
    // Bits 0-7 StencilMask, 8-15 ClearStencil, 16-19 red, green, blue and
    // alpha masks, 20 DitherEnable, 21 ScissorEnable.
    std::uint32_t Word = 0x1F00FF;
    std::uint32_t ClearColor = 0;
    float DepthRangeNear = 0.0f;
    float DepthRangeFar = 1.0f;
    float ClearDepth = 1.0f;
    core::recti Scissor{0, 0, 0, 0};

    std::uint32_t getClearStencil() const { return (Word >> 8) & 0xFF; }
    bool getColorMask(std::uint32_t channel) const { return (Word >> (16 + channel)) & 1; }
    bool getScissorEnable() const { return (Word >> 21) & 1; }
};

} // namespace driver
} // namespace detail

// The driver's limits; the concrete driver fills its copy and hands it to
// initialize.
struct SDriverLimits
{
    std::uint16_t DriverValue = 1;
    std::uint16_t MaxDynamicLights = 1;
    std::uint8_t StencilBits = 0;
    std::uint8_t DrawBuffers = 1;
    std::uint8_t MaxSamples = 0;
    std::uint8_t FramebufferParameterPairs = 0;
    std::uint32_t TextureUnits = 8;
    std::uint32_t MaxTextureWidth = 0;
    std::uint32_t MaxTextureHeight = 0;
};

// Frame statistics of one screen.
struct SFrameStatistics
{
    std::uint64_t StartTime = 0;
    std::uint32_t FPS = 60;
    std::uint32_t PrimitivesLastFrame = 0;
    std::uint32_t FramesCounted = 0;
    std::uint32_t PrimitivesCounted = 0;
    std::uint32_t PrimitivesPerSecond = 0;
    std::uint32_t PrimitivesTotal = 0;
    std::uint32_t DrawCalls3D = 0;
    std::uint32_t DrawCalls2D = 0;
    std::uint32_t TextureActivations = 0;
};

// One recorded clear: what to clear and the output state to clear with.
struct SClearRecord
{
    std::uint32_t Flags = 0;
    std::uint32_t ClearColor = 0;
    float ClearDepth = 1.0f;
    core::recti Scissor{0, 0, 0, 0};
    std::uint8_t ColorMasks[4] = {1, 1, 1, 1};
    std::uint8_t ClearStencil = 0;
    std::uint8_t ScissorEnable = 0;
    std::int32_t Next = -1;
};

// The driver-neutral rendering device: collaborators and owned managers,
// capabilities and features, the screen and frame cycle with per-screen
// statistics, the render-target stack with its recorded clears, and the
// transformation states. Everything runs on the thread that owns the context.
class IVideoDriver : public IReferenceCounted
{
public:
    class IFramebuffer;

    enum E_FLAG : std::uint32_t
    {
        EF_INITIALISED = 1,
        EF_SCREEN_WINDOW_SET = 2,
        EF_IN_SCENE = 4,
        EF_DRAWING = 8,
        EF_BATCH_FORMAT_CHANGED = 16,
        EF_OWNS_MATERIAL_RENDERER_MANAGER = 32,
        EF_OWNS_TEXTURE_MANAGER = 64,
        EF_OWNS_LOOKUP_TABLE_MANAGER = 128,
        EF_OWNS_GLOBAL_PARAMETER_MANAGER = 256,
        EF_RESTORE_STATES = 512,
        EF_MATERIAL_APPLIED = 1024,
    };

    enum E_FEATURE : std::uint32_t
    {
        EVDF_AUTOMATIC_MIPMAPS = 1,
        EVDF_BATCHING = 2,
        EVDF_BATCH_SURVIVES = 4,
        EVDF_FORCE_COMMIT = 64,
    };

    static constexpr std::uint32_t CapabilityCount = 48;
    static constexpr std::uint32_t RenderTargetStackSize = 8;

    ~IVideoDriver() override;

    // Completes start-up: takes the limits, switches forced commits on with
    // capability 34, and puts the screen target at the base of the stack.
    void initialize(const boost::intrusive_ptr<IFramebuffer>& screenTarget, const SDriverLimits& limits);
    static void resetLimits(SDriverLimits& limits);
    // Run first by each concrete driver's destructor.
    void releaseDriverResources();
    // Drops what nothing uses any more: the current material, the 2D driver's
    // batch and texture, the shader manager's batching state and unused
    // shaders, unused default materials and material snapshots, unused
    // lookup tables, and the framework's free task blocks. Main thread.
    virtual void releaseUnusedResources();

    // The object list: objects other code registers to hear
    // notifyDriverObjects, in the order they were added. A registered object
    // removes itself before it goes. Main thread.
    void addDriverObject(IDriverObject* object);
    void removeDriverObject(IDriverObject* object);
    const std::vector<IDriverObject*>& getDriverObjects() const { return m_driverObjects; }
    // Tells every object of the list, in order; an object may remove itself
    // (or another) while it is told.
    void notifyDriverObjects();

    // Screens and frames. Only screens 0 and 1 exist.
    virtual bool beginScene(std::int32_t screen);
    virtual bool endScene();
    // Screen-space drawing between the two: begin2D keeps the world, view and
    // projection transformations and sets those of 2D drawing, end2D restores
    // them. Drivers that draw override both; here, as in the null driver, they
    // only answer true.
    virtual bool begin2D() { return true; }
    virtual bool end2D() { return true; }
    void endFrame(std::uint32_t clearFlags);
    virtual void swapBuffers(std::uint32_t clearFlags);
    bool setScreenSize(std::int32_t screen, const core::dimension2di& size);
    bool releaseScreen(std::int32_t screen);
    std::uint32_t getFPS(std::int32_t screen) const;
    std::uint32_t getPrimitiveCountDrawn(std::uint32_t mode, std::int32_t screen) const;
    std::uint32_t getDrawCallCount3D(std::int32_t screen) const;
    std::uint32_t getDrawCallCount2D(std::int32_t screen) const;
    std::uint32_t getTextureActivationCount(std::int32_t screen) const;
    std::int32_t getCurrentScreen() const { return m_currentScreen; }

    // The render-target stack and recorded clears.
    virtual bool pushRenderTarget(const boost::intrusive_ptr<IRenderTarget>& target);
    virtual boost::intrusive_ptr<IRenderTarget> popRenderTarget();
    void clearBuffers(std::uint32_t flags);
    // Sets GL to the state the driver's caches record again, after code
    // outside the driver (the menus) has drawn with GL directly: the fixed
    // render and output state and the bound buffers, the current program with
    // exactly the vertex arrays the cache has enabled, and the current
    // material's parameters. Nothing on a driver without GL.
    void restoreGLState();
    void applyRenderTarget(std::uint32_t flags);
    // The target on top of the stack; null while it is empty.
    IRenderTarget* getCurrentRenderTarget() const;
    bool isBaseOnTop() const { return m_top == 0; }
    std::uint32_t getRenderTargetStackDepth() const { return m_top + 1; }
    IRenderTarget* getBoundRenderTarget() const { return m_boundTarget.get(); }
    IFramebuffer* getScreenRenderTarget(std::int32_t screen = 0) const;
    // The screen target at the base of the stack, if it is one.
    IFramebuffer* getBaseFramebuffer() const;
    // The target at the base of the stack, whatever it is; null while the stack is empty.
    IRenderTarget* getBaseRenderTarget() const;

    // Transformations.
    void setTransform(E_TRANSFORMATION_STATE state, const core::CMatrix4& matrix, std::uint32_t index = 0);
    void setTransformWithBounds(E_TRANSFORMATION_STATE state, const core::CMatrix4& matrix,
                                const core::aabbox3df& bounds, std::uint32_t index = 0);
    void setTransformAt(E_TRANSFORMATION_STATE state, const core::CMatrix4& matrix, const core::vector3df& point,
                        std::uint32_t index = 0);
    const core::CMatrix4& getTransform(E_TRANSFORMATION_STATE state) const
    {
        return m_matrices[state < ETS_COUNT ? state : ETS_PROJECTION];
    }
    void applyScreenOrientation(core::CMatrix4& matrix) const;

    // Capabilities (bits 0 to 47; others answer false and are ignored) and features.
    bool hasCapability(std::uint32_t bit) const;
    void disableCapability(std::uint32_t bit);
    void enableCapability(std::uint32_t bit);
    virtual void setFeatureEnabled(std::uint32_t mask, bool enable);
    std::uint32_t getFeatures() const { return m_features; }
    bool isFeatureEnabled(std::uint32_t mask) const { return (m_features & mask) == mask; }
    std::uint32_t getAllowedFeatures() const { return m_allowedFeatures; }
    virtual void setMaxTextureSize(const core::dimension2di& size);
    void setDirtyRangeMergeDistance(std::uint32_t bytes) { m_mergeDistance = bytes; }
    std::uint32_t getDirtyRangeMergeDistance() const { return m_mergeDistance; }
    const SDriverLimits& getLimits() const { return m_limits; }
    std::uint32_t getFlags() const { return m_flags; }

    // The screen target: window size, window and orientation.
    virtual void onResize(const core::dimension2di& size);
    void onResize(std::uint32_t width, std::uint32_t height)
    {
        onResize(core::dimension2di(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)));
    }
    void setScreenWindow(const core::recti& window);
    std::uint32_t getScreenWidth() const;
    std::uint32_t getScreenHeight() const;
    // Orientation index of the screen target, 0 to 3 (bit 0: turned by 90 degrees).
    std::uint32_t getRenderTargetOrientation() const;
    virtual void setRenderTargetOrientation(std::uint32_t orientation);

    // Output state, recorded into clears.
    detail::driver::SRenderState& getOutputState() { return m_outputState; }
    void setClearColor(std::uint32_t color);
    void setClearDepth(float depth);
    // The depth range of the output state; marks the state changed only when
    // a value differs.
    void setDepthRange(float nearValue, float farValue);
    void setClearStencil(std::uint8_t value);
    // The stencil write mask (bits 0-7 of the output state word).
    void setStencilMask(std::uint8_t mask);
    void setColorMask(bool red, bool green, bool blue, bool alpha);
    void setScissor(const core::recti& scissor, bool enable);
    bool isOutputStateDirty() const { return m_outputStateDirty != 0; }
    void clearOutputStateDirty() { m_outputStateDirty = 0; }

    // Collaborators.
    IDevice* getDevice() const { return m_device; }
    virtual io::IFileSystem* getFileSystem() const;
    virtual CTextureManager* getTextureManager() const { return m_textureManager; }
    IShaderManager* getShaderManager() const { return m_shaderManager; }
    CGlobalMaterialParameterManager* getGlobalMaterialParameterManager() const { return m_globalParameters; }
    CMaterialRendererManager* getMaterialRendererManager() const { return m_materialRendererManager; }
    // The technique map materials draw with ("Material Technique Map");
    // 0xFFFFFFFF while none is active.
    std::uint32_t getCurrentTechniqueMap() const { return m_currentTechniqueMap; }
    void setCurrentTechniqueMap(std::uint32_t map) { m_currentTechniqueMap = map; }
    // Bits of the defines every GLSL source gets in front: high precision,
    // bias and forced bias.
    enum : std::uint32_t { ESO_HIGH_PRECISION = 8, ESO_BIAS = 16, ESO_FORCE_BIAS = 32 };
    std::uint32_t getShaderOptions() const { return m_shaderOptions; }
    void setShaderOptions(std::uint32_t options) { m_shaderOptions = options; }
    CLookupTableManager* getLookupTableManager() const { return m_lookupTableManager; }
    CLight* getDefaultLight() const { return m_defaultLight.get(); }

    // The global material parameter that feeds a program parameter (category
    // 0 or 1, light indices below lightLimit left to the material); 0xFFFF
    // when none: the driver's own globals, or a "global_" parameter.
    virtual std::uint16_t getShaderParameterGlobalID(const IShader* shader, std::uint16_t index,
                                                     std::uint32_t category, std::uint16_t lightLimit) const;

    // Global material parameters of the driver. Ids are consecutive from each
    // base as registered at initialize; 0xFFFF means none.
    // The global id a pass parameter binds to, or 0xFFFF; firstLightIndex is
    // the renderer's first light index, lights the lights of the material instance.
    std::uint16_t resolveGlobalParameterID(const SShaderParameterDef& parameter, std::uint8_t firstLightIndex,
                                           std::uint32_t lights) const;
    // The same for parameter index (stage 0's parameters first, then stage
    // 1's) of the program of one pass of a renderer (passes counted over all
    // techniques); the program's lowest light index is the first light index.
    std::uint16_t resolveGlobalParameterID(const CMaterialRenderer& renderer, std::uint16_t index, std::uint32_t pass,
                                           std::uint32_t lights) const;
    // Ignored once the limits' maximum of dynamic lights is in use.
    void addDynamicLight(const boost::intrusive_ptr<CLight>& light);
    // The light of dynamic light i; a shared null light when i is not in use.
    boost::intrusive_ptr<CLight> getDynamicLight(std::uint32_t i) const;
    void resetDynamicLights();
    // Makes the default light neutral: no colour, attenuation (1, 0, 0), no
    // cone, ambient type, no shadows; its tables to be rebuilt.
    void initDefaultLight();

    // Technique maps of the material renderer manager. Loading a file or
    // unloading the maps leaves no map active (-1); a failed load changes
    // nothing.
    bool loadTechniqueMap(const char* path);
    bool setTechniqueMap(const boost::intrusive_ptr<io::IReadFile>& file);
    void unloadTechniqueMaps();
    std::uint16_t getDynamicLightCount() const { return m_dynamicLightCount; }
    std::uint16_t getFirstDynamicLightId() const { return m_firstDynamicLightId; }
    std::uint16_t getSceneAmbientLightId() const { return m_sceneAmbientLightId; }
    std::uint16_t getColorMatrixId() const { return m_colorMatrixId; }
    std::uint16_t getFirstFogParameterId() const { return m_firstFogId; }
    std::uint16_t getFirstFramebufferParameterId() const { return m_firstFramebufferId; }

    // Materials. setMaterial makes a material current for the next draws,
    // through the batch handler of its shader while batching is on.
    void setMaterial(const boost::intrusive_ptr<CMaterial>& material,
                     const boost::intrusive_ptr<CMaterialVertexAttributeMap>& attributeMap);
    // Makes technique `pass` of a material current: its render states are
    // copied in when they changed and the concrete driver commits the pass.
    void applyMaterial(const boost::intrusive_ptr<CMaterial>& material, std::uint8_t pass,
                       const boost::intrusive_ptr<CMaterialVertexAttributeMap>& attributeMap);
    // Records what is requested; a null material also drops the applied one.
    void setRequestedMaterial(const boost::intrusive_ptr<CMaterial>& material, std::uint8_t pass,
                              const boost::intrusive_ptr<CMaterialVertexAttributeMap>& attributeMap);
    // Takes the changed values of a technique: clears its changed bit and,
    // for a stale single-pass technique, stores its hash under the batch key.
    void refreshTechnique(CMaterial* material, std::uint8_t technique);
    const boost::intrusive_ptr<CMaterial>& getRequestedMaterial() const { return m_requestedMaterial; }
    std::uint8_t getRequestedTechnique() const { return m_requestedTechnique; }
    const boost::intrusive_ptr<CMaterialVertexAttributeMap>& getRequestedAttributeMap() const
    {
        return m_requestedAttributeMap;
    }
    const boost::intrusive_ptr<CMaterial>& getAppliedMaterial() const { return m_appliedMaterial; }
    std::uint8_t getAppliedPass() const { return m_appliedPass; }
    const boost::intrusive_ptr<IShader>& getCurrentShader() const { return m_currentShader; }
    // The render states of the pass in effect and whether the concrete driver
    // has still to issue them.
    const detail::renderpass::SRenderState& getMaterialRenderStates() const { return m_materialRenderStates; }
    bool isMaterialRenderStateDirty() const { return m_materialRenderStateDirty != 0; }
    void clearMaterialRenderStateDirty() { m_materialRenderStateDirty = 0; }
    // A node that draws with a state of its own (a depth function, say) changes
    // the block in effect and marks it, so that the next draw issues it.
    detail::renderpass::SRenderState& getMaterialRenderStates() { return m_materialRenderStates; }
    void setMaterialRenderStateDirty() { m_materialRenderStateDirty = 1; }

    // Irradiance at the centre of the scene bounds, from the irradiance
    // manager (made on first use): six four-component values, then three.
    void setIrradianceManager(const boost::intrusive_ptr<irradiance::CIrradianceManager>& manager);
    // Only drivers whose type has none of bits 0-2 get one.
    void createIrradianceManager();
    irradiance::CIrradianceManager* getIrradianceManager() const { return m_irradianceManager.get(); }
    void getIrradiance(core::vector4df* six, core::vector3df* three);
    void setSceneBounds(const core::aabbox3df& bounds) { m_sceneBounds = bounds; }
    const core::aabbox3df& getSceneBounds() const { return m_sceneBounds; }

    // Batching (feature 2): small triangle draws are appended to the current
    // batch buffer of a ring of two, drawn together at the next flush.
    void setBatchMaterial(CMaterial* material, std::uint8_t technique);
    // Draws the pending batch; true also when there was nothing to draw.
    bool flushBatchImpl();
    scene::CAppendMeshBuffer* getCurrentBatch() const { return m_currentBatch; }
    std::uint32_t getCurrentBatchIndex() const { return m_currentBatchIndex; }
    IBatchBaker* getBatchHandler() const { return m_batchHandler.get(); }
    CMaterial* getBatchMaterial() const { return m_batchMaterial.get(); }
    CMaterial* getSharedMaterial() const { return m_sharedMaterial.get(); }
    std::uint8_t getSharedTechnique() const { return m_sharedTechnique; }
    // drawPrimitives with an attribute map made for the requested material
    // from the streams, released afterwards.
    void drawImmediate(CVertexStreams& streams, const CPrimitiveStream& primitives);

    // Drawing. A draw of no indices does nothing; the concrete driver draws in
    // drawPrimitivesImpl.
    void drawPrimitives(CVertexStreams& streams, const CPrimitiveStream& primitives, std::uint32_t flag = 0);
    // The draw of geometry whose owner caches what the driver compiles for it:
    // binding holds the owner's cached binding (or null) and receives the one
    // the owner is to keep from now on.
    void drawPrimitives(CVertexStreams& streams, const CPrimitiveStream& primitives, CDriverBinding*& binding,
                        IReferenceCounted* owner);
    // Draws a mesh buffer's streams and primitive stream with its cached
    // binding; a different binding handed back replaces the cached one (see
    // CMeshBuffer::replaceDriverBinding). Nothing for a null buffer.
    void drawMeshBuffer(const boost::intrusive_ptr<scene::CMeshBuffer>& buffer);
    void drawIndexedDirect(CVertexStreams& streams, const CPrimitiveStream& primitives);
    // False, with a log line, above the concrete driver's primitive maximum.
    bool checkPrimitiveCount(std::uint32_t primitiveCount) const;
    // 2D drawing through the device's 2D driver (nothing without one).
    boost::intrusive_ptr<CMaterial> getMaterial(ITexture* texture, bool useAlphaChannel);
    boost::intrusive_ptr<CMaterial> setMaterialForTexture(ITexture* texture, bool useAlphaChannel);
    void draw2DRectangle(SColor color, const core::recti& rectangle, const core::recti* clip = nullptr);
    void draw2DRectangle(const core::recti& rectangle, SColor c1, SColor c2, SColor c3, SColor c4,
                         const core::recti* clip = nullptr);
    void draw2DImage(ITexture* texture, const core::recti& destination, const core::recti& source,
                     const core::recti* clip = nullptr, const SColor* colors = nullptr, bool useAlphaChannel = false);
    void draw2DImage(ITexture* texture, const core::vector2di& position, const core::recti& source,
                     const core::recti* clip, SColor color, bool useAlphaChannel);
    void draw2DImage(ITexture* texture, const core::vector2di& position);
    void draw2DImageRun(ITexture* texture, const core::vector2di& position, const core::recti* sourceRectangles,
                        std::uint32_t rectangleCount, const std::int32_t* indices, std::uint32_t indexCount,
                        std::int32_t spacing, const core::recti* clip, SColor color, bool useAlphaChannel);
    void draw2DCircle(const core::vector2di& centre, float radius, SColor color, std::int32_t segmentCount);
    void releaseTextures();

    // Immediate draws through the scratch resources (createImmediateResources).
    void draw3DLine(const core::vector3df& start, const core::vector3df& end, SColor startColor, SColor endColor);
    // Lines between pairs of 16-bit indices into vertexCount positions and
    // colours; refused when an index reaches past the vertices.
    bool draw3DLines(const core::vector3df* positions, const std::uint16_t* indexPairs, const SColor* colors,
                     std::uint32_t vertexCount, std::uint32_t lineCount);
    void draw3DTriangle(const core::vector3df (&corners)[3], SColor color, bool filled);
    void drawBox(const core::aabbox3df& box, SColor color);
    void draw2DLine(const core::vector2di& start, const core::vector2di& end, SColor color);
    bool draw2DLines(const core::vector2di* points, const std::uint16_t* indexPairs, const SColor* colors,
                     std::uint32_t pointCount, std::uint32_t lineCount);
    void draw3DPoint(const core::vector3df& position, SColor color);
    // A quad over the whole target with identity transforms; colours of the
    // corners bottom-left, top-left, bottom-right, top-right.
    void drawFullScreenQuad(SColor c0, SColor c1, SColor c2, SColor c3);
    // Clips a 2D image rectangle to clip, moving the texture rectangle
    // (uLeft, vTop, uRight, vBottom) and the corner colours (top-left,
    // bottom-left, bottom-right, top-right; may be null) with it. False when
    // nothing is left to draw.
    static bool clipRect2D(core::recti& destination, core::rectf& texture, SColor* colors, const core::recti& clip);

    // Driver bindings: the binding of an owner's slot, made on first use.
    virtual CDriverBinding* createDriverBinding();
    CDriverBinding* getDriverBinding(std::unique_ptr<CDriverBinding>& slot);
    std::uint32_t compileWithBinding(std::unique_ptr<CDriverBinding>& slot, std::uint32_t vertexCount,
                                     std::uint32_t attributeMask, CVertexStreams& streams, std::uint32_t usage,
                                     std::uint32_t hostBufferCount, bool keepClientCopy, IBuffer* givenBuffer = nullptr);
    // Mode 0 gives the streams (data) space for last - first vertices of the
    // mask in a buffer of the compile-data stack: 4, or 8 when nothing was
    // laid out, or 16 when the slot's binding is compiled already. Mode 1
    // points the streams at the slot's compiled buffer: 5, or the binding's
    // status (16 without buffer, 9 when it does not cover the request).
    // Other modes: 4.
    virtual std::uint32_t drawPrimitivesBatched(std::uint32_t mode, std::uint32_t first, std::uint32_t last,
                                                std::uint32_t attributeMask, CVertexStreams& streams,
                                                std::unique_ptr<CDriverBinding>* slot);
    // Mode 0 takes the buffer of the mask (size) away from the streams (data)
    // and puts it back on the compile-data stack, emptied (a null entry for an
    // empty mask). Mode 1 detaches and empties the buffer of the mask; other
    // modes do nothing.
    virtual void storeCompileData(std::uint32_t mode, void* data, std::uint32_t size, CDriverBinding* binding);
    std::size_t getCompileDataStackSize() const { return m_compileDataStack.size(); }

    // Stream output: storage for vertex data the processor writes while the
    // scene is drawn (skinned or morphed positions, normals, tangents and
    // binormals). A mesh buffer either has dedicated storage, made once in its
    // cached binding, or borrows a buffer of the driver's pool for one draw and
    // gives it back afterwards. Storage is addressed by the mesh buffer's own
    // vertex indices, so it always reaches from vertex 0 to the end vertex.
    // Answers (the value 4 set means the caller writes the data now):
    //   4  mode 0: a pool buffer is lent to the masked streams;
    //   5  mode 1: the masked streams point at the binding's dedicated storage;
    //   8  nothing could be had: no vertices, no masked stream, the pool is
    //      exhausted, no memory, or an unknown mode;
    //   9  mode 1: the dedicated storage does not cover the request (vertices
    //      past its end, or attributes it was not made for);
    //   16 nothing to do: mode 0 with dedicated storage, mode 1 without.
    //
    // Makes dedicated storage for vertexCount vertices of the mask's streams
    // (one interleaved buffer of the given usage, host buffer count and
    // client-copy choice) in binding, creating the binding when it is null;
    // the caller owns a binding it gets back. The hint has no meaning to this
    // driver. Answers 4, or 8 when nothing could be made.
    virtual std::uint32_t createStreamBuffers(std::uint32_t vertexCount, std::uint32_t attributeMask,
                                              CVertexStreams& streams, CDriverBinding*& binding,
                                              std::uint32_t usage, std::uint32_t hostBufferCount,
                                              bool keepClientCopy, std::uint32_t hint);
    // Mode 0 lends a pool buffer (made when the pool is empty) to the masked
    // streams for vertices first to end - 1; mode 1 points them at the
    // binding's dedicated storage. The binding is handed back unchanged.
    virtual std::uint32_t acquireStreamBuffer(std::uint32_t mode, std::uint32_t first, std::uint32_t end,
                                              std::uint32_t attributeMask, CVertexStreams& streams,
                                              CDriverBinding*& binding);
    // Mode 0 takes a lent buffer back out of the masked streams into the
    // pool; streams that hold other storage are left as they are, since
    // their owner still draws from it. Mode 1 detaches the masked streams
    // from whatever they hold: a lent buffer goes back to the pool, dedicated
    // storage stays with its binding.
    virtual void releaseStreamBuffer(std::uint32_t mode, CVertexStreams& streams, std::uint32_t attributeMask,
                                     void* extra);
    // When set, callers ask for position and normal output only. Off by default.
    bool isStreamOutputRestricted() const { return m_streamOutputRestricted; }
    void setStreamOutputRestricted(bool restricted) { m_streamOutputRestricted = restricted; }
    // At most this many pool buffers are lent at once (no limit by default);
    // a limit of 0 makes every loan fail, as an exhausted pool does.
    void setStreamBufferPoolLimit(std::uint32_t limit) { m_streamBufferPoolLimit = limit; }
    // Pool buffers lent and not yet given back.
    std::uint32_t getLentStreamBufferCount() const { return static_cast<std::uint32_t>(m_lentStreamBuffers.size()); }
    // Whether a stream of the mask holds a pool buffer lent and not yet given back.
    bool holdsLentStreamBuffer(const CVertexStreams& streams, std::uint32_t attributeMask) const;
    // Gives back every pool buffer the streams still hold, as their owner
    // does when it goes away between a loan and the end of its draw.
    void releaseLentStreamBuffers(CVertexStreams& streams);

    // Resource creation. Textures are admitted first; each refusal is logged
    // with its reason.
    bool isTextureSupported(const char* name, const STextureDesc& desc) const;
    boost::intrusive_ptr<ITexture> createTextureChecked(const char* name, const STextureDesc& desc);
    // Gives an existing texture a new description once it is admitted.
    bool resetTexture(ITexture* texture, const STextureDesc& desc);
    // Inherited becomes the application's setting; without multisampled
    // targets every request becomes None, with a warning the first time
    // multisampling was asked for (a request for None needs none).
    E_ANTIALIASING_SETTING getValidAntialiasing(E_ANTIALIASING_SETTING setting) const;
    boost::intrusive_ptr<IRenderTarget> createRenderTarget(E_ANTIALIASING_SETTING setting);
    boost::intrusive_ptr<IRenderTarget> createTextureRenderTarget(const boost::intrusive_ptr<ITexture>& texture,
                                                                  std::uint32_t level, E_ANTIALIASING_SETTING setting);
    virtual boost::intrusive_ptr<IRenderBuffer> createRenderBuffer(const core::dimension2di& size,
                                                                   std::uint32_t pixelFormat);
    // Null without hardware queries; a missing kind falls back with a warning.
    boost::intrusive_ptr<IQuery> createQueryChecked(std::uint32_t type);
    virtual void beginQuery(IQuery*) {}
    virtual void endQuery(IQuery*) {}
    // Copies a rectangle of the current target into a texture level, clipped
    // to the target's viewport; false when a check fails or nothing is left.
    bool copyFramebufferToTexture(ITexture* texture, core::vector2di position, core::recti source,
                                  std::uint32_t level, std::uint32_t face, std::uint32_t flag);
    // Makes sure a texture reaches the hardware; from another thread the
    // commit is queued for the main thread.
    void forceCommitTexture(ITexture* texture);

    // Describes the driver: technique map, global parameters, output state and
    // matrices. Leaves out in the group it was in; options are not used.
    virtual void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const;
    // The driver reads nothing back.
    virtual void deserializeAttributes(io::IAttributes*, const io::SAttributeReadWriteOptions* = nullptr) {}

    // Stamped into textures when they are made and when the concrete driver
    // sets them on a texture unit.
    std::uint32_t getUseStamp() const { return m_useStamp; }

    // What the concrete driver reports of itself.
    const std::string& getName() const { return m_driverName; }
    const std::string& getRendererName() const { return m_rendererName; }
    const std::string& getVendorName() const { return m_vendorName; }

    // The concrete driver's kind: 8 for OpenGL ES 2.0, 0 for the null driver.
    virtual std::uint32_t getDriverTypeCode() const { return 0; }
    // Kind bits of the fixed-function drivers; the kinds above them run
    // shader programs.
    static constexpr std::uint32_t FixedFunctionKinds = 0x07;
    static constexpr std::uint32_t ProgrammablePipelineKinds = 0xFFu & ~FixedFunctionKinds;
    // The capability bit set callers test before they prepare materials: the
    // driver's kind bits.
    std::uint32_t getCapabilities() const { return getDriverTypeCode(); }
    // True for the OpenGL ES 2.0 driver, false for the null driver.
    virtual bool hasProgrammablePipeline() const { return (getCapabilities() & ProgrammablePipelineKinds) != 0; }
    // The size of the second screen; 0 x 0 while none is set.
    void setSecondaryScreenSize(std::uint32_t width, std::uint32_t height)
    {
        m_secondaryScreenSize[0] = width;
        m_secondaryScreenSize[1] = height;
    }
    std::uint32_t getSecondaryScreenWidth() const { return m_secondaryScreenSize[0]; }
    std::uint32_t getSecondaryScreenHeight() const { return m_secondaryScreenSize[1]; }
    virtual std::int32_t getMaxPrimitiveCount() const { return -1; }

    // A new image of a rectangle of the current target; null where the driver
    // cannot read pixels back.
    virtual boost::intrusive_ptr<CImage> readPixels(const core::recti& rectangle);
    // Values the concrete driver answers to queries of the driver-neutral
    // layer: 5 and 0 for the null driver, 11 and 6 for the GL driver.
    virtual std::uint32_t getDriverQueryValue() const { return 5; }
    virtual std::uint32_t getConcreteDriverValue() const { return 0; }

    // Draws one screen rectangle with the current material: the source
    // rectangle in texels of its texture, colours of the corners top-left,
    // bottom-left, bottom-right, top-right, clipped when clip is given.
    virtual void draw2DImageImpl(const core::recti& destination, const core::recti& source, const SColor* colors,
                                 const core::recti* clip)
    {
    }

    // Applies the global material parameters changed since the last call;
    // the concrete driver commits globals with each pass, so nothing here.
    virtual void updateGlobalMaterialParameters() {}

    // Drawing hooks of the concrete driver. flushBatch draws the pending batch.
    virtual void flushBatch();
    // Issues every cached state again after GL was used behind the driver's back.
    virtual void restoreStates() {}
    // Told that no material is requested (material null, pass 255).
    virtual void onNoMaterialRequested(CMaterial* material, std::uint8_t pass) {}
    // Binds the program of the requested pass and commits its parameters.
    virtual void commitRequestedPass() {}
    virtual void setViewPortImpl(const core::recti& viewport) = 0;
    virtual void clearBuffersImpl(std::uint32_t flags) = 0;
    // The screen target of screen 1; none here.
    virtual boost::intrusive_ptr<IFramebuffer> createScreenRenderTarget(const core::dimension2di& size,
                                                                        std::int32_t screenHandle);
    // Lets go of the materials and the batch handler kept for batching.
    virtual void clearBatchingState();
    // A new buffer of this driver, holding one reference; no host storage yet.
    virtual boost::intrusive_ptr<IBuffer> createBuffer(const IBuffer::SCreationParameters& parameters) = 0;

    // Creates the scratch buffers and streams of the immediate draws; the
    // concrete driver calls it after initialize.
    void createImmediateResources();

    // Per-frame counters the concrete driver adds to.
    std::uint32_t FrameCounters[4] = {0, 0, 0, 0};
    // Scale factors of 2D drawing on x and y; the menus draw their first pass at 1.
    float Scale2D[2] = {1.0f, 1.0f};
    // When set, mesh buffers built from scene-database geometry leave out the
    // tangent and binormal streams (and remove their bytes from the vertex data).
    std::uint8_t TangentStripping = 0;

protected:
    // Any manager given as null is made here and owned; the shader manager is
    // always owned. A null default light is made here.
    IVideoDriver(IDevice* device, IShaderManager* shaderManager,
                 CMaterialRendererManager* materialRendererManager = nullptr,
                 CTextureManager* textureManager = nullptr, CLookupTableManager* lookupTableManager = nullptr,
                 CGlobalMaterialParameterManager* globalParameters = nullptr,
                 const boost::intrusive_ptr<CLight>& defaultLight = nullptr);

    virtual void setTransformImpl(E_TRANSFORMATION_STATE state, const core::CMatrix4& matrix,
                                  const core::aabbox3df& bounds, std::uint32_t index) = 0;
    // The concrete driver's resources. Textures here are plain engine
    // textures (drivers make their own class); other resources none.
    virtual boost::intrusive_ptr<ITexture> createTexture(const char* name, const STextureDesc& desc);
    virtual bool createTexture(ITexture* texture, const STextureDesc& desc);
    virtual boost::intrusive_ptr<IRenderTarget> createRenderTargetImpl(E_ANTIALIASING_SETTING setting);
    virtual boost::intrusive_ptr<IRenderTarget> createTextureRenderTargetImpl(
        const boost::intrusive_ptr<ITexture>& texture, std::uint32_t level, E_ANTIALIASING_SETTING setting);
    virtual boost::intrusive_ptr<IQuery> createQuery(std::uint32_t type);
    virtual bool copyFramebufferToTextureImpl(ITexture* texture, const core::vector2di& position,
                                              const core::recti& source, std::uint32_t level, std::uint32_t face,
                                              std::uint32_t flag);
    // The forced commit on the main thread.
    void commitTextureNow(ITexture* texture);
    // Whether the driver said it cannot multisample its targets; it says so
    // once.
    mutable std::atomic<bool> m_toldNoMultisampling{false};

    // The concrete driver's draws.
    virtual void drawPrimitivesImpl(CVertexStreams& streams, const CPrimitiveStream& primitives, std::uint32_t flag);
    virtual void drawIndexedImpl(CVertexStreams& streams, const CPrimitiveStream& primitives);
    // The binding a draw of owner's geometry leaves with it. Drivers that
    // compile nothing for drawn geometry hand the cached binding back.
    virtual CDriverBinding* getDrawnGeometryBinding(CVertexStreams& streams, const CPrimitiveStream& primitives,
                                                    CDriverBinding* cached, IReferenceCounted* owner);

    // Real time in milliseconds; the statistics read it.
    virtual std::uint64_t getRealTime() const;
    // Presents the screen through the framework.
    virtual void presentScreen(std::int32_t screen);

    struct SStackEntry
    {
        boost::intrusive_ptr<IRenderTarget> target;
        std::int32_t firstClear = -1;
        std::int32_t lastClear = -1;
    };

    void updateStatistics(SFrameStatistics& statistics);
    void setOutputStateField(std::uint32_t& field, std::uint32_t value);
    void runClears(SStackEntry& entry);
    // Names of the material renderer manager's technique maps, in its order.
    std::vector<std::string> getTechniqueMapNames() const;
    // Drops the materials, the batching state, the batch ring and the
    // irradiance manager.
    void releaseMaterialState();
    void registerGlobalParameters();
    void releaseGlobalParameters();
    // Uploads size bytes into a scratch buffer (owned copy) and commits it.
    static void uploadScratch(IBuffer& buffer, const void* data, std::uint32_t size);
    void drawScratch(CVertexStreams& streams, const CPrimitiveStream& primitives);
    // The batched form of drawPrimitives.
    void drawPrimitivesImplBase(CVertexStreams& streams, const CPrimitiveStream& primitives, std::uint32_t flag);
    // Replaces the batch ring by two batch buffers of these byte capacities.
    void createBatchRing(std::uint32_t vertexCapacity, std::uint32_t indexCapacity);
    void notifyBatchChangedIfFlagged();
    void drawLineList(const float* positions, const std::uint16_t* indexPairs, const SColor* colors,
                      std::uint32_t vertexCount, std::uint32_t lineCount);

    detail::driver::SRenderState m_outputState;
    std::string m_driverName;
    std::string m_rendererName;
    std::string m_vendorName;
    SDriverLimits m_limits;
    std::uint16_t m_firstDynamicLightId = 0xFFFF;
    std::uint16_t m_dynamicLightCount = 0;
    std::uint16_t m_sceneAmbientLightId = 0xFFFF;
    std::uint16_t m_colorMatrixId = 0xFFFF;
    std::uint16_t m_firstFogId = 0xFFFF;
    std::uint16_t m_firstFramebufferId = 0xFFFF;
    std::uint32_t m_useStamp = 0;
    // Scratch resources of the immediate draws: vertex data, colours and
    // indices, and the three stream layouts over them.
    boost::intrusive_ptr<IBuffer> m_scratchVertices;
    boost::intrusive_ptr<IBuffer> m_scratchColors;
    boost::intrusive_ptr<IBuffer> m_scratchIndices;
    boost::intrusive_ptr<CVertexStreams> m_pointStreams;
    boost::intrusive_ptr<CVertexStreams> m_indexedStreams;
    boost::intrusive_ptr<CVertexStreams> m_quadStreams;
    boost::intrusive_ptr<CLight> m_defaultLight;
    // Material state: the render states of the pass in effect, the shader in
    // use (set by the concrete driver), the applied and the requested material.
    detail::renderpass::SRenderState m_materialRenderStates;
    std::uint8_t m_materialRenderStateDirty = 0;
    boost::intrusive_ptr<IShader> m_currentShader;
    boost::intrusive_ptr<CMaterial> m_appliedMaterial;
    std::uint8_t m_appliedPass = 0xFF;
    std::uint8_t m_requestedTechnique = 0xFF;
    boost::intrusive_ptr<CMaterialVertexAttributeMap> m_requestedAttributeMap;
    boost::intrusive_ptr<CMaterial> m_requestedMaterial;
    // Batching state: the handler of the current shader and its batch
    // material, the renderer's shared copy of the material last set with its
    // technique, the material and attribute map last set, and the ring.
    boost::intrusive_ptr<IBatchBaker> m_batchHandler;
    boost::intrusive_ptr<CMaterial> m_batchMaterial;
    boost::intrusive_ptr<CMaterial> m_sharedMaterial;
    // Whether m_sharedMaterial is the manager's snapshot (the driver clears
    // its values when it moves on) or the caller's own material, which is
    // never cleared.
    bool m_sharedIsSnapshot = false;
    std::uint8_t m_sharedTechnique = 0xFF;
    boost::intrusive_ptr<CMaterial> m_batchLastMaterial;
    boost::intrusive_ptr<CMaterialVertexAttributeMap> m_batchLastAttributeMap;
    std::vector<boost::intrusive_ptr<scene::CAppendMeshBuffer>> m_batchRing;
    std::uint32_t m_currentBatchIndex = 0;
    scene::CAppendMeshBuffer* m_currentBatch = nullptr;
    boost::intrusive_ptr<irradiance::CIrradianceManager> m_irradianceManager;
    // Buffers ready to take vertex data of the compile path; the top is used first.
    std::vector<boost::intrusive_ptr<IBuffer>> m_compileDataStack;
    // Pool buffers lent to streams and not yet given back, and the limit.
    std::vector<boost::intrusive_ptr<IBuffer>> m_lentStreamBuffers;
    std::uint32_t m_streamBufferPoolLimit = 0xFFFFFFFFu;
    bool m_streamOutputRestricted = false;
    SFrameStatistics m_statistics[2];
    std::uint32_t m_features = EVDF_AUTOMATIC_MIPMAPS;
    std::uint32_t m_currentTechniqueMap = 0xFFFFFFFFu;
    std::uint32_t m_shaderOptions = 0;
    std::uint32_t m_allowedFeatures = 0xFFFFFFFFu;
    std::uint32_t m_mergeDistance = 32;
    std::uint32_t m_secondaryScreenSize[2] = {0, 0};
    std::uint64_t m_capabilities = 0;
    std::uint32_t m_mode = 0;
    std::int32_t m_top = -1;
    SStackEntry m_stack[RenderTargetStackSize];
    boost::intrusive_ptr<IRenderTarget> m_boundTarget;
    std::vector<SClearRecord> m_clears;
    std::int32_t m_freeClear = -1;
    boost::intrusive_ptr<IFramebuffer> m_screenTargets[2];
    core::dimension2di m_screen1Size{0, 0};
    std::int32_t m_currentScreen = 0;
    std::int32_t m_lastPresentedScreen = 0;
    IDevice* m_device;
    IShaderManager* m_shaderManager;
    CMaterialRendererManager* m_materialRendererManager;
    CTextureManager* m_textureManager;
    CLookupTableManager* m_lookupTableManager;
    CGlobalMaterialParameterManager* m_globalParameters;
    core::CMatrix4 m_matrices[ETS_COUNT];
    core::aabbox3df m_sceneBounds;
    std::uint8_t m_outputStateDirty = 0;
    std::uint32_t m_flags = 0;
    // The forced commit's draw: one point over a 12-byte buffer of zeros, the
    // attribute map of the "Force Commit Texture" renderer over those streams,
    // and the ids of its sampler parameters per texture type 0 to 4.
    boost::intrusive_ptr<IBuffer> m_commitBuffer;
    boost::intrusive_ptr<CVertexStreams> m_commitStreams;
    boost::intrusive_ptr<CMaterialVertexAttributeMap> m_commitAttributeMap;
    std::uint16_t m_commitParameterIds[5] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    std::vector<IDriverObject*> m_driverObjects;
};

// Switches a driver feature for a scope and restores it afterwards, calling
// the driver only when the state differs.
class SScopedDriverFeature
{
public:
    SScopedDriverFeature(IVideoDriver* driver, std::uint32_t feature, bool enable)
        : m_driver(driver), m_feature(feature), m_wasOn(driver && driver->isFeatureEnabled(feature))
    {
        if (m_driver && m_wasOn != enable)
            m_driver->setFeatureEnabled(feature, enable);
    }
    ~SScopedDriverFeature()
    {
        if (m_driver && m_driver->isFeatureEnabled(m_feature) != m_wasOn)
            m_driver->setFeatureEnabled(m_feature, m_wasOn);
    }
    SScopedDriverFeature(const SScopedDriverFeature&) = delete;
    SScopedDriverFeature& operator=(const SScopedDriverFeature&) = delete;

private:
    IVideoDriver* m_driver;
    std::uint32_t m_feature;
    bool m_wasOn;
};

} // namespace video
} // namespace zanith

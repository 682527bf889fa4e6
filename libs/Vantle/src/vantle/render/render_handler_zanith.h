#pragma once

#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/render/MovieVertex.h"
#include "vantle/render/RenderHandler.h"

#include "zanith/core/CMatrix4.h"
#include "zanith/core/rect.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/SRenderState.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace zanith::collada {
class CColladaDatabase;
}

namespace zanith::video {
class CMaterial;
class CMaterialRenderer;
class CMaterialVertexAttributeMap;
class CVertexStreams;
class IBuffer;
class IRenderBuffer;
class ITexture;
} // namespace zanith::video

namespace vantle {

class BitmapInfoImpl;
class ImageRGBA;
struct PlayerInitParams;

// The render handler over the engine's video driver. Everything a movie draws
// becomes textured, coloured triangles in one vertex batch, drawn with the
// materials of the effects file "vantle_effects.bsdb" (blend modes, mask
// writing, video colour conversion and the off-screen passes are techniques
// of its three effects). Any change of effect, texture, effect parameter or
// mask state draws the batch first; one flush is one engine draw.
class render_handler_zanith : public RenderHandler
{
public:
    using Vertex = MovieVertex;

    static constexpr std::int32_t kEffectCount = 29;
    enum ParameterSlot
    {
        P_TEXTURE,
        P_TEXTURE_CB,
        P_TEXTURE_CR,
        P_DIFFUSE_COLOR,
        P_ADDITIVE_COLOR,
        P_BLUR_SIZE,
        P_COLOR_MATRIX,
        P_COLOR_MATRIX2,
        P_TEXTURE_MAP,
        P_COMPONENT,
        P_SCALE,
        P_MAP_POINT,
        P_MAP_SCALE,
        P_UV_MATRIX,
        // Beyond the fourteen parameters of the movie effects: the alpha
        // companion that the split techniques sample, which the engine does
        // not bind to shaders itself.
        P_TEXTURE_ALPHA,
        P_COUNT
    };
    struct EffectEntry
    {
        boost::intrusive_ptr<zanith::video::CMaterialRenderer> renderer;
        boost::intrusive_ptr<zanith::video::CMaterial> material;
        std::uint16_t parameters[P_COUNT];
        std::uint8_t technique = 0xFF;
        std::uint8_t splitTechnique = 0xFF;
    };
    // One run of the batch: engine primitive kind 1 line strip, 4 triangle
    // strip, 6 triangle list.
    struct Run
    {
        std::int32_t kind = 4;
        std::int32_t firstVertex = 0;
        std::int32_t firstIndex = 0;
        std::int32_t vertexCount = 0;
        std::int32_t indexCount = 0;
    };
    // Style records: mode 1 solid colour, 2 bitmap repeated, 3 bitmap clamped.
    struct Style
    {
        std::int32_t mode = 1;
        std::uint8_t color[4] = {255, 255, 255, 255};
        BitmapInfo* bitmap = nullptr;
        Matrix bitmapMatrix;
        CxForm cxform;
        std::int32_t hasOffset = 0;
        float width = 0.0f;
    };

    explicit render_handler_zanith(const PlayerInitParams& params);
    ~render_handler_zanith() override;
    // The maker a host hands to vantle::setRenderHandlerMaker: a handler over
    // the parameters' video driver, none without one.
    static RenderHandler* make(const PlayerInitParams& params);

    BitmapInfo* createBitmapInfo(const BitmapInfo::Params& params) override;
    BitmapInfo::Params createBitmapParams(const boost::intrusive_ptr<zanith::video::ITexture>& texture) override;

    void beginDisplay(const RGBA& background, int x, int y, int width, int height, float x0, float x1, float y0,
        float y1) override;
    void endDisplay() override;
    void restoreMovieTransforms() override;
    bool isVisible(const Rect& rect) override;
    std::int32_t getDisplayOrientation() override { return 0; }
    void setPlayerContext(PlayerContext* context) override;
    void setBatchCapacity(std::int32_t kind, std::int32_t count) override;
    void setMatrix(const Matrix& matrix) override { m_matrix = matrix; }
    void setCxForm(const CxForm& cxform) override { m_cxform = cxform; }

    void setBlendMode(std::int32_t mode) override;
    void flush() override;
    void setDebugDrawMode(std::int32_t mode) override { m_debugMode = mode; }
    void beginSubmitMask() override;
    void endSubmitMask() override;
    void disableMask() override;
    void resetTextureBindings() override;

    void fillStyleColor(std::int32_t side, const RGBA& color) override;
    void fillStyleBitmap(std::int32_t side, BitmapInfo* bitmap, const Matrix& matrix, std::int32_t clamp) override;
    void lineStyleColor(const RGBA& color) override;
    void lineStyleWidth(float width) override { m_styles[2].width = width; }
    // Triangles, triangle strips and line strips in movie pixels.
    void drawMesh(const DrawRecord& request) override;
    void drawBitmap(const Matrix& matrix, BitmapInfo* bitmap, const Rect& coordinates, const Rect& uv,
        const RGBA& color) override;
    void drawGlyphBatch(GlyphBatch* batch, Character* context) override;
    void drawVideoFrame(const Matrix& matrix, BitmapInfo* luma, BitmapInfo* cb, BitmapInfo* cr,
        const Rect& coordinates, const Rect& uv, const RGBA& color) override;

    // Off-screen layers, bitmap targets and masked meshes
    // (render_handler_zanith_layers.cpp). Drawing between beginLayer and
    // the outermost endLayer lands premultiplied in a tile of the pool; the
    // filters run as full passes over the grown bounds between two tiles,
    // and the result is composited through the open masks.
    void beginLayer() override;
    void endLayer(const Effect& effect, const Rect& bounds) override;
    void setRenderTarget(BitmapInfo* target) override;
    // The mesh's texture coordinates (0 to 1 over rectangle b, in the drawn
    // bitmap) are mapped onto the mask bitmap's (0 to 1 over rectangle a):
    // through matrix b to the stage, back through matrix a into the mask.
    void drawMaskedMesh(const DrawRecord& request, BitmapInfo* mask, const Rect& a, const Rect& b,
        const Matrix& maskMatrix, const Matrix& matrix) override;
    // Fills buffer with width x height RGBA pixels of the current target at
    // (x, y), bottom row first, through the driver's read-back.
    void reservedHook2(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
        std::uint8_t* buffer) override;

    // Appending to the batch (also the layer code's way in).
    void appendTriangles(const Vertex* vertices, std::int32_t count, std::int32_t kind);
    void appendIndexed(const Vertex* vertices, std::int32_t vertexCount, const std::uint16_t* indices,
        std::int32_t indexCount);
    // Makes effect number `effect` current, drawing the batch first when it
    // changes.
    void setEffect(std::int32_t effect);

    // What the tests and the layer code read.
    const EffectEntry& getEffect(std::int32_t number) const { return m_effects[number]; }
    std::int32_t getCurrentEffect() const { return m_currentEffect; }
    std::int32_t getMaskLevel() const { return m_maskLevel; }
    std::int32_t getMaskMode() const { return m_maskMode; }
    std::int32_t getVertexCapacity() const { return m_vertexCapacity; }
    std::int32_t getIndexCapacity() const { return m_indexCapacity; }
    const Run& getRun() const { return m_runs[std::size_t(m_currentRun)]; }
    const Vertex* getBatchVertices() const;
    const std::uint16_t* getBatchIndices() const;
    zanith::video::IBuffer* getVertexBuffer() const { return m_vertexBuffer.get(); }
    zanith::video::IBuffer* getIndexBuffer() const { return m_indexBuffer.get(); }
    zanith::video::CVertexStreams* getStreams() const { return m_streams.get(); }
    BitmapInfoImpl* getWhiteBitmap() const { return m_whiteBitmap; }
    const boost::intrusive_ptr<zanith::video::ITexture>& getMainTexture() const { return m_mainTexture; }
    const boost::intrusive_ptr<zanith::video::ITexture>& getGlyphTexture() const { return m_glyphTexture; }
    bool isAdditiveColorActive() const { return m_additiveActive != 0; }
    const float* getAdditiveColor() const { return m_additive; }
    float getBatchLineWidth() const { return m_lineWidth; }
    const array<BitmapInfoImpl*>& getTiles() const { return m_tiles; }
    const Style& getStyle(std::int32_t index) const { return m_styles[index]; }
    const float* getFrameRect() const { return m_frame; }
    std::int32_t getLayerDepth() const { return m_layerDepth; }
    zanith::video::IRenderBuffer* getDepthStencilBuffer() const { return m_depthStencil.get(); }
    const std::int32_t* getViewport() const { return m_viewport; }
    const zanith::core::CMatrix4& getUvMatrix() const { return m_uvMatrix; }

private:
    void buildBatch();
    bool growBuffers(std::int32_t count);
    // After a flush forced by full buffers: doubles them, up to one run's
    // 16-bit range.
    void growAfterFullRun(bool full);
    void loadEffects();
    void fillEntries(const zanith::collada::CColladaDatabase& database, const char* effectId,
        const std::int32_t* numbers, const char* const* techniques, std::int32_t count);
    void makeTiles(const PlayerInitParams& params);
    // The current run, emptied by a flush, made ready for vertexRoom more
    // vertices and indexRoom more indices of that kind.
    Run& startRun(std::int32_t kind, std::int32_t vertexRoom, std::int32_t indexRoom);
    void setMainTexture(const boost::intrusive_ptr<zanith::video::ITexture>& texture);
    void applyMaskState(EffectEntry& entry, std::uint8_t technique);
    void drawRun(const Run& run);
    // What a mesh's fill takes from the current fill style: whether it is a
    // bitmap and the scale from texels to texture coordinates.
    struct MeshFill
    {
        bool textured = false;
        float su = 1.0f;
        float sv = 1.0f;
    };
    // Makes the fill style's additive colour and texture current, drawing
    // the batch first when either changes.
    MeshFill prepareMeshFill();
    // The request's vertices placed by the matrix, coloured and mapped by
    // the fill style, into out (room for the request's vertex count).
    void writeMeshVertices(const DrawRecord& request, const MeshFill& fill, Vertex* out) const;
    // Room for vertexCount vertices behind the current triangle-list run,
    // their indices already written (offset to where the vertices go), the
    // buffers mapped until endIndexed; the batch is drawn first when the run
    // is of another kind or full. Null, with nothing added, for indices past
    // the vertices or when no room can be made.
    Vertex* beginIndexed(std::int32_t vertexCount, const std::uint16_t* indices, std::int32_t indexCount);
    // Adds what beginIndexed made room for to the run and unmaps the buffers.
    void endIndexed(std::int32_t vertexCount, std::int32_t indexCount);
    void apply3D(Vertex* vertices, std::int32_t count) const;
    void snapQuad(Vertex* quad) const;
    void setMaskMode(std::int32_t mode);
    void undoMaskIncrements();
    static void styleFromCxForm(Style& style, const CxForm& cxform);
    // The projection, view and world transforms that put the movie frame
    // (x0, y0, width, height) on the viewport.
    void perspectiveTransforms(float x0, float y0, float width, float height, zanith::core::CMatrix4* out) const;
    void applyViewport(const std::int32_t* viewport);
    BitmapInfoImpl* acquireTile();
    BitmapInfoImpl* makePostProcessTile(std::int32_t width, std::int32_t height);
    static void releaseTile(BitmapInfoImpl*& tile);
    void pixelRect(const BitmapInfoImpl* tile, std::int32_t* rect) const;
    // One full pass of the current effect from `from` over quad (movie
    // coordinates) with texture rectangle uv of the layer: into the tile
    // `into`, or onto the target below when it is null.
    void runPass(BitmapInfoImpl* from, BitmapInfoImpl* into, const Rect& quad, const Rect& uv);
    void runFilters(const Effect& effect, const Rect& quad, const Rect& uv);
    void setMaskReference(std::int32_t reference);

    boost::intrusive_ptr<zanith::video::IVideoDriver> m_driver;
    zanith::video::detail::driver::SRenderState m_savedOutput;
    zanith::core::CMatrix4 m_savedTransforms[3];
    zanith::core::recti m_savedViewport{0, 0, 0, 0};
    bool m_savedFeature2 = false;
    zanith::core::CMatrix4 m_movieTransforms[3];
    std::int32_t m_viewport[4] = {0, 0, 0, 0};
    array<BitmapInfoImpl*> m_tiles;
    // x0, y0, width, height in movie pixels.
    float m_frame[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Matrix m_matrix;
    CxForm m_cxform;
    std::int32_t m_maskLevel = 0;
    std::vector<Vertex> m_scratch;
    ImageRGBA* m_whiteImage = nullptr;
    BitmapInfoImpl* m_whiteBitmap = nullptr;
    Style m_styles[3];

    // The batch.
    std::int32_t m_batchKind = 0;
    std::int32_t m_debugMode = 0;
    std::int32_t m_currentRun = 0;
    std::int32_t m_vertexCapacity = 0;
    std::int32_t m_indexCapacity = 0;
    boost::intrusive_ptr<zanith::video::IBuffer> m_vertexBuffer;
    boost::intrusive_ptr<zanith::video::IBuffer> m_indexBuffer;
    boost::intrusive_ptr<zanith::video::CVertexStreams> m_streams;
    std::vector<Run> m_runs;
    PlayerContext* m_context = nullptr;
    EffectEntry m_effects[kEffectCount];
    // The render states each entry's technique has in the effects file; the
    // flush lays the mask states over them.
    zanith::video::detail::renderpass::SRenderState m_fileStates[kEffectCount][2];
    boost::intrusive_ptr<zanith::video::ITexture> m_mainTexture;
    boost::intrusive_ptr<zanith::video::ITexture> m_glyphTexture;
    boost::intrusive_ptr<zanith::video::ITexture> m_cbTexture;
    boost::intrusive_ptr<zanith::video::ITexture> m_crTexture;
    boost::intrusive_ptr<zanith::video::ITexture> m_whiteTexture;
    std::int32_t m_currentEffect = 0;
    std::int32_t m_maskMode = 0;
    std::int32_t m_maskReference = 0;
    float m_blurScale = 0.0f;
    float m_lineWidth = 1.0f;
    zanith::core::CMatrix4 m_colorMatrix;
    float m_colorOffsets[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    zanith::core::CMatrix4 m_uvMatrix;
    std::uint8_t m_additiveActive = 0;
    float m_additive[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    boost::intrusive_ptr<zanith::video::ITexture> m_mapTexture;
    std::int32_t m_component[2] = {0, 0};
    float m_mapPoint[2] = {0.0f, 0.0f};
    float m_scale[2] = {0.0f, 0.0f};
    float m_mapScale[2] = {0.0f, 0.0f};
    // The geometry of every open mask as it was written, so that removing an
    // inner mask can take its stencil increments back.
    struct MaskDraw
    {
        std::int32_t kind;
        std::vector<Vertex> vertices;
        std::vector<std::uint16_t> indices;
    };
    std::vector<std::vector<MaskDraw>> m_maskDraws;
    bool m_loggedNoMaterial = false;

    // Layers and bitmap targets.
    boost::intrusive_ptr<zanith::video::IRenderBuffer> m_depthStencil;
    std::int32_t m_displayViewport[4] = {0, 0, 0, 0};
    std::int32_t m_layerDepth = 0;
    BitmapInfoImpl* m_layerSource = nullptr;
    BitmapInfoImpl* m_layerDestination = nullptr;
    BitmapInfoImpl* m_layerCurrent = nullptr;
    boost::intrusive_ptr<zanith::video::CMaterial> m_layerSavedMaterial;
    boost::intrusive_ptr<zanith::video::CMaterialVertexAttributeMap> m_layerSavedAttributes;
    // The mask state the layer's drawing replaced, given back after the
    // composite so that the rest of a masked container stays masked.
    std::int32_t m_layerSavedMaskMode = 0;
    std::int32_t m_layerSavedMaskReference = 0;
    struct TargetEntry
    {
        BitmapInfoImpl* tile;
        BitmapInfo* target;
        BitmapInfoImpl* current;
        // The frame drawn around the target, given back when it is done
        // (drawing into the target begins a frame of its own).
        std::int32_t savedViewport[4];
        std::int32_t savedDisplayViewport[4];
        float savedFrame[4];
        zanith::core::CMatrix4 savedTransforms[3];
        zanith::core::CMatrix4 savedMovieTransforms[3];
    };
    std::vector<TargetEntry> m_targetStack;
    // One pass from the entry's tile into its target bitmap (when that is a
    // bitmap with a render target), with the target's own frame.
    void copyIntoTarget(const TargetEntry& entry);
};

} // namespace vantle

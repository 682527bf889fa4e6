#pragma once

#include "vantle/core/array.h"
#include "vantle/render/BitmapInfo.h"
#include "vantle/render/DrawBatch.h"
#include "vantle/display/Transform3D.h"
#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/RGBA.h"

#include <cstdint>
#include <vector>

namespace vantle {

class Character;
class Effect;
class GlyphBatch;
class PlayerContext;
class Root;
struct DrawRecord;
struct RGBA;
struct Rect;

// The one interface everything the player draws goes through: bitmaps,
// frames, layers and render targets, transforms and styles, draws and masks,
// with the state the drawing front end shares with every renderer (the 3D
// matrix stack, the perspective, pixel snapping, the display scale). The
// renderer proper implements it.
class RenderHandler
{
public:
    RenderHandler() = default;
    virtual ~RenderHandler() = default;
    RenderHandler(const RenderHandler&) = delete;
    RenderHandler& operator=(const RenderHandler&) = delete;

    // The drawing front end: every draw of the player comes here. Unless it
    // is immediate (or asked for while a queued character draws itself) the
    // draw is culled against the current clip rectangle and queued with a
    // snapshot of the drawing state; consecutive draws with one state key
    // share a group. Flushing reorders the groups so that equal keys come
    // together where no overlapping group lies between, and replays them
    // through the style operations and drawMesh below.
    virtual void drawIndexed(const DrawRecord& request);
    // Replays one list and empties it.
    void flushBatchList(BatchList& list);
    // The main list, then the deferred list, then flush().
    void flushPendingBatches();
    // Flushes, then drawing goes into target (the screen for null).
    void switchRenderTarget(BitmapInfo* target);
    // Mask submission bracketed by flushes: the mask's drawn bounds narrow
    // the clip rectangle until removeMask.
    void beginMaskSubmission();
    void endMaskSubmission();
    void removeMask();
    // Each vertex's first two floats (x, y) become x', y', z' through the top
    // of the 3D stack, in place; vertices are stride bytes apart.
    void transformVertices3D(float* vertices, std::int32_t stride, std::int32_t count) const;
    // Moves (never stretches) the quad so that the nearer of its first and
    // fourth corners lies on a whole pixel along x, and along y when snapY.
    void snapQuadToPixels(float* quad[4], bool snapY) const;
    // The drawing state below as one block.
    DrawingState getDrawingState() const;
    void setDrawingState(const DrawingState& state);
    const BatchList& getMainBatchList() const { return m_mainList; }
    const BatchList& getDeferredBatchList() const { return m_deferredList; }
    const std::vector<Rect>& getClipStack() const { return m_clipStack; }
    // The clip stack and rectangle, kept across an off-screen pass that
    // clips to a rectangle of its own (setClipRect) and put back after it.
    struct ClipState
    {
        std::vector<Rect> stack;
        float rect[4] = {};
    };
    ClipState saveClipState() const;
    void restoreClipState(const ClipState& state);
    // The clip stack becomes this one rectangle and it the clip rectangle.
    void setClipRect(const Rect& rect);
    // Draws one replayed request (triangles, strip or line strip in pixels)
    // with the styles set before it; the base draws nothing.
    virtual void drawMesh(const DrawRecord&) {}
    // A bitmap made from params, or null when the renderer makes none (a
    // stand-in then takes its place).
    virtual BitmapInfo* createBitmapInfo(const BitmapInfo::Params&) { return nullptr; }
    // The record of a bitmap that shows an engine texture: its size and a
    // reference to the texture. A record of format NONE when the renderer
    // cannot show it (the base, or a null texture).
    virtual BitmapInfo::Params createBitmapParams(const boost::intrusive_ptr<zanith::video::ITexture>&)
    {
        return BitmapInfo::Params();
    }

    // The drawing state that shapes write before each draw; every draw record
    // is drawn with the state as it is when the record is queued.
    Matrix currentMatrix;
    CxForm currentCxForm;
    // Null draws with the current colour.
    BitmapInfo* currentBitmap = nullptr;
    // Vertex space to texel coordinates of the current bitmap.
    Matrix currentBitmapMatrix;
    RGBA currentColor;
    // Pixels.
    float currentLineWidth = 1.0f;
    // 1: the bitmap repeats; 0: its edge texels stretch.
    std::int32_t bitmapWrap = 0;
    std::int32_t currentBlendMode = 0;

    // Draws the pending batches now.
    virtual void flush() = 0;
    // Draws the front end's pending batches, then flushes.
    virtual void flushAll() { flushPendingBatches(); }
    // Drawing goes into target from now on, or to the screen when it is null;
    // the caller flushes the pending batches first.
    virtual void setRenderTarget(BitmapInfo* target) { renderTarget = target; }
    // Queues one draw with the current drawing state, seen only where the
    // mask bitmap covers it: the mask's bitmap, its box in its own
    // coordinates and its world matrix, then the box and world matrix of what
    // is drawn. The base draws nothing.
    virtual void drawMaskedMesh(const DrawRecord&, BitmapInfo*, const Rect&, const Rect&, const Matrix&,
        const Matrix&)
    {
    }
    // Puts the renderer's world, view and projection transforms back into the
    // engine's driver after a host render hook or a 3D model drew with the
    // engine; the base has none to restore.
    virtual void restoreMovieTransforms() {}
    // Drawing between these two calls defines a mask instead of being shown.
    virtual void beginSubmitMask() = 0;
    virtual void endSubmitMask() = 0;
    // Drawing is no longer masked.
    virtual void disableMask() = 0;

    // A container with filters or a layer blend mode draws its children into
    // an off-screen layer between these two calls; endLayer composites them
    // through the effect's filters over bounds (stage coordinates). The base
    // has no layer and draws straight through.
    virtual void beginLayer() {}
    virtual void endLayer(const Effect&, const Rect&) {}

    // Styles and draws that the front end replays; the base draws nothing.
    virtual void setBlendMode(std::int32_t) {}
    virtual void setMatrix(const Matrix&) {}
    virtual void setCxForm(const CxForm&) {}
    virtual void fillStyleColor(std::int32_t, const RGBA&) {}
    virtual void fillStyleBitmap(std::int32_t, BitmapInfo*, const Matrix&, std::int32_t) {}
    virtual void lineStyleColor(const RGBA&) {}
    virtual void lineStyleWidth(float) {}
    virtual void drawGlyphBatch(GlyphBatch*, Character*) {}
    // The matrix, the bitmap, its coordinates and texture coordinates, and
    // the colour it is multiplied by.
    virtual void drawBitmap(const Matrix&, BitmapInfo*, const Rect&, const Rect&, const RGBA&) {}
    // The luma, blue- and red-difference planes of a video frame.
    virtual void drawVideoFrame(const Matrix&, BitmapInfo*, BitmapInfo*, BitmapInfo*, const Rect&, const Rect&,
        const RGBA&)
    {
    }
    // Grows the vertex and index buffers for a primitive kind.
    virtual void setBatchCapacity(std::int32_t, std::int32_t) {}
    // Whether a movie-pixel rectangle can be seen; the base sees everything.
    virtual bool isVisible(const Rect&) { return true; }
    // 0 normal drawing, 1 untextured, others untextured outlines.
    virtual void setDebugDrawMode(std::int32_t) {}
    // Draws what is batched and drops every texture binding.
    virtual void resetTextureBindings() {}
    // Called once by vantle::init with the address of s_render_handler.
    virtual void reservedInit(std::int32_t, RenderHandler**) {}
    // Called by the filter cache around drawing a character into it; the
    // second fills width x height x 4 bytes with the frame's pixels of the
    // rectangle, bottom row first (the base leaves the buffer as it is).
    virtual void reservedHook1() {}
    virtual void reservedHook2(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint8_t*) {}
    virtual void reservedHook3() {}
    virtual void reservedHook4() {}
    // Handed the argument of a viewport refresh.
    virtual void reservedHook5(std::int32_t) {}

    // The 3D transforms of the containers being drawn, innermost on top,
    // each with the display object that pushed it. A renderer that overrides
    // these calls the base to keep the stack; a pop of the empty stack does
    // nothing.
    virtual void pushMatrix3D(const Matrix4& matrix, Character* owner);
    virtual void popMatrix3D();
    const array<Transform3D>& get3DStack() const { return m_3DStack; }

    // Quarter turns of the display: 0 or 2 keep the axes, 1 or 3 swap them.
    virtual std::int32_t getDisplayOrientation() { return 0; }
    // The perspective of 3D display objects from the field of view in
    // degrees and the stage size in pixels: focal length, cosine of half the
    // field of view, the stage and clip rectangle; the 3D stack is emptied.
    virtual void setPerspective(float fieldOfView, std::int32_t width, std::int32_t height);
    // Drawing is clipped to this one movie-space rectangle: the clip stack
    // becomes this rectangle alone.
    virtual void resetClipRects(const Rect& rect);
    virtual void setPlayerContext(PlayerContext*) {}
    virtual void setCurrentRoot(Root* root) { currentRoot = root; }
    // Clears to the background colour and draws the movie rectangle
    // (x0, x1, y0, y1) into the screen viewport.
    virtual void beginDisplay(const RGBA&, int, int, int, int, float, float, float, float) {}
    virtual void endDisplay() {}

    // Non-zero: bitmap and glyph quads snap to whole pixels.
    std::uint8_t pixelSnap = 1;
    float focalLength = 1000.0f;
    // Degrees.
    float fieldOfView = 90.0f;
    // Also the near plane of the perspective projection.
    float cosHalfFieldOfView = 1.0f;
    // While 0 and the 3D stack is not empty, draws go through its top.
    std::uint8_t suspended3D = 1;
    std::int32_t stageWidth = 0;
    std::int32_t stageHeight = 0;
    // x-min, x-max, y-min, y-max. Until a host sets one, nothing is culled:
    // a handler that is only given its frame (beginDisplay) draws all of it.
    float clipRect[4] = {-3.4028235e38f, 3.4028235e38f, -3.4028235e38f, 3.4028235e38f};
    Root* currentRoot = nullptr;

    // Non-null while drawing goes into a bitmap instead of the screen.
    void* renderTarget = nullptr;
    // Set while a bitmap cache is being rendered.
    unsigned char renderToCache = 0;
    // The current entry of the player's display stack.
    void* displayStackEntry = nullptr;
    // Screen pixels per movie unit, and its inverse (curve detail, snapping).
    float xScale = 1.0f;
    float yScale = 1.0f;
    float inverseScale = 1.0f;
    // The mask of the container whose children are being drawn, or null.
    Character* currentMask = nullptr;
    // The host's word for the frame being drawn (RenderFX::display); the
    // handler's own operations do not read it.
    std::int32_t displayContext = 0;
    // Set while a queued character draws itself: its draws go straight
    // through.
    std::uint8_t replaying = 0;

private:
    std::uint64_t stateKey(const DrawRecord& request) const;
    Rect screenBounds(const DrawRecord& request) const;
    void append(BatchList& list, const DrawRecord& request, std::uint64_t key, const Rect& bounds);
    void replay(BatchList& list, const BatchRecord& record);

    array<Transform3D> m_3DStack;
    BatchList m_mainList;
    BatchList m_deferredList;
    // The one-record list of an immediate draw; a nested one (drawn while
    // it replays) takes a list of its own.
    BatchList m_immediateList;
    std::int32_t m_immediateDepth = 0;
    std::vector<Rect> m_clipStack;
    bool m_loggedUnbalancedMask = false;
};

// 1 from the start and never changed: 3D transforms of vertices apply while
// it is set.
extern std::uint8_t enable_Stencil_On_Flash;

// The installed renderer, or null: every draw is then skipped.
extern RenderHandler* s_render_handler;

// Draws what the installed renderer has queued, front end first (nothing
// without one).
void flushRendering();

} // namespace vantle

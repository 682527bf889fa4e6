#pragma once

#include "vantle/core/array.h"
#include "vantle/render/BitmapInfo.h"
#include "vantle/display/Transform3D.h"
#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/RGBA.h"

#include <cstdint>

namespace vantle {

class Character;
class Effect;
class PlayerContext;
class Root;
struct DrawRecord;
struct RGBA;
struct Rect;

// What the display tree asks of the installed renderer: mask submissions, the
// flush of pending batches, and the state that tells whether drawing goes
// into a bitmap. The renderer proper implements it.
class RenderHandler
{
public:
    virtual ~RenderHandler() = default;

    // Queues one draw with the current drawing state below; the base draws
    // nothing.
    virtual void drawIndexed(const struct DrawRecord&) {}
    // A bitmap made from params, or null when the renderer makes none (a
    // stand-in then takes its place).
    virtual BitmapInfo* createBitmapInfo(const BitmapInfo::Params&) { return nullptr; }
    // Fills params for a bitmap that shows an engine texture (its size and
    // the texture, which the bitmap made from them takes its own reference
    // of); false when the renderer cannot show it.
    virtual bool createBitmapParams(void*, BitmapInfo::Params*) { return false; }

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

    // Draws the pending batches now.
    virtual void flush() = 0;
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

    // A container with filters draws its children into the filter target
    // between these two calls; applyEffects composites them through the
    // effect's filters over bounds (stage coordinates). The base has no
    // filter target and draws straight through.
    virtual void beginEffects() {}
    virtual void applyEffects(const Effect&, const Rect&) {}
    // The 3D transforms of the containers being drawn, innermost on top.
    // A renderer that overrides these calls the base to keep the stack.
    virtual void push3DMatrix(const Matrix4& matrix, Character* owner);
    virtual void pop3DMatrix();
    const array<Transform3D>& get3DStack() const { return m_3DStack; }

    // The frame bracket of a root's drawing. The base does nothing: a
    // renderer overrides what it needs.
    // 0 or 2 upright, 1 or 3 turned a quarter.
    virtual int getOrientation() { return 0; }
    // The perspective of 3D display objects: the field of view in degrees and
    // the movie frame's size in whole pixels.
    virtual void setPerspective(float, int, int) {}
    // Drawing is clipped to this one movie-space rectangle.
    virtual void resetClipRects(const Rect&) {}
    virtual void setPlayerContext(PlayerContext*) {}
    virtual void setCurrentRoot(Root*) {}
    // Clears to the background colour and draws the movie rectangle
    // (x0, x1, y0, y1) into the screen viewport.
    virtual void beginDisplay(const RGBA&, int, int, int, int, float, float, float, float) {}
    virtual void endDisplay() {}

    // Non-null while drawing goes into a bitmap instead of the screen.
    void* renderTarget = nullptr;
    // Set while a bitmap cache is being rendered.
    unsigned char renderToCache = 0;
    // The current entry of the player's display stack.
    void* displayStackEntry = nullptr;
    // Screen pixels per movie unit, and its inverse (curve detail).
    float xScale = 1.0f;
    float yScale = 1.0f;
    float inverseScale = 1.0f;
    // The mask of the container whose children are being drawn, or null.
    Character* currentMask = nullptr;

private:
    array<Transform3D> m_3DStack;
};

// The installed renderer, or null: every draw is then skipped.
extern RenderHandler* s_render_handler;

// Draws what the installed renderer has queued (nothing without one).
void flushRendering();

} // namespace vantle

#pragma once

#include "vantle/display/BitmapInfo.h"
#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/RGBA.h"

#include <cstdint>

namespace vantle {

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
    // Drawing between these two calls defines a mask instead of being shown.
    virtual void beginSubmitMask() = 0;
    virtual void endSubmitMask() = 0;
    // Drawing is no longer masked.
    virtual void disableMask() = 0;

    // Non-null while drawing goes into a bitmap instead of the screen.
    void* renderTarget = nullptr;
    // Set while a bitmap cache is being rendered.
    unsigned char renderToCache = 0;
    // The current entry of the player's display stack.
    void* displayStackEntry = nullptr;
};

// The installed renderer, or null: every draw is then skipped.
extern RenderHandler* s_render_handler;

} // namespace vantle

#pragma once

namespace vantle {

// What the display tree asks of the installed renderer: mask submissions, the
// flush of pending batches, and the state that tells whether drawing goes
// into a bitmap. The renderer proper implements it.
class RenderHandler
{
public:
    virtual ~RenderHandler() = default;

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

#pragma once

#include <cstdint>

// Whether the game's next frame must be drawn, or may be left as the last
// one drawn. A page of movies alone, or movies over a picture kept from an
// earlier frame (a paused level), that nothing changed (no movie, no input,
// no window exposure, the same screen) needs no new picture: the loop then
// still steps the game at its pace (the movies' timers, input, the network)
// and holds the undrawn frame back as long as a drawn one, but the
// rasteriser draws nothing and nothing is presented, so the last frame
// stays on the screen and in the surface that read-backs read.
class FrameRedraw
{
public:
    // What the frame would show and what changed since the last one drawn.
    struct Frame
    {
        // Below the menus' movies the frame shows what the last one drawn
        // showed: nothing (no 3D scene, no post effects, no state's drawing
        // of its own) or a picture the state keeps (a paused level's).
        bool stillBelowMovies = false;
        // The movies drawn over the frame (the state's menus-over flag).
        bool menusShown = true;
        // The movies drew otherwise since their last drawing
        // (MenuManager::HasChangedSinceDrawn).
        bool moviesChanged = true;
        // The debug overlay or the text-input box, drawn every frame.
        bool overlayShown = false;
        // A cleared screen was asked for (g_mustClearScreen).
        bool clearAsked = false;
        // Input, or the window shown, uncovered or resized, since the last
        // frame (ImplAppBase::TakeRedrawRequest).
        bool platformAsked = false;
        // The platform can hold an undrawn frame back
        // (ImplAppBase::CanPaceUndrawnFrames); without, every frame is drawn.
        bool canPace = false;
        // The platform shows this frame (ImplAppBase::ShowsNextFrame). One
        // it does not show is left undrawn whatever changed; what asked for
        // a picture then is drawn in the next one it shows.
        bool platformShows = true;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };

    // True when the frame must be drawn; a drawn frame is remembered as the
    // one on the screen.
    bool MustDraw(const Frame& frame);
    // Forgets the frame on the screen: the next frame is drawn.
    void Forget() { m_drawn = false; }

private:
    bool m_drawn = false;
    // Input or the window asked for a picture in a frame not shown.
    bool m_askedUnshown = false;
    bool m_menusShown = false;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};

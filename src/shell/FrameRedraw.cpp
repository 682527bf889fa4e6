/*
 * Compares each frame with the size and menu flag of the last one drawn, which only a drawn frame
 * updates.
 */
#include "shell/FrameRedraw.h"

bool FrameRedraw::MustDraw(const Frame& frame)
{
    const bool asked = frame.platformAsked || m_askedUnshown;
    // Stays set over several unshown frames, until a shown one takes it.
    m_askedUnshown = asked && !frame.platformShows;
    if (!frame.platformShows)
        return false;
    const bool same = m_drawn && frame.width == m_width && frame.height == m_height &&
                      frame.menusShown == m_menusShown;
    const bool idle = same && frame.canPace && frame.stillBelowMovies && !frame.moviesChanged && !frame.overlayShown &&
                      !frame.clearAsked && !asked;
    if (idle)
        return false;
    m_drawn = true;
    m_width = frame.width;
    m_height = frame.height;
    m_menusShown = frame.menusShown;
    return true;
}

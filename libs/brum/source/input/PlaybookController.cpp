/*
 * Hooks up one button, four cursors and one touch pad to the base class's lists.
 */
#include "brum/input/PlaybookController.h"

namespace brum {

PlaybookController::PlaybookController()
{
    mButtons.Set(&mButton, 1);
    mCursors.Set(mCursorStates, 4);
    mTouchPads.Set(&mTouchPad, 1);
}

} // namespace brum

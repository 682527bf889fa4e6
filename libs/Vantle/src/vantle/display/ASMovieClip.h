#pragma once

#include "vantle/core/SmartPtr.h"

namespace vantle {

class ASObject;
class MovieDefImpl;
class Player;
class SpriteInstance;
struct FunctionCall;

// The natives of the script class MovieClip: they turn script calls into the
// sprite's frame moves, play state and frame scripts, and into the root's
// drag. A receiver that is not a sprite makes each do nothing; no result is
// set.
class ASMovieClip
{
public:
    // What the frame move of a goto did.
    enum class Goto { IGNORED, STAYED, MOVED };
    // The goto of both script versions: argument 0, a string or a number
    // other than NaN, names a frame (a 1-based number or a label); anything
    // else is ignored without a message, and no argument logs missing.
    static Goto gotoFrameArgument(SpriteInstance* sprite, const FunctionCall& fn, const char* missing);

    // The instance creator of Sprite and MovieClip: a clip of one empty
    // frame, without children.
    static ASObject* newOp(Player* player);
    // A fresh movie of one empty frame for the player, the timeline of the
    // clips above and of the stage.
    static SmartPtr<MovieDefImpl> makeEmptyMovie(Player* player);
    // Their constructor: runs the first frame's tags of a clip.
    static void init(const FunctionCall& fn);
    // Frame, function pairs.
    static void addFrameScript(const FunctionCall& fn);
    // Lock centre, then left, top, right and bottom, all optional.
    static void startDrag(const FunctionCall& fn);
    // Only for the clip being dragged.
    static void stopDrag(const FunctionCall& fn);
    static void play(const FunctionCall& fn);
    static void stop(const FunctionCall& fn);
    // A frame number counted from 1 or a label; plays only when it moved.
    static void gotoAndPlay(const FunctionCall& fn);
    // Stops whether it moved or not.
    static void gotoAndStop(const FunctionCall& fn);
    // One frame on or back, then stopped.
    static void nextFrame(const FunctionCall& fn);
    static void prevFrame(const FunctionCall& fn);
};

} // namespace vantle

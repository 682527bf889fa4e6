#pragma once

#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>

namespace vantle {

class SpriteInstance;
struct Matrix;

// The object when it is a sprite, else null (null too for null).
SpriteInstance* castToSprite(ASObject* object);

// The version-2 "MovieClip": host functions over sprite instances. Each acts
// on the clip of the call (getSprite) and does nothing without one. Depths
// seen by scripts are the stored ones less 16384; a depth a script gives is
// stored in the low 16 bits of its sum with 16384, unchecked.
class ASSprite
{
public:
    // The clip methods in the order the built-in member table of sprites
    // registers them.
    static const BuiltinFunction kMethods[33];

    // The call's this-object when it is a sprite, else the environment's
    // target when that is a sprite, else null.
    static SpriteInstance* getSprite(const FunctionCall& fn);
    // The point object's "x" and "y" (0 when missing) through the matrix in
    // single precision, written back (created when missing).
    static void transformPoint(ASObject* point, const Matrix& matrix);

    // new MovieClip(): an empty clip under the root's top clip, placed in no
    // display list.
    static void ctor(const FunctionCall& fn);

    // Instances and depths.
    // createEmptyMovieClip(name, depth): exactly two arguments.
    static void createEmptyMovieClip(const FunctionCall& fn);
    // createTextField(name, depth, x, y, width, height): exactly six
    // arguments, else null.
    static void createTextField(const FunctionCall& fn);
    // attachMovie(idName, newName, depth[, initObject]): null when no
    // exported sprite has that identifier.
    static void attachMovie(const FunctionCall& fn);
    // duplicateMovieClip(name, depth[, initObject]): a copy beside this clip;
    // the init object only with exactly three arguments.
    static void duplicateMovieClip(const FunctionCall& fn);
    static void removeMovieClip(const FunctionCall& fn);
    // swapDepths(clip or depth): exchanges depths with a sibling, or moves
    // to a free depth.
    static void swapDepths(const FunctionCall& fn);
    static void getDepth(const FunctionCall& fn);
    // The lowest free script depth above every child's (0 at least).
    static void getNextHighestDepth(const FunctionCall& fn);
    // The child at that script depth (truncated), else null.
    static void getInstanceAtDepth(const FunctionCall& fn);

    // Timeline, load progress and frame rate.
    static void play(const FunctionCall& fn);
    static void stop(const FunctionCall& fn);
    // A 1-based frame number (number or text) or a label; the play state
    // changes only when the clip went there.
    static void gotoAndPlay(const FunctionCall& fn);
    static void gotoAndStop(const FunctionCall& fn);
    // One frame on or back, then stopped.
    static void nextFrame(const FunctionCall& fn);
    static void prevFrame(const FunctionCall& fn);
    // Byte counts of a whole movie's file; 0 for any other clip.
    static void getBytesLoaded(const FunctionCall& fn);
    static void getBytesTotal(const FunctionCall& fn);
    // setFPS(rate): the whole movie's rate, kept only within 1 .. 120.
    static void setFPS(const FunctionCall& fn);

    // Geometry, hit tests, dragging and loading.
    // getBounds([target]): the clip's box in the target's coordinates (the
    // clip's own without a display-object target).
    static void getBounds(const FunctionCall& fn);
    static void localToGlobal(const FunctionCall& fn);
    static void globalToLocal(const FunctionCall& fn);
    // hitTest(target) tests the two boxes on the stage; hitTest(x, y[,
    // shapeFlag]) a stage point.
    static void hitTest(const FunctionCall& fn);
    // startDrag([lockCenter[, left, top, right, bottom]]).
    static void startDrag(const FunctionCall& fn);
    // Ends the drag only when this clip is the one dragged.
    static void stopDrag(const FunctionCall& fn);
    // loadMovie(url) and unloadMovie() act on the this-object; a URL that
    // is not a string unloads.
    static void loadMovie(const FunctionCall& fn);
    static void unloadMovie(const FunctionCall& fn);

    // Drawing into the clip's canvas (made first by all but clear).
    // lineStyle([thickness[, rgb[, alpha percent]]]): no line without
    // arguments.
    static void lineStyle(const FunctionCall& fn);
    // beginFill([rgb[, alpha percent]]): opaque black without arguments.
    static void beginFill(const FunctionCall& fn);
    static void endFill(const FunctionCall& fn);
    static void moveTo(const FunctionCall& fn);
    static void lineTo(const FunctionCall& fn);
    // curveTo(controlX, controlY, anchorX, anchorY).
    static void curveTo(const FunctionCall& fn);
    // Takes the canvas out of the clip; the next drawing starts a fresh one.
    static void clear(const FunctionCall& fn);
};

} // namespace vantle

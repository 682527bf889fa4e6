/*
 * Declares the natives behind a movie clip's script methods: playback, depths and children,
 * coordinates, dragging, loading and drawing. They are static and share one signature, so a single
 * kind of plain function pointer can hold any of them and no ASSprite object is needed to call
 * one. What a call is about can reach them only through the FunctionCall argument. The class keeps
 * no state between calls.
 */
#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

// Host functions of movie clips, known by identity; they do nothing yet.
class ASSprite
{
public:
    // An ordinary static function, not a C++ constructor: calling it creates no ASSprite.
    static void ctor(const FunctionCall& fn);
    static void play(const FunctionCall& fn);
    static void stop(const FunctionCall& fn);
    static void gotoAndStop(const FunctionCall& fn);
    static void gotoAndPlay(const FunctionCall& fn);
    static void nextFrame(const FunctionCall& fn);
    static void prevFrame(const FunctionCall& fn);
    static void getBytesLoaded(const FunctionCall& fn);
    static void getBytesTotal(const FunctionCall& fn);
    static void swapDepths(const FunctionCall& fn);
    static void duplicateMovieClip(const FunctionCall& fn);
    static void getDepth(const FunctionCall& fn);
    static void createEmptyMovieClip(const FunctionCall& fn);
    static void removeMovieClip(const FunctionCall& fn);
    static void hitTest(const FunctionCall& fn);
    static void getBounds(const FunctionCall& fn);
    static void localToGlobal(const FunctionCall& fn);
    static void globalToLocal(const FunctionCall& fn);
    static void startDrag(const FunctionCall& fn);
    static void stopDrag(const FunctionCall& fn);
    static void loadMovie(const FunctionCall& fn);
    static void unloadMovie(const FunctionCall& fn);
    static void getNextHighestDepth(const FunctionCall& fn);
    static void getInstanceAtDepth(const FunctionCall& fn);
    static void createTextField(const FunctionCall& fn);
    static void attachMovie(const FunctionCall& fn);
    static void beginFill(const FunctionCall& fn);
    static void endFill(const FunctionCall& fn);
    static void lineTo(const FunctionCall& fn);
    static void moveTo(const FunctionCall& fn);
    static void curveTo(const FunctionCall& fn);
    static void clear(const FunctionCall& fn);
    static void lineStyle(const FunctionCall& fn);
    static void setFPS(const FunctionCall& fn);
};

} // namespace vantle

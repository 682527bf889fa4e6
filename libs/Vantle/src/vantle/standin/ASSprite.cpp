/*
 * Defines the movie clip natives as separate empty functions, so each has an address of its own by
 * which it can be told from the others. No body reads its call or touches a clip, so a script call
 * that lands here changes nothing and hands back no result. The bodies do not depend on one
 * another, so one can be filled in without changing the rest.
 */
#include "vantle/standin/ASSprite.h"

namespace vantle {

void ASSprite::ctor(const FunctionCall&)
{
}

void ASSprite::play(const FunctionCall&)
{
}

void ASSprite::stop(const FunctionCall&)
{
}

void ASSprite::gotoAndStop(const FunctionCall&)
{
}

void ASSprite::gotoAndPlay(const FunctionCall&)
{
}

void ASSprite::nextFrame(const FunctionCall&)
{
}

void ASSprite::prevFrame(const FunctionCall&)
{
}

void ASSprite::getBytesLoaded(const FunctionCall&)
{
}

// Hands back no count, so a script cannot work out loading progress from this and getBytesLoaded.
void ASSprite::getBytesTotal(const FunctionCall&)
{
}

void ASSprite::swapDepths(const FunctionCall&)
{
}

void ASSprite::duplicateMovieClip(const FunctionCall&)
{
}

void ASSprite::getDepth(const FunctionCall&)
{
}

void ASSprite::createEmptyMovieClip(const FunctionCall&)
{
}

void ASSprite::removeMovieClip(const FunctionCall&)
{
}

void ASSprite::hitTest(const FunctionCall&)
{
}

void ASSprite::getBounds(const FunctionCall&)
{
}

void ASSprite::localToGlobal(const FunctionCall&)
{
}

void ASSprite::globalToLocal(const FunctionCall&)
{
}

void ASSprite::startDrag(const FunctionCall&)
{
}

void ASSprite::stopDrag(const FunctionCall&)
{
}

void ASSprite::loadMovie(const FunctionCall&)
{
}

void ASSprite::unloadMovie(const FunctionCall&)
{
}

void ASSprite::getNextHighestDepth(const FunctionCall&)
{
}

void ASSprite::getInstanceAtDepth(const FunctionCall&)
{
}

void ASSprite::createTextField(const FunctionCall&)
{
}

void ASSprite::attachMovie(const FunctionCall&)
{
}

void ASSprite::beginFill(const FunctionCall&)
{
}

void ASSprite::endFill(const FunctionCall&)
{
}

void ASSprite::lineTo(const FunctionCall&)
{
}

void ASSprite::moveTo(const FunctionCall&)
{
}

void ASSprite::curveTo(const FunctionCall&)
{
}

void ASSprite::clear(const FunctionCall&)
{
}

void ASSprite::lineStyle(const FunctionCall&)
{
}

void ASSprite::setFPS(const FunctionCall&)
{
}

} // namespace vantle

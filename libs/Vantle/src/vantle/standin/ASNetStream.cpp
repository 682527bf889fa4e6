/*
 * An event dispatcher of the net-stream kind whose advance does nothing.
 */
#include "vantle/standin/ASNetStream.h"

#include "vantle/script/ClassId.h"

namespace vantle {

ASNetStream::ASNetStream(Player* player)
    : ASEventDispatcher(player)
{
}

ASNetStream::~ASNetStream() = default;

bool ASNetStream::is(int classId) const
{
    return classId == CLASS_NET_STREAM || ASEventDispatcher::is(classId);
}

void ASNetStream::advance(float)
{
}

// Null on every call, so callers must handle a stream without a picture.
VideoHandler* ASNetStream::getVideoHandler()
{
    return nullptr;
}

void ASNetStream::ctor(const FunctionCall&)
{
}

} // namespace vantle

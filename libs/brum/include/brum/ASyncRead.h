#pragma once

#include "brum/Stream.h"

namespace brum {

// Asynchronous reads are queued by FileStreamImpl::ReadASync and served in
// order by one read thread, which starts with the first request.

// Removes the first queued request with this callback and user data; its
// callback never runs. A request that the read thread is already serving is
// not removed. True when one was removed.
bool CancelASyncRead(Stream::ASyncCallback callback, void* userData);

// Called once per frame; callbacks run on the read thread, so there is nothing
// to dispatch here.
void UpdateASyncReads();

} // namespace brum

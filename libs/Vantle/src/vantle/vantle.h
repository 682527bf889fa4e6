#pragma once

// The movie player's global start and stop.
namespace vantle {

class HostInterface;

// Starts the player: the allocator's pools first, then the host interface
// (not owned; it must outlive vantle::shutdown).
void init(HostInterface* host);
// Stops the player; the allocator's pools go last, after every player object
// is gone. The host interface is forgotten afterwards.
void shutdown();
// The host interface given to vantle::init, or null outside init and shutdown.
HostInterface* getHostInterface();

} // namespace vantle

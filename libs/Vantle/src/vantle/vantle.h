#pragma once

// The movie player's global start and stop.
namespace vantle {

class HostInterface;

// Starts the player: the allocator's pools first, then the host interface
// (not owned; it must outlive vantle::shutdown), then the program-wide script
// tables (standard members and built-in members).
void init(HostInterface* host);
// Stops the player: the script tables and the program-wide permanent strings
// go first, the allocator's pools last, after every player object is gone. The host interface is forgotten afterwards.
void shutdown();
// The allocator's pools and the host interface alone, without the script
// tables: what vantle::init and vantle::shutdown start and stop around them,
// for code that uses only the player's base.
void initBase(HostInterface* host);
void shutdownBase();
// The host interface given to vantle::init, or null outside init and shutdown.
HostInterface* getHostInterface();

} // namespace vantle

#pragma once

#include <cstdint>

// The movie player's global start and stop, and what the players of the
// program share.
namespace vantle {

class HostInterface;
class PlayerContext;
class RenderHandler;
struct PlayerInitParams;

// Starts the player once (a second call, while the default context exists,
// changes nothing): the host interface of params (not owned; it must outlive
// vantle::shutdown; the base HostInterface when params or their host are
// null), the allocator's pools, the render handler (made by the installed
// maker, none without one), the program-wide script tables and the default
// player context made from params.
void init(const PlayerInitParams* params);
// Undoes init: the default context, then the render handler init made, then
// the program-wide script tables and permanent strings, the allocator's
// pools last, after every player object is gone. The host interface is
// forgotten afterwards.
void shutdown();
// The allocator's pools and the host interface alone, without the script
// tables: what vantle::init and vantle::shutdown start and stop around them,
// for code that uses only the player's base.
void initBase(HostInterface* host);
void shutdownBase();
// The host interface given to vantle::init, or null outside init and shutdown.
HostInterface* getHostInterface();

// What vantle::init makes the render handler with; null (the default) makes
// none, and drawing is skipped. The handler is destroyed by shutdown.
using RenderHandlerMaker = RenderHandler* (*)(const PlayerInitParams& params);
void setRenderHandlerMaker(RenderHandlerMaker maker);

// The context init made; null before init and after shutdown.
PlayerContext* getDefaultPlayerContext();
// A new context from params with a reference count of 0: the caller takes
// the first reference.
PlayerContext* createPlayerContext(const PlayerInitParams* params);
// Resets both glyph texture caches of context (null: the default context),
// where they exist.
void clearGlyphCaches(PlayerContext* context);
// Gives every text of the context's players the empty text, then empties
// both glyph providers' tables and resets their caches (null: the default
// context).
void clearTextsAndGlyphs(PlayerContext* context);

// Hands the mode to the render handler: 0 normal, 1 untextured, others
// untextured outlines.
void setDebugDrawMode(std::int32_t mode);

// Four counters nothing in the player writes: they read as zeros.
struct ProfilingData
{
    std::uint32_t counters[4] = {};
};
extern ProfilingData s_profilingData;
void getProfilingData(ProfilingData* out);
void resetProfilingData();

// The version the player reports to movies.
const char* getVersionString();

} // namespace vantle

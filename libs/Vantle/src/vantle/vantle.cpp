/*
 * Starts and stops the player's global state and offers calls that act on it. init brings up the
 * heaps and the host, then the render handler, the script tables and at last the default context;
 * shutdown begins with the context and ends with the heaps, which must outlast what was allocated
 * from them. The default context doubles as the mark that init has run, and the clear functions
 * fall back to it when given null.
 */
#include "vantle/vantle.h"

#include "vantle/HostInterface.h"
#include "vantle/core/unit_heap/heap.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/render/TextureCache.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/EventId.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/script/inst_info_avm2.h"
#include "vantle/text/BitmapGlyphProvider.h"
#include "vantle/text/FreeTypeGlyphProvider.h"

#include <atomic>

namespace vantle {

ProfilingData s_profilingData;

namespace {
// Read by every thread that logs.
std::atomic<HostInterface*> s_host{nullptr};
// What a host that gives no interface gets: never a null call.
HostInterface s_baseHost;
// Read only inside init, so a maker installed later has no effect until the next start.
RenderHandlerMaker s_renderHandlerMaker = nullptr;
// The handler init made (shutdown destroys only that one).
RenderHandler* s_madeRenderHandler = nullptr;
PlayerContext* s_defaultContext = nullptr;

// Can still answer null before init, so callers test the result.
PlayerContext* orDefault(PlayerContext* context)
{
    return context ? context : s_defaultContext;
}

void resetCache(TextureCache* cache)
{
    if (cache)
        cache->reset();
}

} // namespace

void initBase(HostInterface* host)
{
    initHeaps();
    s_host.store(host);
}

void shutdownBase()
{
    // The pools report their leaks through the host, so it stays until then.
    shutdownHeaps();
    s_host.store(nullptr);
}

void setRenderHandlerMaker(RenderHandlerMaker maker)
{
    s_renderHandlerMaker = maker;
}

void init(const PlayerInitParams* params)
{
    if (s_defaultContext)
        return;
    // Lives to the end of init because p may refer to it.
    const PlayerInitParams none;
    const PlayerInitParams& p = params ? *params : none;
    initBase(p.hostInterface ? p.hostInterface : &s_baseHost);
    if (s_renderHandlerMaker) {
        s_madeRenderHandler = s_renderHandlerMaker(p);
        if (s_madeRenderHandler) {
            s_render_handler = s_madeRenderHandler;
            s_render_handler->reservedInit(0, &s_render_handler);
        }
    }
    registerStandardMembers();
    registerBuiltinTables();
    s_defaultContext = createPlayerContext(&p);
    // A new context counts 0 references; this one belongs to the global pointer and is given back
    // by dropRef in shutdown.
    s_defaultContext->addRef();
}

void shutdown()
{
    if (s_defaultContext) {
        s_defaultContext->dropRef();
        s_defaultContext = nullptr;
    }
    if (s_madeRenderHandler) {
        delete s_madeRenderHandler;
        // A different handler put in the global since init is left in place.
        if (s_render_handler == s_madeRenderHandler)
            s_render_handler = nullptr;
        s_madeRenderHandler = nullptr;
    }
    clearStandardMembers();
    clearBuiltinTables();
    EventId::clearFunctionNames();
    clearAvm2Instructions();
    shutdownBase();
}

HostInterface* getHostInterface()
{
    return s_host.load();
}

PlayerContext* getDefaultPlayerContext()
{
    return s_defaultContext;
}

PlayerContext* createPlayerContext(const PlayerInitParams* params)
{
    return new PlayerContext(params);
}

void clearGlyphCaches(PlayerContext* context)
{
    if (PlayerContext* c = orDefault(context)) {
        resetCache(c->getAlphaGlyphCache());
        resetCache(c->getBitmapGlyphCache());
    }
}

void clearTextsAndGlyphs(PlayerContext* context)
{
    PlayerContext* c = orDefault(context);
    if (!c)
        return;
    for (Player* player : c->getPlayers())
        if (Root* root = player->getRoot())
            root->clearEditTexts();
    // Regions are keyed by the serial of the entity that made them, so the glyphs of dropped faces
    // could not be found again; hence the reset that follows.
    c->getFreeTypeProvider()->clearFaces();
    resetCache(c->getAlphaGlyphCache());
    c->getBitmapProvider()->clearFonts();
    resetCache(c->getBitmapGlyphCache());
}

// The mode is not kept here: without a handler the call has no effect, and a handler made later is
// not told of it.
void setDebugDrawMode(std::int32_t mode)
{
    if (s_render_handler)
        s_render_handler->setDebugDrawMode(mode);
}

void getProfilingData(ProfilingData* out)
{
    if (out)
        *out = s_profilingData;
}

void resetProfilingData()
{
    s_profilingData = ProfilingData();
}

const char* getVersionString()
{
    return "UNKNOWN";
}

} // namespace vantle

/*
 * Runs one movie against host time and a host viewport. Each advance first serves listeners and
 * queues, then spends accumulated time in steps of m_frameTime on the display root, and last gives
 * the collector its slice, all under the player mutex. Drawing starts by rendering queued bitmap
 * draws, then brackets the display root between opening and closing the renderer's frame. Viewport
 * changes end in updateViewport, which derives the adjusted rectangle and pixel scale and has the
 * display matrices rebuilt from them; the coordinate conversions read those results, so they are
 * only as current as the last rebuild.
 */
#include "vantle/player/Root.h"

#include "vantle/core/Mutex.h"
#include "vantle/core/String.h"
#include "vantle/core/random.h"
#include "vantle/display/Character.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/display/ASDisplayObjectContainer.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/geometry/Point.h"
#include "vantle/geometry/Rect.h"
#include "vantle/player/ImageRequestQueue.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Player.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/EventId.h"
#include "vantle/display/ASBitmapData.h"
#include "vantle/script/ASEvent.h"
#include "vantle/text/EditTextCharacter.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace vantle {

namespace {

constexpr float kDefaultFrameRate = 30.0f;

// NaN fails both comparisons and so is rejected along with rates out of range.
bool isAcceptedFrameRate(float fps)
{
    return fps >= 1.0f && fps <= 120.0f;
}

// int(v) truncating toward zero; 0 for a value no int holds.
int truncate(float v)
{
    // 2147483520 is the largest float below 2^31. The test is negated so that NaN, which fails
    // every comparison, also yields 0 instead of reaching a cast with undefined behaviour.
    if (!(v > -2147483520.0f && v < 2147483520.0f))
        return 0;
    return int(v);
}

// a / b, 0 when b is 0.
float ratio(float a, float b)
{
    return b != 0.0f ? a / b : 0.0f;
}

} // namespace

Root::Root(Player* player, MovieDefImpl* definition)
    : m_definition(definition)
    , m_imageRequests(new ImageRequestQueue(player))
    , m_player(player)
{
    // Needs m_definition, which the initializer list has already set: the perspective distance is
    // computed from the frame's right edge.
    setFieldOfView(55.0f);
    int width = definition ? truncate(definition->getWidthPixels()) : 1;
    int height = definition ? truncate(definition->getHeightPixels()) : 1;
    setDisplayViewport(0, 0, width, height, EXACT_FIT);
    // A file's rate may be 0 or beyond what a frame loop can run: the rule
    // of setFrameRate applies from the start.
    float rate = definition ? definition->getFrameRate() : kDefaultFrameRate;
    // Together with setFrameRate this keeps m_frameTime between 1/120 and 1 second, so advance can
    // subtract it and use it as a divisor without meeting zero. A definition rate of 0 gives 1/30
    // here.
    m_frameTime = 1.0f / (isAcceptedFrameRate(rate) ? rate : kDefaultFrameRate);
    if (player)
        player->setRoot(this);
}

Root::~Root()
{
    // Left to the language, members would go in reverse order of declaration: the player handle
    // before the image queue, and the definition last. These resets let the queue go first, while
    // the movie, its definition and the player handle are still in place.
    m_imageRequests.reset();
    m_rootMovie = nullptr;
    m_definition = nullptr;
    m_player = nullptr;
    m_localConnections.clear();
    m_pendingBitmapDraws.clear();
}

void Root::setRootMovie(Character* movie)
{
    m_rootMovie = movie;
}

// Callers must expect null: a version 3 player may have no stage yet, or one that is not a
// character, and the class test guards the cast.
Character* Root::getDisplayRoot() const
{
    Player* player = getPlayer();
    if (!player)
        return nullptr;
    if (player->isAS3()) {
        ASObject* stage = player->getStageObject();
        return stage && stage->is(CLASS_CHARACTER) ? static_cast<Character*>(stage) : nullptr;
    }
    return m_rootMovie.get();
}

int Root::getMovieVersion() const
{
    return m_definition ? m_definition->getVersion() : 0;
}

float Root::getFrameRate() const
{
    return m_definition ? m_definition->getFrameRate() : 1.0f / m_frameTime;
}

void Root::setFrameRate(float fps)
{
    if (!isAcceptedFrameRate(fps))
        return;
    // Time already accumulated is kept. With 0.05 s saved up at 10 fps no frame is due, but after
    // a change to 30 fps the next advance runs one.
    m_frameTime = 1.0f / fps;
    if (m_definition)
        m_definition->setFrameRate(fps);
}

// -------------------------------------------------------------- advance

void Root::advance(float dt, bool catchUp)
{
    Player* player = getPlayer();
    Character* displayRoot = getDisplayRoot();
    if (!player || !m_rootMovie || !displayRoot)
        return;
    // Declared before the three holds, so it is destroyed after them: if a hold turns out to be
    // the last reference, the object still dies under the mutex.
    std::lock_guard<Mutex> lock(getPlayerMutex());
    // Listeners and movie code run below may drop the references others have to the root, the
    // player or the display root; these holds keep all three valid until the end of the call.
    SmartPtr<Root> hold(this);
    SmartPtr<Player> holdPlayer(player);
    SmartPtr<Character> holdDisplayRoot(displayRoot);

    // These run on each step, even when no frame is due, and before the frames, so a frame already
    // sees what was delivered.
    m_advanceListeners.advance(dt);
    m_localConnections.deliver(player);
    m_imageRequests->deliver();

    // The accumulator starts at 1.0, which no accepted frame time exceeds, so the first advance
    // with a dt of 0 or more runs a frame at once.
    m_timeAccumulator += dt;
    m_collectCountdown -= dt;
    std::int64_t now = player->getClockMs();
    if (m_timeAccumulator >= m_frameTime) {
        // The value is discarded. One number is drawn per advance that runs frames, however many
        // frames that is.
        randomUInt();
        // Set before the entry script below runs, so the script finds the variables already on the
        // root movie.
        if (!m_started)
            setVariables(player->getStartupVariables());
        int frames = 0;
        // With catch-up each pass hands the display root one frame time; without it a single pass
        // hands over the whole dt. At 10 fps with 0.35 s accumulated, catch-up runs three frames
        // and leaves about 0.05 s.
        do {
            // Fetched again on each pass because a frame may replace the root movie; the local
            // reference keeps this one alive up to its load event.
            SmartPtr<Character> movie(m_rootMovie.get());
            if (!m_started && movie) {
                // First pass only. A version 3 sprite runs its entry script before its class
                // constructor; version 2 constructs the movie after the entry script instead.
                if (movie->is(CLASS_SPRITE_INSTANCE)) {
                    SpriteInstance* sprite = static_cast<SpriteInstance*>(movie.get());
                    sprite->runEntryScript();
                    if (player->isAS3())
                        sprite->runClassConstructor();
                }
                if (!player->isAS3())
                    movie->construct();
            }
            displayRoot->advance(catchUp ? m_frameTime : dt);
            if (!m_started) {
                // Set before the load event goes out, so a handler that ends up in display does
                // not trigger the first-frame steps again.
                m_started = true;
                if (movie) {
                    EventId load;
                    load.id = EventId::LOAD;
                    movie->onEvent(load);
                }
            }
            m_timeAccumulator -= m_frameTime;
            ++frames;
            // A long pause (a resumed program, a debugger) would otherwise
            // run every frame it missed in this one call.
        } while (catchUp && frames < kMaxCatchUpFrames && m_frameTime <= m_timeAccumulator);

        // Read again after the frames, so the time they took does not eat into the collector's
        // budget below.
        now = player->getClockMs();
        // All three conditions must hold. The countdown starts at 0, so the first cycle waits only
        // for enough new objects; with the default interval of 2000 ms the next one is at least 2
        // seconds of movie time later.
        if (m_collectCountdown <= 0.0f && m_collectIntervalMs > 0 && m_newObjectCount >= m_collectThreshold) {
            // The cycle is opened first, then its starting points are marked: listeners,
            // connections, the display root, the global object and, in version 3, the engine's own
            // roots.
            player->startCollect();
            m_advanceListeners.markAlive();
            m_localConnections.markAlive();
            ASObject::markReached(displayRoot);
            ASObject::markReached(player->getGlobal());
            if (player->isAS3())
                player->getAS3Engine().markRoots();
            m_newObjectCount = 0;
            m_collectCountdown = float(m_collectIntervalMs) * 0.001f;
        }
        // Drops whole frames that were not run and keeps the fraction. At 10 fps without catch-up,
        // 0.35 s runs one frame, leaves 0.25 s, and this reduces it to about 0.05 s.
        m_timeAccumulator = std::fmod(m_timeAccumulator, m_frameTime);
    }
    // The argument is a deadline on the player's clock, not a duration: at 5000 ms with a budget
    // of 10 it is 5010. The step runs even when no frame was due.
    player->collectStep(now + m_collectBudgetMs);
}

void Root::setCollectorSchedule(int budgetMs, int intervalMs, int threshold)
{
    // The running countdown is not touched, so a new interval takes effect when the next cycle
    // starts, while an interval of 0 or less stops automatic cycles at once.
    m_collectBudgetMs = budgetMs;
    m_collectIntervalMs = intervalMs;
    m_collectThreshold = threshold;
}

void Root::addPendingBitmapDraw(ASBitmapData* bitmap)
{
    if (!bitmap)
        return;
    // Each bitmap is queued once, however often it is drawn to between displays, and a repeat does
    // not notify the player again.
    for (std::int32_t i = 0; i < m_pendingBitmapDraws.size(); ++i) {
        if (m_pendingBitmapDraws[i].get() == bitmap)
            return;
    }
    m_pendingBitmapDraws.push_back(SmartPtr<ASBitmapData>(bitmap));
    if (Player* player = getPlayer())
        player->noteDisplayChanged();
}

// -------------------------------------------------------------- display

void Root::display()
{
    Character* movie = m_rootMovie.get();
    if (!movie || !getPlayer() || !movie->isVisible())
        return;
    // The frame run below may release the last outside reference to this root.
    SmartPtr<Root> hold(this);
    if (!m_started)
        advance(1.0f, false);
    beginDisplay();
    // Looked up only after the possible first advance, since that frame may have changed the stage
    // or the root movie.
    SmartPtr<Character> displayRoot(getDisplayRoot());
    if (displayRoot)
        displayRoot->display();
    endDisplay();
}

void Root::beginDisplay()
{
    // The table is emptied first: a bitmap's drawing may queue it again.
    array<SmartPtr<ASBitmapData>> pending;
    for (std::int32_t i = 0; i < m_pendingBitmapDraws.size(); ++i)
        pending.push_back(m_pendingBitmapDraws[i]);
    // The local copies still hold the bitmaps, so clearing frees none that has yet to render. All
    // this happens before the handler test, so the queue is emptied even without a renderer.
    m_pendingBitmapDraws.clear();
    for (std::int32_t i = 0; i < pending.size(); ++i)
        pending[i]->renderPendingDraws();
    pending.clear();

    float xMin = 0.0f, yMin = 0.0f;
    float xMax = m_ownWidth, yMax = m_ownHeight;
    if (m_definition) {
        const Rect& frame = m_definition->getFrameRect();
        xMin = frame.xMin;
        yMin = frame.yMin;
        xMax = frame.xMax;
        yMax = frame.yMax;
    }
    // The frame's corners are widened to the edges of the requested viewport, so that the clip
    // rectangle and the renderer's bounds also cover letterbox bars.
    Point topLeft{xMin, yMin};
    Point bottomRight{xMax, yMax};
    expandToViewport(&topLeft);
    expandToViewport(&bottomRight);

    RenderHandler* handler = s_render_handler;
    if (!handler)
        return;
    Player* player = getPlayer();
    handler->setPerspective(m_fieldOfView, truncate(xMax), truncate(yMax));
    handler->xScale = m_pixelScale;
    handler->yScale = m_pixelScale;
    // A pixel scale of 0 gives an inverse of 0 instead of a division by zero.
    handler->inverseScale = ratio(1.0f, m_pixelScale);
    Rect clip;
    clip.xMin = topLeft.x;
    clip.xMax = bottomRight.x;
    clip.yMin = topLeft.y;
    clip.yMax = bottomRight.y;
    handler->resetClipRects(clip);
    handler->setPlayerContext(player ? player->getContext() : nullptr);
    // Stays set while the characters draw; endDisplay clears it together with the player context.
    handler->setCurrentRoot(this);
    handler->beginDisplay(m_backgroundColor, m_viewport.x, m_viewport.y, m_viewport.width, m_viewport.height,
        topLeft.x, bottomRight.x, topLeft.y, bottomRight.y);
}

void Root::endDisplay()
{
    // Draws still queued must go out while the renderer's frame is open and its context and root
    // are set.
    flushRendering();
    if (RenderHandler* handler = s_render_handler) {
        handler->endDisplay();
        handler->setPlayerContext(nullptr);
        handler->setCurrentRoot(nullptr);
    }
}

// -------------------------------------------------------------- pointer, drag, background

void Root::setMouseState(int x, int y, int buttons)
{
    m_mouseX = x;
    m_mouseY = y;
    m_mouseButtons = buttons;
}

void Root::getMouseState(int* x, int* y, int* buttons) const
{
    if (x)
        *x = m_mouseX;
    if (y)
        *y = m_mouseY;
    if (buttons)
        *buttons = m_mouseButtons;
}

// A null character ends any running drag and starts none, since the walk up the ancestors then has
// nothing to visit.
void Root::startDrag(Character* character, bool lockCenter, bool constrain, const Rect& bounds)
{
    stopDrag();
    m_drag.character = character;
    m_drag.lockCenter = lockCenter;
    m_drag.hasBounds = constrain;
    m_drag.xMin = bounds.xMin;
    m_drag.yMin = bounds.yMin;
    m_drag.xMax = bounds.xMax;
    m_drag.yMax = bounds.yMax;
    // An offset worked out for an earlier drag must not be reused for this one.
    m_drag.offsetKnown = false;
    // getParent drops a dead parent and ends the walk there.
    for (Character* c = character; c; c = c->getParent())
        c->setNeedsAdvance(true);
}

void Root::stopDrag()
{
    m_drag.character = nullptr;
}

namespace {

// Walks depth first. An edit text ends its branch, a character that is no container has nothing
// below it, and empty slots in a display list are skipped.
void clearEditTextsBelow(Character* character)
{
    if (character->is(CLASS_EDIT_TEXT_CHARACTER)) {
        static_cast<EditTextCharacter*>(character)->setTextValue(String(""), false);
        return;
    }
    if (!character->is(CLASS_DISPLAY_OBJECT_CONTAINER))
        return;
    DisplayList& list = static_cast<ASDisplayObjectContainer*>(character)->getDisplayList();
    for (std::int32_t i = 0; i < list.size(); ++i)
        if (Character* child = list.getCharacter(i))
            clearEditTextsBelow(child);
}

} // namespace

void Root::clearEditTexts()
{
    if (Character* movie = getRootMovie())
        clearEditTextsBelow(movie);
}

float Root::getBackgroundAlpha() const
{
    return float(m_backgroundColor.a) * (1.0f / 255.0f);
}

// There is no escaping: a value runs to the next comma and may contain further equals signs, so
// "a=x=y,b=2" sets a to "x=y" and b to "2". A tail without an equals sign ends the parse, and
// "a,b=1" sets one member named "a,b".
void Root::setVariables(const String& text)
{
    Character* movie = m_rootMovie.get();
    if (!movie)
        return;
    const char* at = text.c_str();
    const char* end = at + text.length();
    while (at < end) {
        const char* equals = static_cast<const char*>(std::memchr(at, '=', std::size_t(end - at)));
        if (!equals)
            return;
        const char* valueStart = equals + 1;
        const char* comma = static_cast<const char*>(std::memchr(valueStart, ',', std::size_t(end - valueStart)));
        const char* valueEnd = comma ? comma : end;
        String name;
        name.resize(std::int32_t(equals - at));
        std::memcpy(name.buffer(), at, std::size_t(equals - at));
        String valueText;
        valueText.resize(std::int32_t(valueEnd - valueStart));
        std::memcpy(valueText.buffer(), valueStart, std::size_t(valueEnd - valueStart));
        ASValue value;
        value.setString(valueText);
        movie->setMember(name, value);
        if (!comma)
            return;
        at = comma + 1;
    }
}

// -------------------------------------------------------------- viewport

void Root::extents(float* e1, float* e2) const
{
    // Orientations 1 and 3 are quarter turns, where the frame's height lies along the viewport's
    // width; e1 always belongs to the viewport's width and e2 to its height.
    int orientation = s_render_handler ? s_render_handler->getDisplayOrientation() : 0;
    bool turned = orientation == 1 || orientation == 3;
    *e1 = turned ? frameHeight() : frameWidth();
    *e2 = turned ? frameWidth() : frameHeight();
}

// An extent that is zero, negative or NaN counts as 1, so callers may divide by the result. A
// small positive one such as 0.5 is kept.
float Root::frameWidth() const
{
    float width = m_definition ? m_definition->getFrameRect().xMax - m_definition->getFrameRect().xMin : m_ownWidth;
    return width > 0.0f ? width : 1.0f;
}

float Root::frameHeight() const
{
    float height = m_definition ? m_definition->getFrameRect().yMax - m_definition->getFrameRect().yMin : m_ownHeight;
    return height > 0.0f ? height : 1.0f;
}

void Root::setDisplayViewport(int x, int y, int width, int height, int scaleMode)
{
    Viewport requested{x, y, width, height};
    if (requested == m_viewport)
        return;
    // Stored before the scaling runs, because publishViewport reads m_viewport on the way.
    m_viewport = requested;
    setScaleMode(x, y, width, height, scaleMode);
    sendResize();
}

void Root::sendResize()
{
    Player* player = getPlayer();
    if (!player || !player->isAS3())
        return;
    // Holds the stage while its resize handlers run.
    SmartPtr<Character> stage(getDisplayRoot());
    if (!stage)
        return;
    if (ASEvent* event = player->getAS3Engine().getEvent(String("resize")))
        stage->dispatchEvent(event);
}

void Root::setScaleMode(int x, int y, int width, int height, int scaleMode)
{
    m_scaleMode = scaleMode;
    updateViewport(x, y, width, height);
}

void Root::setAlign(int flags)
{
    m_alignFlags = flags;
    updateViewport(m_adjustedViewport.x, m_adjustedViewport.y, m_adjustedViewport.width, m_adjustedViewport.height);
}

// Fits the requested rectangle to the frame by scale mode. r compares the vertical with the
// horizontal scale: below 1 the viewport is relatively too wide, above 1 too tall. EXACT_FIT falls
// to the default case and keeps the rectangle, stretching each axis on its own.
void Root::updateViewport(int x, int y, int w, int h)
{
    float e1, e2;
    extents(&e1, &e2);
    float sx = float(w) / e1;
    float sy = float(h) / e2;
    // An empty viewport has no aspect: it is kept as it is.
    float r = sx != 0.0f && sy != 0.0f ? sy / sx : 1.0f;
    switch (m_scaleMode) {
    case SHOW_ALL:
        if (r < 1.0f) {
            // d is negative here. A 400 x 300 frame in an 800 x 300 viewport has r = 0.5, so d =
            // 400 - 800 = -400 and w becomes 400. Centred, x moves right by 200; aligned right, by
            // 400; aligned left, not at all.
            int d = truncate(r * float(w) + 0.5f) - w;
            w += d;
            if (m_alignFlags & ALIGN_LEFT) {
            } else if (m_alignFlags & ALIGN_RIGHT) {
                x -= d;
            } else {
                x -= d / 2;
            }
        } else {
            // The tall case: the same frame in 400 x 600 has r = 2, so h shrinks to 300 and,
            // centred, y moves down by 150.
            int d = truncate(float(h) / r + 0.5f) - h;
            h += d;
            if (m_alignFlags & ALIGN_TOP) {
            } else if (m_alignFlags & ALIGN_BOTTOM) {
                y -= d;
            } else {
                y -= d / 2;
            }
        }
        break;
    case NO_BORDER:
        if (r < 1.0f) {
            // Grows the short side until the viewport is covered. For that frame in 800 x 300, d =
            // 300, h becomes 600 and y moves up by 150, cutting top and bottom equally. The
            // alignment bits are not consulted.
            int d = truncate(float(h) / r + 0.5f) - h;
            h += d;
            y -= d / 2;
        } else {
            int d = truncate(r * float(w) + 0.5f) - w;
            w += d;
            x -= d / 2;
        }
        break;
    case NO_SCALE:
        // Takes the frame's own size in whole pixels and leaves the requested corner alone.
        w = truncate(frameWidth());
        h = truncate(frameHeight());
        break;
    default:
        break;
    }
    Viewport adjusted{x, y, w, h};
    if (adjusted == m_adjustedViewport)
        return;
    m_adjustedViewport = adjusted;
    float scaleX = float(w) / e1;
    float scaleY = float(h) / e2;
    // When the axes differ the larger scale wins: 2 for a 400 x 300 frame stretched to 800 x 300.
    m_pixelScale = scaleX > scaleY ? scaleX : scaleY;
    // Must come before publishViewport, which converts through the new matrix.
    updateDisplayMatrix();
    publishViewport();
}

void Root::publishViewport()
{
    Player* player = getPlayer();
    if (!player || player->isAS3() || !player->getGlobal())
        return;
    Point topLeft{0.0f, 0.0f};
    Point bottomRight{float(m_viewport.x + m_viewport.width), float(m_viewport.y + m_viewport.height)};
    screenToMovie(&topLeft);
    screenToMovie(&bottomRight);
    // A new object is published on each change, so a script that kept the previous one still sees
    // the old numbers.
    SmartPtr<ASObject> viewport(new ASObject(player));
    auto put = [&viewport](const char* name, float v) {
        ASValue value;
        value.setNumber(double(v));
        viewport->setMember(String(name), value);
    };
    put("xMin", topLeft.x);
    put("yMin", topLeft.y);
    put("xMax", bottomRight.x);
    put("yMax", bottomRight.y);
    ASValue value;
    value.setObject(viewport.get());
    player->getGlobal()->setMember(String("Viewport"), value);
}

// Builds the screen-to-movie matrix and its inverse from the adjusted rectangle. For a frame 400
// wide shown 400 pixels wide at x = 200, the factor is 1 and the shift -200, so screen x 300
// becomes movie x 100. On a turned display the rectangle's y and height serve the movie's x axis.
// An empty span gives a factor of 0.
void Root::updateDisplayMatrix()
{
    const Viewport& a = m_adjustedViewport;
    float fw = frameWidth();
    float fh = frameHeight();
    int orientation = s_render_handler ? s_render_handler->getDisplayOrientation() : 0;
    bool turned = orientation == 1 || orientation == 3;
    float originX = float(turned ? a.y : a.x);
    float originY = float(turned ? a.x : a.y);
    float spanX = float(turned ? a.height : a.width);
    float spanY = float(turned ? a.width : a.height);
    Matrix scale;
    scale.setScaleRotation(ratio(fw, spanX), ratio(fh, spanY), 0.0f);
    Matrix translation;
    translation.m[0][2] = -originX;
    translation.m[1][2] = -originY;
    m_displayMatrix = Matrix::identity;
    m_displayMatrix.concatenate(scale);
    m_displayMatrix.concatenate(translation);
    m_inverseDisplayMatrix.setInverse(m_displayMatrix);
}

void Root::setMovieSize(int width, int height)
{
    if (m_definition) {
        // Edits a copy and keeps the left and top edges, so a frame starting at xMin 10 and given
        // width 100 ends up 90 wide.
        Rect frame = m_definition->getFrameRect();
        frame.xMax = float(width);
        frame.yMax = float(height);
        m_definition->setFrameRect(frame);
    } else {
        m_ownWidth = float(width);
        m_ownHeight = float(height);
    }
    updateDisplayMatrix();
}

void Root::screenToMovie(Point* point) const
{
    m_displayMatrix.transform(point);
}

void Root::movieToScreen(Point* point) const
{
    m_inverseDisplayMatrix.transform(point);
}

void Root::expandToViewport(Point* point) const
{
    const Viewport& v = m_viewport;
    const Viewport& a = m_adjustedViewport;
    float fw = frameWidth();
    float fh = frameHeight();
    int orientation = s_render_handler ? s_render_handler->getDisplayOrientation() : 0;
    bool turned = orientation == 1 || orientation == 3;
    float x = point->x;
    float y = point->y;
    if (!turned) {
        // Rescales from the adjusted to the requested rectangle, then shifts by the bar's size in
        // movie units. With a 400-wide frame shown at x = 200, 400 pixels wide, in an 800-wide
        // viewport, movie x 0 maps to -200 and 400 to 600: a bar of 200 on each side.
        point->x = ratio(x * float(v.width), float(a.width)) - ratio(fw * float(a.x - v.x), float(a.width));
        point->y = ratio(y * float(v.height), float(a.height)) - ratio(fh * float(a.y - v.y), float(a.height));
    } else {
        point->x = ratio(x * float(v.height), float(a.height)) - ratio(fw * float(a.y - v.y), float(a.height));
        point->y = ratio(y * float(v.width), float(a.width)) - ratio(fh * float(a.x - v.x), float(a.width));
    }
}

float Root::getAspectFactor(int width, int height) const
{
    float e1, e2;
    extents(&e1, &e2);
    // Matches r in updateViewport: a 400 x 300 frame in 800 x 300 gives 1 / 2 = 0.5. A width of 0
    // gives 0.
    return ratio(float(height) / e2, float(width) / e1);
}

int Root::getMovieWidth() const
{
    return m_definition ? truncate(m_definition->getWidthPixels()) : truncate(m_ownWidth);
}

int Root::getMovieHeight() const
{
    return m_definition ? truncate(m_definition->getHeightPixels()) : truncate(m_ownHeight);
}

void Root::setFieldOfView(float degrees)
{
    // Negated so that NaN is refused too; at 180 degrees the half angle below would reach the
    // tangent's pole.
    if (!(degrees > 0.0f && degrees < 180.0f))
        return;
    m_fieldOfView = degrees;
    int width = truncate(m_definition ? m_definition->getFrameRect().xMax : m_ownWidth);
    if (width < 1)
        width = 1;
    // Degrees times pi / 360 is half the angle in radians. At 90 degrees the tangent is 1, so the
    // distance equals the frame's right edge as it is at the time of this call.
    m_perspectiveDistance = float(double(width) / std::tan(double(degrees) * 3.14159265358979323846 / 360.0));
}

Point Root::projectPoint(float x, float y, float z) const
{
    float xMax = m_definition ? m_definition->getFrameRect().xMax : m_ownWidth;
    float yMax = m_definition ? m_definition->getFrameRect().yMax : m_ownHeight;
    float cx = xMax / 2.0f;
    float cy = yMax / 2.0f;
    float d = m_perspectiveDistance;
    float depth = d + z;
    if (depth == 0.0f)
        return Point{x, y};
    // Scales the offset from the centre by d / (d + z). With the centre at 200 and d = 400, x =
    // 300 at z = 400 lands at 200 + 100 * 400 / 800 = 250.
    return Point{cx + (x - cx) * d / depth, cy + (y - cy) * d / depth};
}

} // namespace vantle

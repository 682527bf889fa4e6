#pragma once

#include "vantle/core/RefCounted.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/display/DragState.h"
#include "vantle/display/Transform3D.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/script/ListenerList.h"
#include "vantle/script/LocalConnectionRegistry.h"

#include <cstdint>
#include <memory>

namespace vantle {

class ASBitmapData;
class ASObject;
class Character;
class ImageRequestQueue;
class MovieDefImpl;
class Player;
class String;
struct Point;
struct Rect;

// The running instance of one loaded movie: it holds the definition and the
// top-level clip, turns the host's time steps into frames at the movie's
// rate, schedules the collector, fits the movie into the host's viewport and
// brackets its drawing with the renderer.
class Root : public RefCounted
{
public:
    // A rectangle of screen pixels.
    struct Viewport
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Viewport& other) const
        {
            return x == other.x && y == other.y && width == other.width && height == other.height;
        }
    };

    // Scale modes of the viewport.
    enum ScaleMode { EXACT_FIT = 0, NO_BORDER = 1, SHOW_ALL = 2, NO_SCALE = 3 };
    // Alignment bits.
    enum Align { ALIGN_BOTTOM = 1, ALIGN_TOP = 2, ALIGN_LEFT = 16, ALIGN_RIGHT = 32 };
    // Frames one catch-up advance runs at most; the rest of the time is
    // dropped as without catch-up.
    static constexpr int kMaxCatchUpFrames = 8;

    // definition may be null (a root made by hand): its frame then counts
    // as 1 x 1 pixels at 30 frames per second.
    Root(Player* player, MovieDefImpl* definition);
    ~Root() override;

    // One host step of dt seconds, under the player mutex: listeners and
    // queues first, then whole frames (at most one without catch-up), then
    // the collector's share of the step. Nothing without a player, root
    // movie or display root.
    void advance(float dt, bool catchUp);
    // Draws the display root between beginDisplay and endDisplay; nothing
    // while the root movie is invisible. A root that never ran a frame
    // first advances by one second.
    void display();
    void beginDisplay();
    void endDisplay();

    Character* getRootMovie() const { return m_rootMovie.get(); }
    void setRootMovie(Character* movie);
    // Version 3: the player's stage when it is a character, else null;
    // version 2: the root movie.
    Character* getDisplayRoot() const;
    // Null once the player is gone.
    Player* getPlayer() const { return m_player.get(); }
    MovieDefImpl* getDefinition() const { return m_definition.get(); }
    int getMovieVersion() const;
    float getFrameRate() const;
    // Ignored unless 1 <= fps <= 120; also sets the definition's rate.
    void setFrameRate(float fps);
    float getFrameTime() const { return m_frameTime; }
    float getTimeAccumulator() const { return m_timeAccumulator; }
    bool isStarted() const { return m_started; }
    // Set: text fields fill the glyph caches with their glyphs after every
    // relayout.
    bool getPreloadGlyphs() const { return m_preloadGlyphs; }
    void setPreloadGlyphs(bool preload) { m_preloadGlyphs = preload; }

    void setMouseState(int x, int y, int buttons);
    void getMouseState(int* x, int* y, int* buttons) const;
    // Starts a drag (stopping a running one) and marks the character and
    // its ancestors as needing advance.
    void startDrag(Character* character, bool lockCenter, bool constrain, const Rect& bounds);
    void stopDrag();
    // Gives every edit text at any depth below the root movie the empty
    // text; the variables they are bound to keep their values.
    void clearEditTexts();
    DragState& getDragState() { return m_drag; }
    void setBackgroundColor(const RGBA& color) { m_backgroundColor = color; }
    const RGBA& getBackgroundColor() const { return m_backgroundColor; }
    float getBackgroundAlpha() const;
    // Sets each name=value pair of a ","-separated text on the root movie
    // as a string (standard members through their own path).
    void setVariables(const String& text);

    // The host's viewport with a scale mode; the same rectangle again
    // changes nothing. Version 3 then sends the stage a "resize" event.
    void setDisplayViewport(int x, int y, int width, int height, int scaleMode);
    void setScaleMode(int x, int y, int width, int height, int scaleMode);
    void setAlign(int flags);
    void updateViewport(int x, int y, int width, int height);
    void updateDisplayMatrix();
    // Sets the frame's right and bottom edges (pixels).
    void setMovieSize(int width, int height);
    // Screen pixels to movie coordinates and back.
    void screenToMovie(Point* point) const;
    void movieToScreen(Point* point) const;
    // A movie point mapped so that the frame spans the whole requested
    // viewport (letterbox bars included).
    void expandToViewport(Point* point) const;
    // The vertical over the horizontal scale a viewport of that size gets.
    float getAspectFactor(int width, int height) const;
    float getPixelScale() const { return m_pixelScale; }
    int getMovieWidth() const;
    int getMovieHeight() const;
    // Degrees; outside (0, 180) nothing changes.
    void setFieldOfView(float degrees);
    float getFieldOfView() const { return m_fieldOfView; }
    float getPerspectiveDistance() const { return m_perspectiveDistance; }
    // A point at depth z seen through the perspective (z = 0 is unchanged;
    // a point at the eye is left where it is).
    Point projectPoint(float x, float y, float z) const;
    // While set, characters that draw themselves (text) are queued after the
    // rest of the frame's draws.
    void setDeferText(bool defer) { m_deferText = defer ? 1 : 0; }
    bool getDeferText() const { return m_deferText != 0; }
    const Viewport& getViewport() const { return m_viewport; }
    const Viewport& getAdjustedViewport() const { return m_adjustedViewport; }
    int getScaleMode() const { return m_scaleMode; }
    int getAlignFlags() const { return m_alignFlags; }
    const Matrix& getDisplayMatrix() const { return m_displayMatrix; }

    // Script objects registered since the last collection.
    int getNewObjectCount() const { return m_newObjectCount; }
    void countNewObject() { ++m_newObjectCount; }
    // The collector's schedule: milliseconds of work per advance, least
    // movie time between cycles (0 or less: no automatic cycles) and the new
    // objects a cycle waits for.
    void setCollectorSchedule(int budgetMs, int intervalMs, int threshold);
    int getCollectBudgetMs() const { return m_collectBudgetMs; }
    int getCollectIntervalMs() const { return m_collectIntervalMs; }
    int getCollectThreshold() const { return m_collectThreshold; }

    // Objects that get every step's time.
    ListenerList& getAdvanceListeners() { return m_advanceListeners; }
    LocalConnectionRegistry& getLocalConnections() { return m_localConnections; }
    // The image files this movie's loaders asked for, delivered at each
    // advance.
    ImageRequestQueue& getImageRequests() { return *m_imageRequests; }
    // Queues a bitmap whose drawing renders before the next display.
    void addPendingBitmapDraw(ASBitmapData* bitmap);
    std::int32_t getPendingBitmapDrawCount() const { return m_pendingBitmapDraws.size(); }

    // The 3D transforms of the containers a pointer hit test is inside,
    // innermost on top.
    array<Transform3D>& getHitTestStack() { return m_hitTestStack; }

    // Pointer input as the host's input code writes it.
    float pointerScreenX = 0.0f;
    float pointerScreenY = 0.0f;
    int activeController = 0;

private:
    // The frame rectangle's extents for the current orientation, each at
    // least 1 (a zero-sized frame counts as 1 x 1).
    float frameWidth() const;
    float frameHeight() const;
    void extents(float* e1, float* e2) const;
    void publishViewport();
    void sendResize();

    SmartPtr<MovieDefImpl> m_definition;
    SmartPtr<Character> m_rootMovie;
    Viewport m_viewport{0, 0, 1, 1};
    Viewport m_adjustedViewport;
    float m_pixelScale = 1.0f;
    float m_fieldOfView = 55.0f;
    float m_perspectiveDistance = 0.0f;
    std::uint8_t m_deferText = 0;
    Matrix m_displayMatrix;
    Matrix m_inverseDisplayMatrix;
    int m_scaleMode = 0;
    int m_alignFlags = 0;
    RGBA m_backgroundColor{0, 0, 0, 255};
    int m_mouseX = 0;
    int m_mouseY = 0;
    int m_mouseButtons = 0;
    DragState m_drag;
    bool m_started = false;
    bool m_preloadGlyphs = false;
    float m_timeAccumulator = 1.0f;
    float m_frameTime = 1.0f / 30.0f;
    float m_collectCountdown = 0.0f;
    int m_collectBudgetMs = 10;
    int m_collectIntervalMs = 2000;
    int m_collectThreshold = 256;
    int m_newObjectCount = 0;
    std::unique_ptr<ImageRequestQueue> m_imageRequests;
    array<SmartPtr<ASBitmapData>> m_pendingBitmapDraws;
    ListenerList m_advanceListeners;
    LocalConnectionRegistry m_localConnections;
    array<Transform3D> m_hitTestStack;
    weak_ptr<Player> m_player;
    // A frame rectangle for a root without a definition.
    float m_ownWidth = 1.0f;
    float m_ownHeight = 1.0f;
};

} // namespace vantle

#pragma once

#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/display/CharacterExtras.h"
#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/Matrix4.h"
#include "vantle/geometry/Point.h"
#include "vantle/geometry/Rect.h"
#include "vantle/script/ASNativeEventState.h"
#include "vantle/script/ASValue.h"

#include <cstdint>

namespace vantle {

class Character;
class Effect;
class Player;
class RenderFX;

// One named argument of CharacterHandle::dispatchEvent.
struct EventArgument
{
    String name;
    ASValue value;
};

// The host's handle on a movie character. The movie's timeline may destroy
// a clip and make a new one in its place at any frame, so the host keeps
// handles, never raw pointers: a handle holds its character weakly and, when
// asked to resolve by path, remembers the character's full path and finds
// whichever instance answers to it once the held one is gone or has been
// taken off its parent's list. Every operation resolves first and does
// nothing (or answers the neutral value) when the handle resolves to nothing.
class CharacterHandle
{
public:
    CharacterHandle(Character* character = nullptr);
    // On the value's object when it is a character, else empty.
    explicit CharacterHandle(const ASValue& value);
    CharacterHandle(const CharacterHandle& other);
    // Resolves the source first; the destination keeps its own
    // resolve-by-path flag.
    CharacterHandle& operator=(const CharacterHandle& other);
    ~CharacterHandle() = default;

    void setCharacter(Character* character);
    // The character the handle designates now, or null.
    Character* getCharacter() const;
    bool isValid() const { return getCharacter() != nullptr; }
    // With the flag on, the handle remembers the path of the character it is
    // pointed at and follows that path when its instance goes away.
    void setResolveByPath(bool byPath) { m_resolveByPath = byPath; }
    bool getResolveByPath() const { return m_resolveByPath; }
    // The RenderFX of the character's player, or null once that player or
    // its RenderFX is gone.
    RenderFX* getOwner() const;

    // Compare the resolved characters (two empty handles are equal).
    bool operator==(const CharacterHandle& other) const { return getCharacter() == other.getCharacter(); }
    bool operator!=(const CharacterHandle& other) const { return !(*this == other); }
    bool operator==(const Character* character) const { return getCharacter() == character; }
    bool operator!=(const Character* character) const { return getCharacter() != character; }
    bool operator<(const CharacterHandle& other) const;

    // Display list and properties.
    const String& getName() const;
    CharacterHandle getParent() const;
    // Handles on a sprite's children in display-list order; the count.
    std::int32_t getChildren(array<CharacterHandle>& children) const;
    bool isVisible() const;
    void setVisible(bool visible);
    bool isEnabled() const;
    void setEnabled(bool enabled);
    bool isEditText() const;
    bool isSprite() const;
    Matrix getMatrix() const;
    Point getPosition() const;
    Matrix getWorldMatrix() const;
    Point getWorldPosition() const;
    void setMatrix(const Matrix& matrix);
    // Keeps the scales and the rotation, drops any skew; a coordinate that is
    // not a finite float becomes 0.
    void setPosition(float x, float y);
    void setX(float x);
    void setY(float y);
    // Radians, read from the local matrix.
    float getRotation() const;
    // Degrees.
    void setRotation(float degrees);
    // The 3D transforms of a display-object container, local and
    // concatenated; identity for anything else.
    void getMatrix3D(Matrix4* matrix) const;
    void getWorldMatrix3D(Matrix4* matrix) const;
    void getBounds(Rect* bounds) const;
    // The local bounds in the root's coordinates.
    void getWorldBounds(Rect* bounds) const;
    CxForm getCxForm() const;
    void setCxForm(const CxForm& cxForm);
    // Multiplier and offset as 0xAARRGGBB.
    void setCxFormARGB(std::uint32_t multiplier, std::uint32_t offset);
    float getAlpha() const;
    // A value that is not a finite float gives alpha 0.
    void setAlpha(float alpha);
    void display() const;
    // Makes the character take pointer input whatever its instance name (a
    // sprite otherwise does only under a "btn" name); the character.
    Character* markAsButton();
    void setRenderCallback(RenderCallback callback, void* userData);
    // The display-list depth as stored (script depths lie 16384 higher).
    std::int32_t getDepth() const;
    // Sprites with a living sprite parent: moves to depth + 16384, trading
    // places with a sprite there; nothing when another kind holds it.
    void setDepth(std::int32_t depth);
    std::int32_t getNextHighestDepth() const;
    // Off the parent's list; the handle lets go of the character.
    void removeFromParent();
    // A copy of the sprite in the same parent; empty when none was made.
    CharacterHandle duplicate(const char* name, std::int32_t depth) const;
    void addChild(const CharacterHandle& child);
    void removeChild(const CharacterHandle& child);
    const Effect& getEffect() const;
    // Recolours a drop shadow or glow of the character's filter list (the
    // character gets a copy of the list); anything else does nothing.
    void setFilterColor(std::int32_t index, std::uint32_t color);

    // Timeline (sprites only).
    std::int32_t getCurrentFrame() const;
    std::int32_t getFrameCount() const;
    bool isPlaying() const;
    void play();
    void stop();
    void gotoAndStop(std::int32_t frame);
    void gotoAndPlay(std::int32_t frame);
    void gotoAndStop(const char* label);
    // False, with nothing changed, when the label is missing or the
    // character is no sprite.
    bool gotoAndPlay(const char* label);
    // The frame of a label, -1 when missing or not a sprite.
    std::int32_t getLabelFrame(const char* label) const;

    // Text (edit texts only).
    void setText(const String& text);
    void setHtmlText(const String& text);
    const String& getText() const;
    const String& getHtmlText() const;
    void preloadGlyphs();
    bool hasMissingGlyphs() const;
    // printf-style into one 8192-byte buffer; a longer result is cut at a
    // character boundary of its UTF-8 text.
    void setTextFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void setHtmlTextFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
    static constexpr std::int32_t kFormatBufferSize = 8192;
    // What the formatted setters set: the text formatted into their shared
    // buffer, valid until the next formatting.
    static const char* formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Script access.
    ASValue getMember(const String& name) const;
    void setMember(const String& name, const ASValue& value);
    ASValue invokeMethod(const String& name, const ASValue* arguments, std::int32_t count);
    ASValue getVariable(const char* path) const;
    void setVariable(const char* path, const ASValue& value);
    String getPath() const;
    ASValue toASValue() const;

    // Events.
    void addEventListener(const String& type, NativeEventHandler handler, void* userData, bool useCapture,
        std::int32_t priority);
    void removeEventListener(const String& type, NativeEventHandler handler, bool useCapture);
    // Sends a new Event of that type to this character's own listeners, with
    // the arguments as members, read until count records or one with an
    // empty name. Callers pass exact counts; a negative count (no limit) is
    // only for arrays that the caller terminates with an empty name.
    void dispatchEvent(const String& type, const EventArgument* arguments, std::int32_t count);

private:
    void setTextAs(const char* text, bool html);

    // The owner is reached through the player, held weakly, so that a
    // handle that outlives its movie never calls into a RenderFX that is
    // gone.
    weak_ptr<Player> m_player;
    mutable weak_ptr<Character> m_character;
    mutable String m_path;
    bool m_resolveByPath = false;
};

} // namespace vantle

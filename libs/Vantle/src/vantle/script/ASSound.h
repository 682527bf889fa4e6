#pragma once

#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>

namespace vantle {

class Character;

// The version-2 "Sound": plays a sound symbol the movie exports, or a sound
// file, through the installed sound handler. Without a handler it only looks
// symbols up and reports misuse; everything else does nothing.
class ASSound : public ASObject
{
public:
    explicit ASSound(Player* player);
    // A loaded sound goes with the object.
    ~ASSound() override;

    bool is(int classId) const override;

    // Lets go of a sound loaded from a file (the handler deletes it); the
    // object then has no sound.
    void releaseSound();

    int getSoundHandle() const { return m_soundHandle; }
    bool ownsSound() const { return m_ownsSound; }
    Character* getTarget() const { return m_target.get(); }

    // new Sound(target): the target is held when it resolves to a display
    // object.
    static void ctor(const FunctionCall& fn);
    // attachSound(linkageName): the sound symbol exported under the name,
    // searched from the target, else from the calling clip.
    static void attach(const FunctionCall& fn);
    // start(secondOffset, loops): the loop count only when both are given.
    static void start(const FunctionCall& fn);
    static void stop(const FunctionCall& fn);
    // setVolume(volume): 0 to 100; anything else is ignored.
    static void volume(const FunctionCall& fn);
    // loadSound(url, isStreaming): a file inside the player's folder; a file
    // that gives no sound keeps the current one.
    static void load(const FunctionCall& fn);
    // The getter of "position".
    static void getPosition(const FunctionCall& fn);

private:
    std::int32_t m_soundHandle = -1;
    // Set when the sound came from loadSound and is this object's to delete.
    bool m_ownsSound = false;
    weak_ptr<Character> m_target;
};

} // namespace vantle

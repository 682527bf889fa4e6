#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/script/ListenerList.h"

#include <cstdint>

namespace vantle {

class ASValue;
class Character;
class MovieDefinitionSub;

// The version-2 "MovieClipLoader": loads a movie file into a target clip and
// tells its listeners ("onLoadStart", "onLoadInit", "onLoadProgress",
// "onLoadComplete", "onLoadError") how the load goes. Files are read whole
// when loadClip is called; the clip replaces its target at the loader's next
// advance, which runs while the loader is on its root's per-frame list (put
// there by addListener).
class ASMovieClipLoader : public ASObject
{
public:
    // A load waiting for its clip.
    struct LoadRecord
    {
        SmartPtr<MovieDefinitionSub> definition;
        weak_ptr<Character> target;
        // The clip made from the definition, once made.
        weak_ptr<Character> clip;
        bool clipMade = false;
        // Tells the record apart from any other of the loader.
        std::uint32_t serial = 0;
    };

    explicit ASMovieClipLoader(Player* player);
    ~ASMovieClipLoader() override;

    bool is(int classId) const override;
    // The load step: each record whose movie has a frame gets its clip and
    // raises "onLoadInit" and "onLoadProgress", and, once every byte is in,
    // "onLoadComplete" and goes. With no records the loader leaves the
    // per-frame list.
    void advance(float deltaTime) override;

    ListenerList& getListeners() { return m_listeners; }
    const array<LoadRecord>& getRecords() const { return m_records; }

    static void ctor(const FunctionCall& fn);
    static void addListener(const FunctionCall& fn);
    static void removeListener(const FunctionCall& fn);
    // loadClip(url, target): true when the movie file was read.
    static void loadClip(const FunctionCall& fn);
    // unloadClip(target): empties the target, whatever this is.
    static void unloadClip(const FunctionCall& fn);
    // getProgress(clip): {bytesLoaded, bytesTotal} of a sprite, else null.
    static void getProgress(const FunctionCall& fn);

private:
    void notify(std::uint8_t code, const array<ASValue>& args);
    // Takes the record of that serial out, keeping the order of the rest.
    void removeRecord(std::uint32_t serial);

    ListenerList m_listeners;
    array<LoadRecord> m_records;
    std::uint32_t m_nextSerial = 0;
};

} // namespace vantle

#pragma once

#include "vantle/core/RefCounted.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/player/Player.h"

#include <cstdint>

namespace vantle {

class ExecuteTag;
class String;
class abc_def;

// What a movie's tag loaders hand their results to: a whole movie or a sprite
// inside one. The base keeps nothing (frame tags are released at once);
// MovieDefImpl keeps a movie's frames.
class MovieDefinitionSub : public RefCounted
{
public:
    explicit MovieDefinitionSub(Player* player = nullptr)
        : m_player(player)
    {
    }
    ~MovieDefinitionSub() override = default;

    // The player that reads the movie, or null when it is gone.
    Player* getPlayer() const { return m_player.get(); }
    // Takes a frame tag for the frame being loaded; the definition owns it.
    virtual void addExecuteTag(ExecuteTag* tag);
    // Takes the init actions of the sprite with that id for the frame being
    // loaded; the definition owns them.
    virtual void addInitAction(int spriteId, ExecuteTag* tag);
    // Names the frame being loaded.
    virtual void addFrameName(const String& name);
    // The frame the loader is reading, from 0.
    virtual int getLoadingFrame() const { return 0; }
    // The file format version of the movie.
    virtual int getVersion() const { return 0; }
    // True for a whole movie, false for a sprite inside one.
    virtual bool isMovie() const { return false; }
    // The movie's flags from its FileAttributes tag.
    virtual void setFileAttributes(std::uint32_t) {}
    // The movie's 16-byte debug id; sprites keep none.
    virtual void setDebugId(const std::uint8_t*) {}
    // Takes the movie's version-3 code block under its name, replacing one
    // taken before; the base keeps none.
    virtual void addAbc(const String&, abc_def*) {}

private:
    weak_ptr<Player> m_player;
};

} // namespace vantle

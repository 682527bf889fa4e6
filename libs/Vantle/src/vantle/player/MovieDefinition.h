#pragma once

#include "vantle/display/CharacterDef.h"

namespace vantle {

class BitmapInfo;
class Root;

// A character definition with frames: a whole movie or a sprite. The base
// answers as a definition without frames would.
class MovieDefinition : public CharacterDef
{
public:
    explicit MovieDefinition(Player* player)
        : CharacterDef(player)
    {
    }
    ~MovieDefinition() override = default;

    // The file format version of the movie.
    virtual int getVersion() const { return 0; }
    virtual float getWidthPixels() const { return 0.0f; }
    virtual float getHeightPixels() const { return 0.0f; }
    virtual int getFrameCount() const { return 0; }
    virtual float getFrameRate() const { return 0.0f; }
    // A root playing the definition, or null when it cannot have one.
    virtual Root* createInstance() { return nullptr; }
    virtual void reservedHook() {}
    virtual int getBitmapInfoCount() const { return 0; }
    virtual BitmapInfo* getBitmapInfo(int) const { return nullptr; }
};

} // namespace vantle

#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/core/string_hash.h"
#include "vantle/player/MovieDefinitionSub.h"

namespace vantle {

// A sprite inside a movie file: its own frames and labels. Everything that
// lives at file level (characters, fonts, bitmaps, sounds, exports, version,
// frame rate) is asked of the owning movie; definition tags inside the
// sprite are refused. Without an owning movie (a sprite made by a script)
// it has one frame that does nothing.
class SpriteDefinition : public MovieDefinitionSub
{
public:
    // The owning movie is not held: it owns the sprite through its
    // character table.
    SpriteDefinition(Player* player, MovieDefinitionSub* owningMovie);
    ~SpriteDefinition() override;

    // Reads the frame count and the nested tags up to the end of the
    // DefineSprite tag (the stream stands after the sprite's id).
    void read(Stream* in);

    bool is(int classId) const override;
    Character* createCharacterInstance(Character* parent, std::int32_t id) override;
    int getVersion() const override;
    float getWidthPixels() const override { return 1.0f; }
    float getHeightPixels() const override { return 1.0f; }
    float getFrameRate() const override;

    const array<ExecuteTag*>* getPlaylist(int frame) const override;
    CharacterDef* getExportedResource(const String& name) const override;
    CharacterDef* getCharacterDef(int id) const override;
    bool getLabeledFrame(const char* label, int* frame) const override;
    ASArray* getFrameLabels() override;
    void addCharacter(int id, CharacterDef* definition) override;
    void addFont(int id, Font* font) override;
    Font* getFont(int id) const override;
    void addExecuteTag(ExecuteTag* tag) override;
    void addInitAction(int spriteId, ExecuteTag* tag) override;
    void addFrameName(const String& name) override;
    BitmapCharacterDef* getBitmapCharacter(int id) const override;
    void addBitmapCharacter(int id, BitmapCharacterDef* bitmap) override;
    SoundSample* getSoundSample(int id) const override;
    void addSoundSample(int id, SoundSample* sound) override;
    void exportResource(const String& name, int id, CharacterDef* resource) override;

    MovieDefinitionSub* getOwningMovie() const { return m_owningMovie; }

private:
    MovieDefinitionSub* m_owningMovie;
    array<array<ExecuteTag*>> m_playlist;
    stringi_hash<int> m_namedFrames;
    SmartPtr<ASArray> m_frameLabels;
};

} // namespace vantle

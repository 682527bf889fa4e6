/*
 * Holds the timeline of a sprite nested in a movie: a playlist of tags for each frame and a table
 * of frame names, both filled while read works through the sprite's tags. It keeps no characters,
 * fonts, bitmaps or sounds: lookups go to the owning movie and give null without one, and attempts
 * to add any here are logged and the object let go. Tags added to a playlist belong to this
 * definition until its destructor deletes them.
 */
#include "vantle/player/SpriteDefinition.h"

#include "vantle/core/StringI.h"
#include "vantle/core/log.h"
#include "vantle/display/BitmapCharacterDef.h"
#include "vantle/display/Character.h"
#include "vantle/io/Stream.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ExecuteTag.h"
#include "vantle/sound/SoundSample.h"
#include "vantle/text/Font.h"

namespace vantle {

namespace {

// The one tag of an empty sprite's frame: it does nothing and is never
// destroyed.
ExecuteTag* doNothingTag()
{
    static ExecuteTag tag;
    return &tag;
}

} // namespace

SpriteDefinition::SpriteDefinition(Player* player, MovieDefinitionSub* owningMovie)
    : MovieDefinitionSub(player)
    , m_owningMovie(owningMovie)
{
    // Without an owning movie the sprite is built complete: one frame at index 0, with the loading
    // position already past it.
    if (!owningMovie) {
        m_frameCount = 1;
        m_loadingFrame = 1;
        m_playlist.resize(1);
        m_playlist[0].push_back(doNothingTag());
    }
}

SpriteDefinition::~SpriteDefinition()
{
    m_destroying = 1;
    for (std::int32_t i = 0; i < m_playlist.size(); ++i) {
        for (std::int32_t j = 0; j < m_playlist[i].size(); ++j) {
            // The placeholder is a function-local static shared by all empty sprites, so deleting
            // it would be undefined behaviour.
            if (m_playlist[i][j] != doNothingTag())
                delete m_playlist[i][j];
        }
    }
    m_frameLabels = nullptr;
    m_namedFrames.clear();
    m_playlist.resize(0);
}

void SpriteDefinition::read(Stream* in)
{
    // Marks where this sprite's tag ends, so that readTags stops there and does not run on into
    // the tags of the enclosing movie.
    int end = in->getTagEndPosition();
    m_frameCount = in->readU16();
    // A count of 0 is read as one frame, so the playlist has at least one entry to add tags to.
    if (m_frameCount == 0)
        m_frameCount = 1;
    if (m_playlist.size() == 0)
        m_playlist.resize(m_frameCount);
    readTags(in, end, false);
    freeDepthTables();
}

bool SpriteDefinition::is(int classId) const
{
    return classId == CLASS_SPRITE_DEFINITION || MovieDefinitionSub::is(classId);
}

Character* SpriteDefinition::createCharacterInstance(Character* parent, std::int32_t id)
{
    Player* player = getPlayer();
    if (!player)
        return nullptr;
    // The instance finds its root through its parent.
    return player->createSpriteInstance(this, nullptr, parent, id);
}

int SpriteDefinition::getVersion() const
{
    return m_owningMovie ? m_owningMovie->getVersion() : 0;
}

float SpriteDefinition::getFrameRate() const
{
    return m_owningMovie ? m_owningMovie->getFrameRate() : 0.0f;
}

const array<ExecuteTag*>* SpriteDefinition::getPlaylist(int frame) const
{
    // The pointer leads into m_playlist itself, so it holds only while this definition lives and
    // the array is not resized.
    return frame >= 0 && frame < m_playlist.size() ? &m_playlist[frame] : nullptr;
}

CharacterDef* SpriteDefinition::getExportedResource(const String& name) const
{
    return m_owningMovie ? m_owningMovie->getExportedResource(name) : nullptr;
}

CharacterDef* SpriteDefinition::getCharacterDef(int id) const
{
    return m_owningMovie ? m_owningMovie->getCharacterDef(id) : nullptr;
}

bool SpriteDefinition::getLabeledFrame(const char* label, int* frame) const
{
    return findLabel(m_namedFrames, label, frame);
}

ASArray* SpriteDefinition::getFrameLabels()
{
    // Built on the first call and then reused; a name added later by addFrameName does not refresh
    // it.
    if (!m_frameLabels)
        m_frameLabels = buildFrameLabels(getPlayer(), m_namedFrames);
    return m_frameLabels.get();
}

void SpriteDefinition::addCharacter(int, CharacterDef* definition)
{
    // Taking a reference and dropping it at the end of the scope frees a definition that nobody
    // else holds. The other rejected additions of counted objects work the same way.
    SmartPtr<CharacterDef> dropped(definition);
    logError("addCharacter tag appears in sprite tags!\n");
}

void SpriteDefinition::addFont(int, Font* font)
{
    SmartPtr<Font> dropped(font);
    logError("addFont tag appears in sprite tags!\n");
}

Font* SpriteDefinition::getFont(int id) const
{
    return m_owningMovie ? m_owningMovie->getFont(id) : nullptr;
}

// Takes ownership in both outcomes: the tag is stored in the frame being loaded or deleted at
// once, so the caller must not delete it, nor use it afterwards without knowing which happened.
void SpriteDefinition::addExecuteTag(ExecuteTag* tag)
{
    if (!loadingFrameInRange()) {
        delete tag;
        return;
    }
    m_playlist[m_loadingFrame].push_back(tag);
}

void SpriteDefinition::addInitAction(int, ExecuteTag* tag)
{
    // Ownership passes here as in addExecuteTag, so the ignored tag has to be deleted.
    delete tag;
    logError("SpriteDefinition::addInitAction called!  Ignored.\n");
}

void SpriteDefinition::addFrameName(const String& name)
{
    if (!loadingFrameInRange())
        return;
    Player* player = getPlayer();
    // Without a player there is no permanent copy to use, and the caller's string serves for the
    // lookup.
    const String* permanent = player ? player->getPermanentString(name) : &name;
    auto it = m_namedFrames.find(StringI(*permanent));
    if (it == m_namedFrames.end()) {
        m_namedFrames.add(StringI(*permanent), m_loadingFrame);
        return;
    }
    // Logged before the table changes, so the message still shows the old frame. The last name
    // wins: "a" given to frame 2 and then to frame 5 leads to 5.
    logError("addFrameName(%d, '%s') -- frame name already assigned to frame %d; overriding\n", m_loadingFrame,
        permanent->c_str(), it.value());
    m_namedFrames.set(StringI(*permanent), m_loadingFrame);
}

BitmapCharacterDef* SpriteDefinition::getBitmapCharacter(int id) const
{
    return m_owningMovie ? m_owningMovie->getBitmapCharacter(id) : nullptr;
}

void SpriteDefinition::addBitmapCharacter(int, BitmapCharacterDef* bitmap)
{
    SmartPtr<BitmapCharacterDef> dropped(bitmap);
    logError("add_bc appears in sprite tags!\n");
}

SoundSample* SpriteDefinition::getSoundSample(int id) const
{
    return m_owningMovie ? m_owningMovie->getSoundSample(id) : nullptr;
}

void SpriteDefinition::addSoundSample(int, SoundSample* sound)
{
    SmartPtr<SoundSample> dropped(sound);
    logError("add sam appears in sprite tags!\n");
}

void SpriteDefinition::exportResource(const String&, int, CharacterDef* resource)
{
    SmartPtr<CharacterDef> dropped(resource);
    logError("can't export from sprite\n");
}

} // namespace vantle

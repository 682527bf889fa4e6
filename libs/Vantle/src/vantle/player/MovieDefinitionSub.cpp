#include "vantle/player/MovieDefinitionSub.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/StringI.h"
#include "vantle/core/log.h"
#include "vantle/display/ASFrameLabel.h"
#include "vantle/display/BitmapCharacterDef.h"
#include "vantle/io/Stream.h"
#include "vantle/player/Player.h"
#include "vantle/player/TagLoaders.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ExecuteTag.h"
#include "vantle/sound/SoundHandler.h"
#include "vantle/sound/SoundSample.h"
#include "vantle/text/Font.h"

#include <algorithm>
#include <vector>

namespace vantle {

namespace {

constexpr int kTagEnd = 0;
constexpr int kTagShowFrame = 1;

// FileAttributes flags.
constexpr std::uint32_t kUsesScriptVersion3 = 1u << 3;
constexpr std::uint32_t kHasMetadata = 1u << 4;

} // namespace

MovieDefinitionSub::MovieDefinitionSub(Player* player)
    : MovieDefinition(player)
{
}

MovieDefinitionSub::~MovieDefinitionSub()
{
    // readTags tests this before each tag, so a loop running on this definition ends at its next
    // check.
    m_destroying = 1;
    // The stream sound is the definition's own.
    SoundHandler* sound = getSoundHandler();
    // Handle 0 is a real sound; only a negative handle means there is none.
    if (sound && m_soundStreamHandle >= 0)
        sound->deleteSound(m_soundStreamHandle);
}

bool MovieDefinitionSub::is(int classId) const
{
    return classId == CLASS_MOVIE_DEFINITION_SUB || MovieDefinition::is(classId);
}

const array<ExecuteTag*>* MovieDefinitionSub::getPlaylist(int) const
{
    return nullptr;
}

const array<ExecuteTag*>* MovieDefinitionSub::getInitActions(int) const
{
    return nullptr;
}

CharacterDef* MovieDefinitionSub::getExportedResource(const String&) const
{
    return nullptr;
}

CharacterDef* MovieDefinitionSub::getCharacterDef(int) const
{
    return nullptr;
}

bool MovieDefinitionSub::getLabeledFrame(const char*, int*) const
{
    return false;
}

ASArray* MovieDefinitionSub::getFrameLabels()
{
    return nullptr;
}

void MovieDefinitionSub::addSymbolClass(int, const String&) {}

void MovieDefinitionSub::addScene(std::uint32_t, const String&) {}

void MovieDefinitionSub::addSceneFrameLabel(std::uint32_t, const String&) {}

void MovieDefinitionSub::addAbc(const String&, abc_def*) {}

void MovieDefinitionSub::addCharacter(int, CharacterDef* definition)
{
    // Not kept: a definition nobody else holds goes at once.
    SmartPtr<CharacterDef> dropped(definition);
}

void MovieDefinitionSub::addFont(int, Font* font)
{
    // The temporary reference frees a font that has no other holder, so a loader can pass a fresh
    // object without leaking it.
    SmartPtr<Font> dropped(font);
}

Font* MovieDefinitionSub::getFont(int) const
{
    return nullptr;
}

// The base keeps no frames: the tag is released at once.
void MovieDefinitionSub::addExecuteTag(ExecuteTag* tag)
{
    delete tag;
}

void MovieDefinitionSub::addInitAction(int, ExecuteTag* tag)
{
    delete tag;
}

void MovieDefinitionSub::addFrameName(const String&) {}

BitmapCharacterDef* MovieDefinitionSub::getBitmapCharacter(int) const
{
    return nullptr;
}

void MovieDefinitionSub::addBitmapCharacter(int, BitmapCharacterDef* bitmap)
{
    SmartPtr<BitmapCharacterDef> dropped(bitmap);
}

SoundSample* MovieDefinitionSub::getSoundSample(int) const
{
    return nullptr;
}

void MovieDefinitionSub::addSoundSample(int, SoundSample* sound)
{
    SmartPtr<SoundSample> dropped(sound);
}

void MovieDefinitionSub::exportResource(const String&, int, CharacterDef* resource)
{
    SmartPtr<CharacterDef> dropped(resource);
}

void MovieDefinitionSub::addImport(MovieDefinitionSub*, int, const String&) {}

CharacterDef* MovieDefinitionSub::getImportedResource(const String&, std::uint16_t*) const
{
    return nullptr;
}

void MovieDefinitionSub::addBitmapInfo(BitmapInfo* info)
{
    SmartPtr<BitmapInfo> dropped(info);
}

const Matrix* MovieDefinitionSub::getLatestMatrix(int depth) const
{
    // The table keeps the pointer it was given, not a copy. PlaceObject2::read stores matrices
    // that lie in the player's block memory.
    auto it = m_latestMatrices.find(depth);
    return it == m_latestMatrices.end() ? nullptr : it.value();
}

const CxForm* MovieDefinitionSub::getLatestCxForm(int depth) const
{
    auto it = m_latestCxForms.find(depth);
    return it == m_latestCxForms.end() ? nullptr : it.value();
}

// Only the pointers go; the matrices and transforms stay, because place tags may still hold them
// as their previous state.
void MovieDefinitionSub::freeDepthTables()
{
    m_latestMatrices.clear();
    m_latestCxForms.clear();
}

void MovieDefinitionSub::setFileAttributes(std::uint32_t flags)
{
    // Flags of 0x18 set both marks, 0x08 only the script one.
    m_scriptVersion3 = (flags & kUsesScriptVersion3) ? 1 : 0;
    m_hasMetadata = (flags & kHasMetadata) ? 1 : 0;
    m_hasMetadataCopy = m_hasMetadata;
}

void MovieDefinitionSub::readTags(Stream* in, int end, bool wholeMovie)
{
    if (in->isOverrun()) {
        logError("movie ends inside its header\n");
        return;
    }
    while (in->getPosition() < end && !m_destroying) {
        int type = in->openTag();
        if (in->isOverrun()) {
            // Closed all the same: an enclosing DefineSprite's reader goes on
            // after it.
            in->closeTag();
            logError("movie stops at a tag that cannot be read\n");
            return;
        }
        // Only a whole movie ends here. In a sprite, type 0 goes through the loader lookup like
        // other types and the loop runs on to end.
        if (type == kTagEnd && wholeMovie) {
            in->closeTag();
            // Compared after the tag is closed, so that the End tag itself does not count as
            // unread data.
            if (in->getPosition() != end)
                logMsg("warning: hit stream-end tag, but not at the end of the file yet; stopping for safety\n");
            return;
        }
        // Tags before the first ShowFrame belong to frame 0, those between the first and the
        // second to frame 1.
        if (type == kTagShowFrame) {
            ++m_loadingFrame;
        } else if (loader_function loader = tag_loaders::find(type)) {
            loader(in, type, this);
        } else {
            logMsg("*** no tag loader for type %d\n", type);
        }
        // Reached after a loader, a ShowFrame and an unknown type alike, so each opened tag is
        // closed before the next is opened.
        in->closeTag();
    }
}

bool MovieDefinitionSub::findLabel(const stringi_hash<int>& namedFrames, const char* label, int* frame)
{
    if (!label)
        return false;
    // The StringI key is what makes the lookup ignore letter case.
    auto it = namedFrames.find(StringI(label));
    if (it == namedFrames.end())
        return false;
    if (frame)
        *frame = it.value();
    return true;
}

ASArray* MovieDefinitionSub::buildFrameLabels(Player* player, const stringi_hash<int>& namedFrames)
{
    if (!player)
        return nullptr;
    struct Label
    {
        // The name points at a key inside namedFrames, so the table must not change until the loop
        // below has finished.
        int frame;
        const StringI* name;
    };
    std::vector<Label> labels;
    for (auto it = namedFrames.begin(); it != namedFrames.end(); ++it)
        labels.push_back({it.value(), &it.key()});
    // Frames 5, 0, 5 come out as 0, 5, 5; the stable sort keeps two labels of one frame in table
    // order.
    std::stable_sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) { return a.frame < b.frame; });
    ASArray* result = ASArray::create(player);
    for (const Label& label : labels) {
        ASValue value;
        value.setObject(new ASFrameLabel(player, label.frame, *label.name));
        result->pushBack(value);
    }
    return result;
}

// With a count of 3, frames 0 to 2 pass and the third ShowFrame makes the answer false. The count
// starts at 0, so it must be set before tags are loaded, or each frame is refused.
bool MovieDefinitionSub::loadingFrameInRange()
{
    if (m_loadingFrame < m_frameCount)
        return true;
    if (!m_reportedExtraFrames) {
        m_reportedExtraFrames = true;
        logError("tags past the movie's last frame are ignored\n");
    }
    return false;
}

} // namespace vantle

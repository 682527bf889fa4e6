#pragma once

#include "vantle/core/array.h"
#include "vantle/core/hash.h"
#include "vantle/core/string_hash.h"
#include "vantle/player/MovieDefinition.h"
#include "vantle/script/ClassId.h"

#include <cstdint>

namespace vantle {

class ASArray;
class BitmapCharacterDef;
class ExecuteTag;
class Font;
class Stream;
class SoundSample;
class String;
class abc_def;
struct CxForm;
struct Matrix;

// What a movie's tag loaders hand their results to: a whole movie
// (MovieDefImpl) or a sprite inside one (SpriteDefinition). The base keeps
// nothing: frame tags are released at once and lookups find nothing.
class MovieDefinitionSub : public MovieDefinition
{
public:
    explicit MovieDefinitionSub(Player* player = nullptr);
    ~MovieDefinitionSub() override;

    bool is(int classId) const override;
    int getFrameCount() const override { return m_frameCount; }

    // The control tags and init actions of a frame, or null.
    virtual const array<ExecuteTag*>* getPlaylist(int frame) const;
    virtual const array<ExecuteTag*>* getInitActions(int frame) const;
    virtual CharacterDef* getExportedResource(const String& name) const;
    virtual CharacterDef* getCharacterDef(int id) const;
    // Finds a frame by its label, in any letter case; frame is written only
    // when found and may be null.
    virtual bool getLabeledFrame(const char* label, int* frame) const;
    // The frame labels as script FrameLabel objects sorted by frame; built
    // once, the same array afterwards.
    virtual ASArray* getFrameLabels();
    virtual void addSymbolClass(int id, const String& className);
    virtual void addScene(std::uint32_t frameOffset, const String& name);
    virtual void addSceneFrameLabel(std::uint32_t frame, const String& label);
    // Keeps a version-3 script block; the last one wins.
    virtual void addAbc(const String& name, abc_def* block);
    // Takes a definition read from the file under its id.
    virtual void addCharacter(int id, CharacterDef* definition);
    virtual void addFont(int id, Font* font);
    virtual Font* getFont(int id) const;
    // Takes a frame tag for the frame being loaded; the definition owns it.
    virtual void addExecuteTag(ExecuteTag* tag);
    // Takes the init actions of the sprite with that id for the frame being
    // loaded; the definition owns them.
    virtual void addInitAction(int spriteId, ExecuteTag* tag);
    virtual bool hasInitActions() const { return false; }
    // Names the frame being loaded.
    virtual void addFrameName(const String& name);
    virtual BitmapCharacterDef* getBitmapCharacter(int id) const;
    virtual void addBitmapCharacter(int id, BitmapCharacterDef* bitmap);
    virtual SoundSample* getSoundSample(int id) const;
    virtual void addSoundSample(int id, SoundSample* sound);
    // Exports a resource under a name (letter case ignored), replacing an
    // export of that name.
    virtual void exportResource(const String& name, int id, CharacterDef* resource);
    // Imports the resource that source exports under name.
    virtual void addImport(MovieDefinitionSub* source, int id, const String& name);
    virtual CharacterDef* getImportedResource(const String& name, std::uint16_t* id) const;
    virtual void addBitmapInfo(BitmapInfo* info);
    virtual int getCreateBitmaps() const { return 0; }
    virtual int getCreateFontShapes() const { return 0; }
    virtual bool hasLoaderThread() const { return false; }

    // The frame the loader is reading, from 0.
    int getLoadingFrame() const { return m_loadingFrame; }
    // The timeline's stream sound: the sound handler's handle (-1 without
    // one), its format code and the frame it starts at (-1 until known).
    std::int32_t getSoundStreamHandle() const { return m_soundStreamHandle; }
    std::int32_t getSoundStreamStartFrame() const { return m_soundStreamStartFrame; }
    std::int32_t getSoundStreamFormat() const { return m_soundStreamFormat; }
    void setSoundStream(std::int32_t handle, std::int32_t format)
    {
        m_soundStreamHandle = handle;
        m_soundStreamFormat = format;
    }
    void setSoundStreamStartFrame(std::int32_t frame) { m_soundStreamStartFrame = frame; }
    // True for a whole movie, false for a sprite inside one.
    bool isMovie() const { return is(CLASS_MOVIE_DEF_IMPL); }
    // The movie's flags from its FileAttributes tag.
    void setFileAttributes(std::uint32_t flags);
    bool usesScriptVersion3() const { return m_scriptVersion3 != 0; }
    bool hasMetadata() const { return m_hasMetadata != 0; }
    // The movie's 16-byte debug id; sprites keep none.
    virtual void setDebugId(const std::uint8_t*) {}
    // The matrix and colour transform that the latest place tag at a depth
    // carried, while the definition is loaded (null when none).
    const Matrix* getLatestMatrix(int depth) const;
    const CxForm* getLatestCxForm(int depth) const;
    void setLatestMatrix(int depth, const Matrix* matrix) { m_latestMatrices.set(depth, matrix); }
    void setLatestCxForm(int depth, const CxForm* cxForm) { m_latestCxForms.set(depth, cxForm); }
    // Loading has ended: the depth tables go.
    void freeDepthTables();
    // Set first thing by the destructor; the tag loops stop when it is set.
    bool isDestroying() const { return m_destroying != 0; }

protected:
    // Reads tags up to end, handing each to its loader with this definition.
    // A whole movie stops at its End tag; a sprite's loop runs to the end of
    // its DefineSprite tag. Both stop at a tag that cannot be read.
    void readTags(Stream* in, int end, bool wholeMovie);
    // The frame of a label in namedFrames (letter case ignored); frame is
    // written only when found.
    static bool findLabel(const stringi_hash<int>& namedFrames, const char* label, int* frame);
    // The labels of namedFrames as FrameLabel objects sorted by frame; null
    // without a player.
    static ASArray* buildFrameLabels(Player* player, const stringi_hash<int>& namedFrames);
    // Whether the frame being loaded is inside the declared frames; logs
    // once per definition when it is not.
    bool loadingFrameInRange();

    std::int32_t m_soundStreamHandle = -1;
    std::int32_t m_soundStreamFormat = 0;
    std::int32_t m_soundStreamStartFrame = -1;
    std::uint8_t m_hasMetadata = 0;
    std::uint8_t m_scriptVersion3 = 0;
    std::uint8_t m_hasMetadataCopy = 0;
    hash<int, const CxForm*> m_latestCxForms;
    hash<int, const Matrix*> m_latestMatrices;
    std::int32_t m_frameCount = 0;
    std::int32_t m_loadingFrame = 0;
    std::uint8_t m_destroying = 0;
    bool m_reportedExtraFrames = false;
};

} // namespace vantle

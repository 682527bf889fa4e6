#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/core/hash.h"
#include "vantle/core/string_hash.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/geometry/Rect.h"
#include "vantle/player/MovieDefinitionSub.h"

#include <cstdint>

namespace vantle {

class File;
class Root;
class Stream;
class abc_def;

// Whether createInstance answers the root it made before.
extern bool s_use_cached_movie_instance;

// A movie read from a file: its header, per frame the control tags and init
// actions that its tag loaders hand over, the frame labels, and the
// characters, fonts, bitmaps, sounds, exports, imports, symbol classes and
// scenes of the file.
class MovieDefImpl : public MovieDefinitionSub
{
public:
    // The largest declared file length the reader accepts.
    static constexpr std::uint32_t kMaxFileLength = 256u << 20;

    // One export or import: the character id and the resource.
    struct Resource
    {
        int id = 0;
        SmartPtr<CharacterDef> resource;
    };

    // Empty definitions made by scripts pass 1 for both flags; the player
    // passes 0 when it reads a file named url.
    explicit MovieDefImpl(Player* player, int createBitmaps = 0, int createFontShapes = 0,
        const String& url = String());
    ~MovieDefImpl() override;

    // Reads a movie file from the start of in (not owned, left open); false
    // when the header is refused. The tag loop stops at the End tag, at the
    // declared end, or at the first tag that cannot be read.
    bool read(File* in);

    bool is(int classId) const override;
    void attachSymbolClass(ASObject* instance) override;
    CharacterDef* findSymbolClassDef(const char* className, int* id = nullptr) override;

    // A root playing this movie: its top-level sprite made through the
    // player, "$version" set on it. With s_use_cached_movie_instance the
    // definition answers the root it made while that root lives (it knows
    // it weakly: the root holds the definition) and the caller takes the
    // first reference; without it the caller holds the one reference.
    Root* createInstance() override;
    int getVersion() const override { return m_version; }
    // Rounded up to whole pixels.
    float getWidthPixels() const override;
    float getHeightPixels() const override;
    float getFrameRate() const override { return m_frameRate; }
    int getBitmapInfoCount() const override { return m_bitmapInfos.size(); }
    // Null outside 0 .. count - 1.
    BitmapInfo* getBitmapInfo(int index) const override;

    const array<ExecuteTag*>* getPlaylist(int frame) const override;
    const array<ExecuteTag*>* getInitActions(int frame) const override;
    CharacterDef* getExportedResource(const String& name) const override;
    CharacterDef* getCharacterDef(int id) const override;
    bool getLabeledFrame(const char* label, int* frame) const override;
    ASArray* getFrameLabels() override;
    void addSymbolClass(int id, const String& className) override;
    void addScene(std::uint32_t frameOffset, const String& name) override;
    void addSceneFrameLabel(std::uint32_t frame, const String& label) override;
    // Replaces the script block and its name.
    void addAbc(const String& name, abc_def* block) override;
    void addCharacter(int id, CharacterDef* definition) override;
    void addFont(int id, Font* font) override;
    Font* getFont(int id) const override;
    void addExecuteTag(ExecuteTag* tag) override;
    void addInitAction(int spriteId, ExecuteTag* tag) override;
    bool hasInitActions() const override { return m_hasInitActions; }
    void addFrameName(const String& name) override;
    BitmapCharacterDef* getBitmapCharacter(int id) const override;
    void addBitmapCharacter(int id, BitmapCharacterDef* bitmap) override;
    SoundSample* getSoundSample(int id) const override;
    void addSoundSample(int id, SoundSample* sound) override;
    void exportResource(const String& name, int id, CharacterDef* resource) override;
    void addImport(MovieDefinitionSub* source, int id, const String& name) override;
    CharacterDef* getImportedResource(const String& name, std::uint16_t* id) const override;
    void addBitmapInfo(BitmapInfo* info) override;
    int getCreateBitmaps() const override { return m_createBitmaps; }
    int getCreateFontShapes() const override { return m_createFontShapes; }
    void setDebugId(const std::uint8_t* id) override;

    const std::uint8_t* getDebugId() const { return m_debugId; }
    void setFrameRate(float rate) { m_frameRate = rate; }
    // A movie made by a script: one empty frame, loaded, unless it has
    // frames already.
    void setOneEmptyFrame();
    // The frame rectangle, in pixels.
    const Rect& getFrameRect() const { return m_frameRect; }
    void setFrameRect(const Rect& rect) { m_frameRect = rect; }
    std::uint32_t getFileLength() const { return m_fileLength; }
    // Where the reader stopped and where the body ends (positions of the
    // stream the tags were read from).
    int getLoadedBytes() const { return m_loadedBytes; }
    int getFileBytes() const { return m_fileEnd; }
    const String& getUrl() const { return m_url; }
    // The version-3 script block of the last DoABC tag, or null, and its name.
    abc_def* getAbc() const { return m_abc.get(); }
    const String& getAbcName() const { return m_abcName; }
    std::uint32_t getSerial() const { return m_serial; }
    // The exports by name (letter case ignored), in table order.
    const stringi_hash<Resource>& getExports() const { return m_exports; }
    const hash<std::uint32_t, String>& getScenes() const { return m_scenes; }
    const hash<std::uint32_t, String>& getSceneFrameLabels() const { return m_sceneFrameLabels; }

private:
    array<array<ExecuteTag*>> m_playlist;
    array<array<ExecuteTag*>> m_initActions;
    hash<int, SmartPtr<CharacterDef>> m_characters;
    hash<int, SmartPtr<Font>> m_fonts;
    hash<int, SmartPtr<BitmapCharacterDef>> m_bitmaps;
    hash<int, SmartPtr<SoundSample>> m_sounds;
    stringi_hash<int> m_namedFrames;
    SmartPtr<ASArray> m_frameLabels;
    stringi_hash<Resource> m_exports;
    string_hash<Resource> m_imports;
    array<SmartPtr<BitmapInfo>> m_bitmapInfos;
    int m_createBitmaps;
    int m_createFontShapes;
    Rect m_frameRect;
    float m_frameRate = 30.0f;
    int m_version = 0;
    int m_loadedBytes = 0;
    int m_fileEnd = 0;
    std::uint32_t m_fileLength = 0;
    std::uint8_t m_debugId[16] = {};
    bool m_hasInitActions = false;
    std::uint32_t m_serial = 0;
    weak_ptr<Root> m_cachedRoot;
    String m_url;
    hash<int, String> m_symbolClasses;
    hash<std::uint32_t, String> m_scenes;
    hash<std::uint32_t, String> m_sceneFrameLabels;
    String m_abcName;
    SmartPtr<abc_def> m_abc;
};

} // namespace vantle

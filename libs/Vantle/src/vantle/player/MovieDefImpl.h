#pragma once

#include "vantle/core/array.h"
#include "vantle/core/string_hash.h"
#include "vantle/geometry/Rect.h"
#include "vantle/player/MovieDefinitionSub.h"

#include <cstdint>

namespace vantle {

class File;

// A movie read from a file: its header, and per frame the control tags and
// init actions that its tag loaders hand over, with the frame labels.
class MovieDefImpl : public MovieDefinitionSub
{
public:
    // The largest declared file length the reader accepts.
    static constexpr std::uint32_t kMaxFileLength = 256u << 20;

    explicit MovieDefImpl(Player* player);
    ~MovieDefImpl() override;

    // Reads a movie file from the start of in (not owned, left open); false
    // when the header is refused. The tag loop stops at the End tag, at the
    // declared end, or at the first tag that cannot be read.
    bool read(File* in);

    void addExecuteTag(ExecuteTag* tag) override;
    void addInitAction(int spriteId, ExecuteTag* tag) override;
    void addFrameName(const String& name) override;
    int getLoadingFrame() const override { return m_loadingFrame; }
    int getVersion() const override { return m_version; }
    bool isMovie() const override { return true; }
    void setFileAttributes(std::uint32_t flags) override { m_fileAttributes = flags; }
    void setDebugId(const std::uint8_t* id) override;
    const std::uint8_t* getDebugId() const { return m_debugId; }

    int getFrameCount() const { return m_frameCount; }
    float getFrameRate() const { return m_frameRate; }
    // The frame rectangle, in pixels.
    const Rect& getFrameRect() const { return m_frameRect; }
    // Rounded up to whole pixels.
    int getWidthPixels() const;
    int getHeightPixels() const;
    std::uint32_t getFileLength() const { return m_fileLength; }
    std::uint32_t getFileAttributes() const { return m_fileAttributes; }
    // The control tags of a frame, or null outside the frames.
    const array<ExecuteTag*>* getPlaylist(int frame) const;
    // The init actions of a frame, or null outside the frames.
    const array<ExecuteTag*>* getInitActions(int frame) const;
    bool hasInitActions() const { return m_hasInitActions; }
    // Finds a frame by its label, in any letter case; frame may be null.
    bool getLabeledFrame(const char* label, int* frame) const;

private:
    void readTags(Stream* in, int end);
    // Whether the frame being loaded is inside the declared frames; logs
    // once per file when it is not.
    bool loadingFrameInRange();
    void releaseFrames();

    array<array<ExecuteTag*>> m_playlist;
    array<array<ExecuteTag*>> m_initActions;
    stringi_hash<int> m_namedFrames;
    Rect m_frameRect;
    float m_frameRate = 30.0f;
    int m_frameCount = 0;
    int m_loadingFrame = 0;
    int m_version = 0;
    std::uint32_t m_fileLength = 0;
    std::uint32_t m_fileAttributes = 0;
    std::uint8_t m_debugId[16] = {};
    bool m_hasInitActions = false;
    bool m_reportedExtraFrames = false;
};

} // namespace vantle

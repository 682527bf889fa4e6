#include "vantle/player/MovieDefImpl.h"

#include "vantle/core/String.h"
#include "vantle/core/StringI.h"
#include "vantle/core/log.h"
#include "vantle/io/BufferedFile.h"
#include "vantle/io/File.h"
#include "vantle/io/Stream.h"
#include "vantle/io/zlib_adapter.h"
#include "vantle/player/TagLoaders.h"
#include "vantle/script/ExecuteTag.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace vantle {

namespace {

constexpr std::uint32_t kSignatureFWS = 0x535746;
constexpr std::uint32_t kSignatureCWS = 0x535743;
constexpr int kTagEnd = 0;
constexpr int kTagShowFrame = 1;

std::uint32_t littleEndian32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

} // namespace

MovieDefImpl::MovieDefImpl(Player* player)
    : MovieDefinitionSub(player)
{
}

MovieDefImpl::~MovieDefImpl()
{
    releaseFrames();
}

void MovieDefImpl::releaseFrames()
{
    for (std::int32_t i = 0; i < m_playlist.size(); ++i) {
        for (std::int32_t j = 0; j < m_playlist[i].size(); ++j)
            delete m_playlist[i][j];
    }
    for (std::int32_t i = 0; i < m_initActions.size(); ++i) {
        for (std::int32_t j = 0; j < m_initActions[i].size(); ++j)
            delete m_initActions[i][j];
    }
    m_playlist.resize(0);
    m_initActions.resize(0);
}

bool MovieDefImpl::read(File* in)
{
    std::uint8_t header[8];
    int start = in ? in->tell() : 0;
    if (!in || start < 0 || in->read(header, 8) != 8) {
        logError("MovieDefImpl::read() -- file does not start with a SWF header!\n");
        return false;
    }
    std::uint32_t word = littleEndian32(header);
    std::uint32_t signature = word & 0xFFFFFF;
    std::uint32_t length = littleEndian32(header + 4);
    bool compressed = signature == kSignatureCWS;
    // A compressed body's positions count from its first inflated byte, so
    // its end lies 8 bytes before the declared length.
    if ((signature != kSignatureFWS && !compressed) || length < 8 || length > kMaxFileLength) {
        logError("MovieDefImpl::read() -- file does not start with a SWF header!\n");
        return false;
    }
    m_version = int(word >> 24);
    m_fileLength = length;
    // Plain positions are those of the file, which may not start at 0.
    if (!compressed && std::int64_t(start) + length > INT32_MAX) {
        logError("MovieDefImpl::read() -- file does not start with a SWF header!\n");
        return false;
    }
    int end = compressed ? int(length) - 8 : start + int(length);

    File* reader = compressed ? zlib_adapter::make_inflater(in) : makeBufferedFile(in);
    Stream* stream = new Stream(reader, compressed);
    stream->setEndPosition(end);

    m_frameRect.read(stream);
    m_frameRate = float(stream->readU16()) / 256.0f;
    m_frameCount = stream->readU16();
    if (m_frameCount == 0)
        m_frameCount = 1;
    m_playlist.resize(m_frameCount);
    m_initActions.resize(m_frameCount);

    readTags(stream, end);

    // The reading File goes first, then the stream over it.
    reader->close();
    delete reader;
    delete stream;
    return true;
}

void MovieDefImpl::readTags(Stream* in, int end)
{
    if (in->isOverrun()) {
        logError("movie ends inside its header\n");
        return;
    }
    while (in->getPosition() < end) {
        int type = in->openTag();
        if (in->isOverrun()) {
            logError("movie stops at a tag that cannot be read\n");
            return;
        }
        if (type == kTagEnd) {
            in->closeTag();
            if (in->getPosition() != end)
                logMsg("warning: hit stream-end tag, but not at the end of the file yet; stopping for safety\n");
            return;
        }
        if (type == kTagShowFrame) {
            ++m_loadingFrame;
        } else if (loader_function loader = tag_loaders::find(type)) {
            loader(in, type, this);
        } else {
            logMsg("*** no tag loader for type %d\n", type);
        }
        in->closeTag();
    }
}

bool MovieDefImpl::loadingFrameInRange()
{
    if (m_loadingFrame < m_frameCount)
        return true;
    if (!m_reportedExtraFrames) {
        m_reportedExtraFrames = true;
        logError("tags past the movie's last frame are ignored\n");
    }
    return false;
}

void MovieDefImpl::addExecuteTag(ExecuteTag* tag)
{
    if (!loadingFrameInRange()) {
        delete tag;
        return;
    }
    m_playlist[m_loadingFrame].push_back(tag);
}

void MovieDefImpl::addInitAction(int, ExecuteTag* tag)
{
    if (!loadingFrameInRange()) {
        delete tag;
        return;
    }
    m_initActions[m_loadingFrame].push_back(tag);
    m_hasInitActions = true;
}

void MovieDefImpl::addFrameName(const String& name)
{
    if (!loadingFrameInRange())
        return;
    m_namedFrames.set(StringI(name), m_loadingFrame);
}

void MovieDefImpl::setDebugId(const std::uint8_t* id)
{
    std::memcpy(m_debugId, id, sizeof(m_debugId));
}

int MovieDefImpl::getWidthPixels() const
{
    return int(std::ceil(m_frameRect.xMax - m_frameRect.xMin));
}

int MovieDefImpl::getHeightPixels() const
{
    return int(std::ceil(m_frameRect.yMax - m_frameRect.yMin));
}

const array<ExecuteTag*>* MovieDefImpl::getPlaylist(int frame) const
{
    return frame >= 0 && frame < m_playlist.size() ? &m_playlist[frame] : nullptr;
}

const array<ExecuteTag*>* MovieDefImpl::getInitActions(int frame) const
{
    return frame >= 0 && frame < m_initActions.size() ? &m_initActions[frame] : nullptr;
}

bool MovieDefImpl::getLabeledFrame(const char* label, int* frame) const
{
    if (!label)
        return false;
    auto it = m_namedFrames.find(StringI(label));
    if (it == m_namedFrames.end())
        return false;
    if (frame)
        *frame = it.value();
    return true;
}

} // namespace vantle

#include "graphics/TextureSequence.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/texture/CTextureManager.h"

namespace {

constexpr char k_sequenceMark[] = "_sequence_";
constexpr char k_timeMark[] = "_time";

// The milliseconds written after the first "_time" as the C library reads a
// decimal integer, held inside the 32-bit range (atoi's overflow is
// undefined); fallback when the name has no "_time".
std::int32_t DurationOf(const char* name, std::int32_t fallback)
{
    const char* time = std::strstr(name, k_timeMark);
    if (!time)
        return fallback;
    const long value = std::strtol(time + sizeof k_timeMark - 1, nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

} // namespace

bool IsTextureSequenceName(const char* name)
{
    return name && std::strstr(name, k_sequenceMark) != nullptr;
}

TextureSequence::TextureSequence(std::uint16_t parameterId, zanith::video::ITexture* texture)
    : m_parameterId(parameterId)
{
    const char* textureName = texture ? texture->getName() : nullptr;
    if (!textureName)
        return;
    const char* mark = std::strstr(textureName, k_sequenceMark);
    const std::string prefix =
        std::string(textureName, mark ? static_cast<std::size_t>(mark - textureName) : std::strlen(textureName)) +
        k_sequenceMark;

    const FileManager* files = FileManager::s_mgr;
    if (!files)
        return;
    const std::int32_t first = files->FindFileByPrefix(prefix.c_str());
    if (first < 0)
        return;
    // A resource at the top of the data path has no folder to list.
    const char* path = files->GetPath(first);
    if (!path || !std::strchr(path, '/'))
        return;
    char folder[256];
    if (!files->GetFolder(first, folder, sizeof folder))
        return;

    // Every match is listed, so that the frames kept are the first in name
    // order whatever the folder's own order is.
    const std::int32_t count = files->ListFolderByPrefix(folder, prefix.c_str(), nullptr, 0);
    if (count <= 0)
        return;
    std::vector<std::int32_t> ids(static_cast<std::size_t>(count));
    const std::int32_t listed = std::min(count, files->ListFolderByPrefix(folder, prefix.c_str(), ids.data(), count));
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(listed));
    for (std::int32_t i = 0; i < listed; ++i)
        if (const char* name = files->GetName(ids[static_cast<std::size_t>(i)]))
            names.emplace_back(name);
    std::sort(names.begin(), names.end());
    if (names.size() > static_cast<std::size_t>(k_maxFrames)) {
        AKLogger::LogGeneral("WARNING: texture sequence %s has %d frames; only the first %d are played\n",
                             prefix.c_str(), static_cast<int>(names.size()), k_maxFrames);
        names.resize(static_cast<std::size_t>(k_maxFrames));
    }

    zanith::video::IVideoDriver* driver = texture->getDriver();
    zanith::video::CTextureManager* textures = driver ? driver->getTextureManager() : nullptr;
    bool negativeLogged = false;
    std::int32_t start = 0;
    std::int32_t duration = k_defaultDuration;
    m_frames.reserve(names.size());
    for (const std::string& name : names) {
        duration = DurationOf(name.c_str(), duration);
        if (duration < 0) {
            if (!negativeLogged)
                AKLogger::LogGeneral("WARNING: texture sequence %s: frame %s has a negative duration; shown for 0 ms\n",
                                     prefix.c_str(), name.c_str());
            negativeLogged = true;
            duration = 0;
        }
        // The loop's length stays a 32-bit count of milliseconds.
        duration = std::min(duration, INT32_MAX - start);
        Frame frame;
        frame.start = start;
        frame.duration = duration;
        frame.end = start + duration;
        if (textures)
            frame.texture = textures->getTexture(name.c_str());
        m_frames.push_back(std::move(frame));
        start += duration;
    }
    m_totalDuration = start;
}

TextureSequence::TexturePtr TextureSequence::GetFrame(std::int32_t timeMs) const
{
    if (m_frames.empty())
        return nullptr;
    // Every frame lasts 0 ms: the loop has no time to play through.
    if (m_totalDuration == 0)
        return m_frames.front().texture;
    const std::int32_t t = timeMs % m_totalDuration;
    std::size_t from = static_cast<std::size_t>(m_currentFrame);
    // The search runs on from the frame found last only while time moves
    // forward within the first loop; a wrap, or a time earlier than that
    // frame (a reload, a material reused by a new level), starts over.
    if (timeMs > t || from >= m_frames.size() || t < m_frames[from].start)
        from = 0;
    std::size_t found = m_frames.size() - 1;
    for (std::size_t i = from; i < m_frames.size(); ++i)
        if (m_frames[i].end >= t) {
            found = i;
            break;
        }
    m_currentFrame = static_cast<std::int32_t>(found);
    return m_frames[found].texture;
}

void TextureSequence::Apply(zanith::video::CMaterial* material, std::int32_t timeMs) const
{
    if (!material || m_frames.empty())
        return;
    material->setParameter(m_parameterId, 0, GetFrame(timeMs).get());
}

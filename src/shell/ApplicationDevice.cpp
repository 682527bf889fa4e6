// Device classification and the performance profile of the application.
#include "shell/Application.h"
#include "brum/Console.h"

#include <cstdio>
#include <cstring>

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "resources/FileStream.h"
#include "zanith/video/IVideoDriver.h"


namespace {

// Classifies the graphics driver by its renderer name and prepares the performance profile and
// render switches from what it finds. DetectDeviceAndLoadProfile drives the sequence: vendor
// globals are set first, then a named record is read from the profile file into m_activeProfile,
// overridden in place, and finally the driver's graphics settings are copied into the render
// statics. It reads m_driver and m_screenWidth, so both have to be set before it runs.
constexpr const char kProfilesFile[] = "data/structs/PerformanceProfiles.gmap";
constexpr const char kProfileName[] = "Generation1";

} // namespace

const char* Application::GetRendererName() const
{
    return m_driver != nullptr ? m_driver->getRendererName().c_str() : "";
}

const char* Application::DetectDeviceGeneration()
{
    const char* renderer = GetRendererName();
    if (renderer == nullptr)
        renderer = "";
    brum::Print("\n");
    brum::Print("gpu renderer: %s", renderer);
    brum::Print("\n");
    brum::Print("num processors: %d", m_processorCount);

    // The first vendor substring found wins, so at most one vendor flag is set per call. Flags are
    // only raised here, never cleared.
    if (std::strstr(renderer, "Adreno")) {
        g_adrenoGPU = true;
    } else if (std::strstr(renderer, "SGX")) {
        g_powerVRGPU = true;
    } else if (std::strstr(renderer, "NVIDIA")) {
        g_nvidiaGPU = true;
    } else if (std::strstr(renderer, "Mali")) {
        g_maliGPU = true;
        if (std::strstr(renderer, "604"))
            g_disableGlyphTextureCache = true;
    }
    // Refines the SGX case above: a name containing "SGX 544" ends with g_powerVRGPU,
    // g_powerVR540GPU and g_useMediumpPrecision all set.
    if (std::strstr(renderer, "SGX 540")) {
        g_powerVR540GPU = true;
    } else if (std::strstr(renderer, "SGX 544")) {
        g_useMediumpPrecision = true;
        g_powerVR540GPU = true;
    }
    // The generation comes from m_forcedGeneration alone; the renderer name affects neither it nor
    // the returned profile name.
    iDeviceGeneration = static_cast<float>(m_forcedGeneration);
    brum::Print("\n");
    brum::Print("renderer: %s, generation: %f\n", renderer, static_cast<double>(iDeviceGeneration));
    return kProfileName;
}

float Application::GetDeviceGeneration() { return iDeviceGeneration; }

// Walks size-prefixed records and stops at the first whose header name matches. Damage met before
// the match ends the search with false, and profile is written only after a complete read.
bool Application::ReadPerformanceProfile(const void* data, std::int32_t size, const char* name,
                                         Structs::PerformanceProfile& profile)
{
    const char* wanted = name ? name : "";
    if (!data || size < 4)
        return false;
    RecordReader in(data, size);
    const std::int32_t count = in.ReadInt();
    // Every record needs at least its size word.
    if (count < 0 || !in.CheckCount(count, 4))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t recordSize = in.ReadInt();
        // Bounding the size by the bytes remaining keeps end inside the buffer and the sum below
        // from overflowing.
        if (in.IsBad() || recordSize < 4 || recordSize > in.Remaining())
            return false;
        const std::int32_t start = in.Tell();
        // The size word does not count itself: one at offset 4 holding 40 gives start 8 and end
        // 48, where the next size word lies.
        const std::int32_t end = start + recordSize;
        // The name must lie within the record.
        RecordReader record(&in, end);
        Structs::PerformanceProfileHeader header;
        if (!header.Read(record))
            return false;
        if (std::strcmp(header.GetName(), wanted) == 0) {
            // The full read covers the header again, so it begins at the record's start.
            in.Seek(start, 0);
            RecordReader whole(&in, end);
            Structs::PerformanceProfile read;
            if (!read.Read(whole))
                return false;
            profile = read;
            return true;
        }
        // Skips whatever the header read left unread, so records of differing lengths stay in
        // step.
        in.Seek(end, 0);
    }
    return false;
}

// On failure m_activeProfile keeps its previous contents. The file buffer is freed on both
// outcomes once it has loaded.
bool Application::LoadPerformanceProfile(const char* name)
{
    std::int32_t size = 0;
    void* data = FileStream::LoadFile(ResolveDataPath(kProfilesFile), &size);
    if (!data)
        return false;
    Structs::PerformanceProfile profile;
    bool found = false;
    const bool readable = size >= 4;
    if (readable)
        found = ReadPerformanceProfile(data, size, name, profile);
    FileStream::FreeLoadedFile(data);
    if (!found) {
        AKLogger::LogGeneral("Performance profile %s not found in %s (missing or damaged)", name ? name : "",
                      kProfilesFile);
        return false;
    }
    m_activeProfile = profile;
    return true;
}

void Application::AdjustPerformanceProfile(Structs::PerformanceProfile& profile, std::int32_t screenWidth)
{
    profile.SetValue(1, 0.0f);
    profile.SetFlag(7, false);
    if (!profile.Flag(28)) {
        profile.SetInteger(5, 1);
        profile.SetFlag(30, false);
        profile.SetInteger(7, 0);
        profile.SetFlag(39, false);
        profile.SetInteger(2, 2);
        profile.SetValue(6, 0.6f);
        profile.SetFlag(18, false);
        profile.SetFlag(16, false);
    } else {
        profile.SetValue(6, 0.9f);
        profile.SetFlag(30, false);
    }
    // A width of 1920 renders at scale 1.0, while 1921 gets 0.5 and the high-definition flag. The
    // narrower branch leaves that flag as loaded.
    if (screenWidth < 1921) {
        profile.SetValue(Structs::PerformanceProfile::kRenderScaleValue, 1.0f);
    } else {
        profile.SetFlag(Structs::PerformanceProfile::kHighDefinitionFlag, true);
        profile.SetValue(Structs::PerformanceProfile::kRenderScaleValue, 0.5f);
    }
}

void Application::DetectDeviceAndLoadProfile()
{
    LoadPerformanceProfile(DetectDeviceGeneration());
    // Has to follow the load, which replaces the whole profile and would discard these overrides.
    AdjustPerformanceProfile(m_activeProfile, m_screenWidth);
    // The post effects run with one ping-pong target, the least that makes
    // their manager at the machine's first update; bloom is not started.
    m_postEffectsLevel = 1;
    m_graphicsSettings = GraphicsSettings::ForDriver(m_driver);
    ApplyRenderSettings(GetRendererName(), m_graphicsSettings);
}

void Application::ApplyRenderSettings(const char* renderer, const GraphicsSettings& graphics)
{
    // The overlay takes the front tenth of the depth range and the world
    // lies behind it, so that the overlay needs no depth clear.
    if (renderer != nullptr && std::strstr(renderer, "Generation3")) {
        // The bands meet only at their edges: mid-depth 0.5 lands at 0.05 for the overlay and at
        // 0.45 for the world. Other renderers leave these ranges untouched.
        RANGE_OVERLAY_ENABLED = true;
        RANGE_OVERLAY_NEAR = 0.0f;
        RANGE_OVERLAY_FAR = 0.1f;
        RANGE_NORMAL_NEAR = 0.1f;
        RANGE_NORMAL_FAR = 0.8f;
        RANGE_SKYBOX_NEAR = 0.97f;
        RANGE_SKYBOX_FAR = 0.99f;
        RANGE_FLASH_NEAR = 0.99f;
        RANGE_FLASH_FAR = 1.0f;
    }
    s_shadowMaps = false;
    // The frame's reflection and distortion stages draw into the post
    // effects' targets, which the same settings make.
    s_shadowFitting = graphics.shadowFitting;
    s_planeReflection = graphics.planeReflection;
    s_distortionMap = graphics.distortionMap;
    s_outline = graphics.outline;
}

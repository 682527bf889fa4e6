/*
 * Loads raw sounds through a small engine whose stream and decoder tables the fixture fills, and
 * checks what comes of it. An accepted load gives a valid handle, and the data source behind it
 * answers for its format, group and duration. A refused load gives an invalid handle and leaves no
 * data source. No source pass runs here, so the tests see the state that the load call itself
 * leaves.
 */
#include "tymp_data_obj.h"
#include "tymp_engine_internal.h"
#include "tymp_group_manager.h"
#include "tymp_stream_interface.h"

#include <gtest/gtest.h>

#include <vector>

using tymp::DataHandle;
using tymp::DataObj;
using tymp::TympEngineInternal;

namespace {
// The built-in layout of the tables: streams 0 memory buffer, 1 C file; decoder
// 0 raw and an empty entry at 1.
struct LoadingEngine {
    // The order of the calls sets the type numbers, so swapping two of them would change what 0
    // and 1 mean in the tests below.
    LoadingEngine()
    {
        engine.RegisterStreamFactory(tymp::StreamMemoryBufferFactory);
        engine.RegisterStreamFactory(tymp::StreamCFileFactory);
        engine.RegisterDecoderFactory(tymp::DecoderRawFactory);
        engine.RegisterDecoderFactory(nullptr);
    }

    // The read lock covers the lookup alone. The pointer stays usable afterwards because no test
    // here runs a pass that could delete the data source.
    DataObj* Find(const DataHandle& handle)
    {
        engine.m_dataLock.ReadLock();
        DataObj* data = engine.FindDataSource(handle);
        engine.m_dataLock.ReadUnlock();
        return data;
    }

    TympEngineInternal engine;
};
}

TEST(DataSourceLoad, RawSoundOverAMemoryBufferReadsItsFormat)
{
    LoadingEngine fixture;
    // Half a second of stereo: 22050 frames of 2 channels are 44100 samples, and 22050 / 44100
    // gives the duration of 0.5 expected below.
    std::vector<std::int16_t> samples(44100 * 2 / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(i);
    tymp::MemoryBufferParams bytes;
    bytes.data = samples.data();
    bytes.size = static_cast<std::int32_t>(samples.size() * sizeof(std::int16_t));
    bytes.copy = true;
    TrackParams format{2, 44100, 16, 22050};
    GroupDesc music;
    music.name = "music";
    music.parent = 0;
    std::int32_t group = fixture.engine.GetGroupManager()->AddGroup(music);

    DataHandle handle = fixture.engine.LoadDataSource(0, &bytes, 0, &format, group);
    ASSERT_TRUE(handle.IsValid());
    DataObj* data = fixture.Find(handle);
    ASSERT_NE(data, nullptr) << "found in the pending registry";
    EXPECT_TRUE(data->IsDataSourceReady());
    EXPECT_EQ(data->GetGroup(), group);
    EXPECT_EQ(data->GetFormat().channels, 2);
    EXPECT_FLOAT_EQ(data->GetDuration(), 0.5f);

    DataHandle ungrouped = fixture.engine.LoadDataSource(0, &bytes, 0, &format, 77);
    ASSERT_TRUE(ungrouped.IsValid());
    EXPECT_EQ(fixture.Find(ungrouped)->GetGroup(), 0) << "an unknown group becomes master";
    // Sets the state back by hand to show that the duration depends on it: the format is still
    // there, yet the answer is 0.
    data->SetLoadState(DataObj::kWaiting);
    EXPECT_EQ(data->GetDuration(), 0.0f) << "not loaded yet";
}

TEST(DataSourceLoad, RefusedLoadsLeaveNothingBehind)
{
    LoadingEngine fixture;
    std::int16_t samples[8] = {};
    tymp::MemoryBufferParams bytes;
    bytes.data = samples;
    bytes.size = sizeof(samples);
    bytes.copy = true;
    TrackParams good{1, 8000, 16, 8};
    TrackParams silent{0, 8000, 16, 8};
    struct Case {
        const char* what;
        std::int32_t streamType;
        std::int32_t decoderType;
        TrackParams* format;
    };
    // With two streams registered the valid stream types are 0 and 1, so 2 is the first one out of
    // range.
    for (const Case& c : {Case{"stream type equal to the count", 2, 0, &good},
                          Case{"negative stream type", -1, 0, &good},
                          Case{"empty decoder entry", 0, 1, &good},
                          Case{"decoder type out of range", 0, 5, &good},
                          Case{"no channels", 0, 0, &silent}}) {
        DataHandle handle = fixture.engine.LoadDataSource(c.streamType, &bytes, c.decoderType, c.format, 0);
        EXPECT_FALSE(handle.IsValid()) << c.what;
    }
    // Counts what is left after the five refusals; 0 means that no half-made data source stayed in
    // a registry.
    DataHandle all[4];
    EXPECT_EQ(fixture.engine.GetAllDataSources(all, 4), 0);
    // A C file that does not exist gives no stream cursor.
    DataHandle missing =
        fixture.engine.LoadDataSource(1, const_cast<char*>("/nonexistent/arkwarden.raw"), 0, &good, 0);
    EXPECT_FALSE(missing.IsValid());
}

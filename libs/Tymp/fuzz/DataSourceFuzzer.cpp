// Raw sound loads: the first 16 bytes are the track parameters, the rest the
// sample bytes, loaded through a memory buffer stream and the raw decoder now,
// in the background with each loading flag, and converted both ways; source
// passes run the loads, then everything is released. Impossible formats must
// answer invalid handles or fail their load.
#include "tymp_data_obj.h"
#include "tymp_decoder_interface.h"
#include "tymp_engine_internal.h"
#include "tymp_stream_interface.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < sizeof(TrackParams) || size > (1u << 16))
        return 0;
    TrackParams format;
    std::memcpy(&format, data, sizeof(format));
    tymp::MemoryBufferParams bytes{const_cast<std::uint8_t*>(data + sizeof(format)),
                                   static_cast<std::int32_t>(size - sizeof(format)), true, false};

    tymp::TympEngineInternal engine;
    // Keeps a hostile format from asking for more than a fuzzing run can give.
    engine.SetDecodedSizeLimit(1 << 20);
    engine.RegisterStreamFactory(tymp::StreamMemoryBufferFactory);
    engine.RegisterDecoderFactory(tymp::DecoderRawFactory);
    tymp::DataHandle handles[6];
    handles[0] = engine.LoadDataSource(0, &bytes, 0, &format, format.channels);
    for (std::int32_t flags = 0; flags < 3; ++flags)
        handles[1 + flags] = engine.LoadDataSourceAsync(0, &bytes, 0, &format, 0, flags);
    handles[4] = engine.ConvertToRawSource(handles[0]);
    handles[5] = engine.ConvertToRamBufferSource(handles[0]);
    engine.UpdateSources();
    for (const tymp::DataHandle& handle : handles) {
        engine.m_dataLock.ReadLock();
        if (tymp::DataObj* source = engine.FindDataSource(handle)) {
            TrackParams loaded = source->GetFormat();
            // A loaded source describes samples it really holds.
            if (source->IsDataSourceReady() && loaded.channels < 1)
                __builtin_trap();
            (void)source->GetDuration();
        }
        engine.m_dataLock.ReadUnlock();
    }
    tymp::DataHandle all[8];
    (void)engine.GetAllDataSources(all, 8);
    engine.ReleaseGroupDataSources(0);
    engine.UpdateSources();
    return 0;
}

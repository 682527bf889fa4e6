// A raw sound load: the first 16 bytes are the track parameters, the rest the
// sample bytes, loaded through a memory buffer stream and the raw decoder.
// Impossible formats must answer invalid handles; everything loaded goes with
// the engine.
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
    engine.RegisterStreamFactory(tymp::StreamMemoryBufferFactory);
    engine.RegisterDecoderFactory(tymp::DecoderRawFactory);
    tymp::DataHandle handle = engine.LoadDataSource(0, &bytes, 0, &format, format.channels);
    if (handle.IsValid()) {
        engine.m_dataLock.ReadLock();
        if (tymp::DataObj* source = engine.FindDataSource(handle))
            (void)source->GetDuration();
        engine.m_dataLock.ReadUnlock();
    }
    tymp::DataHandle all[2];
    (void)engine.GetAllDataSources(all, 2);
    return 0;
}

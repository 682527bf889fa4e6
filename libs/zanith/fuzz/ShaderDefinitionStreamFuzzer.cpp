/*
 * Feeds one byte stream to the readers of two shader record types. The first byte picks the type
 * for the whole run, and the remaining bytes are consumed record by record from a single file
 * position. Reading ends at the first failure or after 64 records.
 */
#include "zanith/core/SSharedString.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/material/SShaderParameterDef.h"
#include "zanith/video/material/SShaderVertexAttributeDef.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>

// Reads parameter and vertex attribute stream records one after the other, as
// compiled shader caches hold them, until a record fails.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = (zanith::core::SSharedString::poolHook(true), true);
    (void)started;
    if (size < 1 || size > 0x7FFFFFFF)
        return 0;
    // Only the lowest bit counts: 0x03 selects vertex attributes, 0x02 parameters.
    const bool attributes = data[0] & 1;
    boost::intrusive_ptr<zanith::io::CMemoryReadFile> file(new zanith::io::CMemoryReadFile(
        data + 1, static_cast<std::int32_t>(size - 1), "records", false));
    for (int i = 0; i < 64; ++i) {
        bool ok;
        if (attributes) {
            zanith::video::SShaderVertexAttributeDef def;
            ok = def.read(file.get());
        } else {
            zanith::video::SShaderParameterDef def;
            ok = def.read(file.get());
        }
        if (!ok)
            break;
    }
    return 0;
}

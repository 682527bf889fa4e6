// Musepack data through the Musepack cursor.
#include "CodecFuzzer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzDecoder(tymp::DecoderMPC8Factory(nullptr), data, size);
}

// Ogg Vorbis data through the Vorbis cursor.
#include "CodecFuzzer.h"

// stb_vorbis (Debian's libstb, used as shipped) leaks a block when it gives up
// on some damaged headers; leaks inside it are reported upstream, not here. Our
// own code stays under the leak checker.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libstb.so\n";
}

// On some damaged headers stb_vorbis asks malloc for absurd sizes, which the C
// library refuses with null (and stb_vorbis then gives up cleanly); let the
// sanitizer's allocator answer the same way instead of stopping the run.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzDecoder(tymp::DecoderStbVorbisFactory(nullptr), data, size);
}

// Reads arbitrary bytes as attribute XML and hands the set to the readers of
// material attribute forms: the global material parameters (whole and values
// only), a render pass's render states and a parameter definition.

#include "zanith/core/MemoryPools.h"
#include "zanith/core/SSharedString.h"
#include "zanith/io/CAttributes.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/io/CXMLAttributesReader.h"
#include "zanith/io/SAttributeReadWriteOptions.h"
#include "zanith/video/CGlobalMaterialParameterManager.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/SRenderPass.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zanith;
    static const bool started = (core::SSharedString::poolHook(true), true);
    (void)started;
    if (size > (1u << 20))
        return 0;
    boost::intrusive_ptr<io::IReadFile> file =
        new io::CMemoryReadFile(data, static_cast<std::int32_t>(size), "fuzz.xml", false);
    io::IAttributesPtr set = new io::CAttributes(nullptr);
    io::CXMLAttributesReader reader(io::createXMLReader(file), false, nullptr);
    reader.read(set.get());

    const std::size_t blocks = memory::getMatrix4BlocksInUse();
    {
        video::CGlobalMaterialParameterManager globals;
        globals.deserializeAttributes(set.get());
        io::SAttributeReadWriteOptions valuesOnly;
        valuesOnly.Flags = io::SAttributeReadWriteOptions::EARWF_VALUES_ONLY;
        globals.deserializeAttributes(set.get(), &valuesOnly);
        globals.releaseValueResources();
    }
    // Every matrix block taken while reading goes back with the values.
    if (memory::getMatrix4BlocksInUse() != blocks)
        std::abort();

    video::SRenderPass pass(nullptr);
    pass.deserializeAttributes(set.get());
    video::SShaderParameterDef def("fogColor", 0, 0, 1);
    def.deserializeAttributes(set.get());
    return 0;
}

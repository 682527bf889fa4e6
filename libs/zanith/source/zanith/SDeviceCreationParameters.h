#pragma once

#include <cstdint>

namespace zanith {

// What the device is created with; copied whole into the device. Fields the
// device does not read are carried for the engine's services.
struct SDeviceCreationParameters
{
    std::uint32_t parameter1 = 262144;
    std::uint32_t parameter2 = 128;
    std::uint8_t parameter3 = 0;
    std::uint8_t parameter4 = 0;
    // The engine version the application was built against.
    const char* engineVersion = "0.1.0.2";
    std::uint32_t parameter6 = 5242880;
    std::uint32_t parameter7 = 655360;
    // Byte sizes of the video driver's batching vertex and index buffers.
    std::uint32_t batchVertexBufferSize = 68608;
    std::uint32_t batchIndexBufferSize = 8576;
};

} // namespace zanith

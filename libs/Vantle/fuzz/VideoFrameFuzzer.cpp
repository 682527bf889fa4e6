// Video frames come from the decoder of a movie's video file: descriptors
// made from arbitrary bytes, each plane over a buffer of exactly the bytes
// it describes, handed to a video handler that then displays on the
// recording renderer. Nothing may be read past a plane's described bytes,
// nor written past a staging buffer or a bitmap's texels.
#include "VideoFrameFuzzInput.h"

#include "support/RecordingRenderHandler.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/geometry/Rect.h"
#include "vantle/render/VideoHandler.h"
#include "vantle/vantle.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The bytes a plane's descriptor covers; 0 when it covers none.
std::size_t describedBytes(const vantle_test::VideoFrameFuzzRecord::Plane& plane)
{
    if (plane.width <= 0 || plane.height <= 0 || plane.stride < 0)
        return 0;
    return std::size_t(plane.stride) * std::size_t(plane.height - 1) + std::size_t(plane.width);
}

// Larger planes are left out, so that runs stay quick: the copy and upload
// paths are the same for every size.
constexpr std::size_t kMaxPlaneBytes = 256u << 10;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool started = [] {
        vantle::init(nullptr);
        return true;
    }();
    (void)started;
    using Record = vantle_test::VideoFrameFuzzRecord;
    if (size > 16 * Record::kRecordSize)
        return 0;
    vantle_test::CallLog log;
    vantle_test::RecordingRenderHandler renderer(log);
    vantle::SmartPtr<vantle::VideoHandler> handler(new vantle::VideoHandler());
    for (std::size_t at = 0; at + Record::kRecordSize <= size; at += Record::kRecordSize) {
        const Record record = Record::read(data + at);
        vantle::VideoFrame frame;
        frame.format = record.format;
        frame.width = record.width;
        frame.height = record.height;
        frame.xMin = float(record.picture[0]);
        frame.xMax = float(record.picture[1]);
        frame.yMin = float(record.picture[2]);
        frame.yMax = float(record.picture[3]);
        std::unique_ptr<std::uint8_t[]> planes[3];
        bool fits = true;
        for (int p = 0; p < 3; ++p) {
            const Record::Plane& plane = record.planes[p];
            const std::size_t bytes = describedBytes(plane);
            if (bytes > kMaxPlaneBytes)
                fits = false;
            frame.planes[p].stride = plane.stride;
            frame.planes[p].width = plane.width;
            frame.planes[p].height = plane.height;
            if (plane.noData || !fits)
                continue;
            // Exactly the described bytes (one for none, so that the pointer
            // is set): a read past them is an over-read.
            planes[p].reset(new std::uint8_t[bytes ? bytes : 1]);
            std::memset(planes[p].get(), record.fill, bytes ? bytes : 1);
            frame.planes[p].data = planes[p].get();
        }
        if (!fits)
            continue;
        if (record.action & 1)
            handler->clear();
        handler->setFrame(frame);
        if (!(record.action & 2))
            handler->display(vantle::Matrix(), vantle::Rect{0, 100, 0, 100}, vantle::RGBA());
    }
    return 0;
}

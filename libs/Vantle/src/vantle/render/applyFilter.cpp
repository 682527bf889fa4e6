/*
 * Blurs one-byte images in two separate passes, rows then columns, and copies windows between
 * images. applyFilter runs a pass for each blur size above zero and exchanges the job's views
 * after it, so the second pass reads what the first wrote and no third image is needed. Both
 * directions share blurPass, which varies only its steps and line counts and takes its weights
 * from makeGaussianKernel. A blur in both directions therefore overwrites the original source
 * pixels.
 */
#include "vantle/render/applyFilter.h"

#include "vantle/core/log.h"
#include "vantle/display/Effect.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace vantle {

namespace {

// The blur size of a record as a radius: what is not a finite positive
// number counts as 0, and the radius stops at the kernel table's reach.
float blurSize(const FilterRecord& filter, int offset)
{
    const float size = filter.getFloat(offset);
    if (!std::isfinite(size) || size < 0.0f)
        return 0.0f;
    return size > float(kMaxBlurRadius) ? float(kMaxBlurRadius) : size;
}

bool sameShape(const ImageView& a, const ImageView& b)
{
    return a.width == b.width && a.height == b.height && a.bytesPerPixel == b.bytesPerPixel;
}

bool usable(const ImageView& view)
{
    return view.data && view.width > 0 && view.height > 0 && view.x >= 0 && view.y >= 0 && view.bytesPerPixel > 0 &&
        view.pitch >= view.x + view.width * view.bytesPerPixel;
}

// What the passes can run on: two one-byte views of one size.
bool checkViews(const FilterJob& job)
{
    if (!usable(job.source) || !usable(job.destination) || !sameShape(job.source, job.destination) ||
        job.source.bytesPerPixel != 1) {
        logError("error: image filter views do not match (%dx%d, %dx%d)\n", int(job.source.width),
            int(job.source.height), int(job.destination.width), int(job.destination.height));
        return false;
    }
    return true;
}

// One pass along the rows, or down the columns (stepping by the pitch).
void blurPass(FilterJob& job, float size, bool vertical)
{
    // A size from 0.5 up to just below 1 gets past this test with radius 0, whose single weight 1
    // makes the pass a plain copy.
    if (!job.filter || std::int32_t(2.0f * size) < 1 || !checkViews(job))
        return;
    const std::int32_t r = std::int32_t(size);
    // The kernel fills at most 2 x 127 + 1 = 255 entries; the clamp in blurSize is what keeps it
    // inside this array.
    float weights[2 * kMaxBlurRadius + 2];
    makeGaussianKernel(weights, r);
    const ImageView& src = job.source;
    const ImageView& dst = job.destination;
    const std::int32_t length = vertical ? src.height : src.width;
    const std::int32_t lines = vertical ? src.width : src.height;
    const std::intptr_t srcStep = vertical ? src.pitch : 1;
    const std::intptr_t dstStep = vertical ? dst.pitch : 1;
    for (std::int32_t line = 0; line < lines; ++line) {
        // Column number line starts that many bytes into the top row, which relies on checkViews
        // admitting one byte per pixel only. The views must not overlap, or later taps would read
        // pixels already blurred.
        const std::uint8_t* in = vertical ? src.row(0) + line : src.row(line);
        std::uint8_t* out = vertical ? dst.row(0) + line : dst.row(line);
        for (std::int32_t at = 0; at < length; ++at) {
            // Keeps at + k between 0 and length - 1: with r = 2 and at = 0 in a line of 10, k runs
            // from 0 to 2 and uses weights 2 to 4.
            const std::int32_t first = -r > -at ? -r : -at;
            const std::int32_t last = r < length - 1 - at ? r : length - 1 - at;
            float sum = 0.0f;
            for (std::int32_t k = first; k <= last; ++k)
                sum += float(in[(at + k) * srcStep]) * weights[k + r];
            // Clamped before the cast, since rounding can lift a sum slightly over 255 and
            // converting an out-of-range float is undefined.
            out[at * dstStep] = sum >= 255.0f ? 255 : sum > 0.0f ? std::uint8_t(sum) : 0;
        }
    }
}

} // namespace

void makeGaussianKernel(float* weights, std::int32_t radius)
{
    if (radius <= 0) {
        weights[0] = 1.0f;
        return;
    }
    const float sigma = float(radius) * 0.5f;
    const float scale = 1.0f / (std::sqrt(2.0f * 3.14159265f) * sigma);
    float sum = 0.0f;
    for (std::int32_t i = -radius; i <= radius; ++i) {
        const float w = std::exp(-float(i * i) / (2.0f * sigma * sigma)) * scale;
        weights[i + radius] = w;
        sum += w;
    }
    // The samples stop at two sigma and do not add up to 1 by themselves; for radius 1 the
    // division gives about 0.11, 0.79 and 0.11.
    for (std::int32_t i = 0; i <= 2 * radius; ++i)
        weights[i] /= sum;
}

void blurHorizontal(FilterJob& job)
{
    if (job.filter)
        blurPass(job, blurSize(*job.filter, FilterRecord::BLUR_X), false);
}

void blurVertical(FilterJob& job)
{
    if (job.filter)
        blurPass(job, blurSize(*job.filter, FilterRecord::BLUR_Y), true);
}

void applyFilter(FilterJob& job)
{
    const bool blur = job.filter && job.filter->type == FilterRecord::BLUR && checkViews(job);
    if (blur && blurSize(*job.filter, FilterRecord::BLUR_X) > 0.0f) {
        blurHorizontal(job);
        std::swap(job.source, job.destination);
    }
    if (blur && blurSize(*job.filter, FilterRecord::BLUR_Y) > 0.0f) {
        blurVertical(job);
        std::swap(job.source, job.destination);
    }
    // Undoes the last exchange: after one pass the destination is the memory it came in with,
    // after two it is the source's.
    std::swap(job.source, job.destination);
}

void copyView(const ImageView& source, const ImageView& destination)
{
    if (!usable(source) || !usable(destination) || !sameShape(source, destination)) {
        logError("error: image views do not match (%dx%d, %dx%d)\n", int(source.width), int(source.height),
            int(destination.width), int(destination.height));
        return;
    }
    const std::size_t bytes = std::size_t(source.width) * std::size_t(source.bytesPerPixel);
    for (std::int32_t row = 0; row < source.height; ++row)
        std::memmove(destination.row(row), source.row(row), bytes);
}

} // namespace vantle

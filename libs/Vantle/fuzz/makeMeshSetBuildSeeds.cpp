// Writes the seed corpus of fuzz_meshset_build: a square, a circle of
// quadratic edges, a bow-tie, open halves of one contour, two sub-shapes,
// strokes of several widths in both stroke modes, and shapes with NaN,
// infinite and huge coordinates and tolerances.
#include "MeshSetFuzzInput.h"

#include "support/SeedFiles.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

using vantle_test::MeshSetFuzzWriter;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<std::vector<std::uint8_t>> seeds;
    auto square = [](MeshSetFuzzWriter& w, float x, float y, float side, int fill0, int line, bool newShape) {
        w.path(fill0, 0, line, x, y, newShape).lineTo(x + side, y).lineTo(x + side, y + side).lineTo(x, y + side).lineTo(x, y);
    };
    {
        MeshSetFuzzWriter w(0, 1.0f, {0}, {});
        square(w, 0, 0, 100, 1, 0, false);
        seeds.push_back(w.bytes);
    }
    {
        MeshSetFuzzWriter w(1, 0.5f, {0}, {1.0f});
        w.path(1, 0, 1, 100, 0);
        const double step = M_PI / 4.0;
        for (int i = 1; i <= 8; ++i)
            w.curveTo(float(108 * std::cos((i - 0.5) * step)), float(108 * std::sin((i - 0.5) * step)),
                float(100 * std::cos(i * step)), float(100 * std::sin(i * step)));
        seeds.push_back(w.bytes);
    }
    {
        MeshSetFuzzWriter w(0, 1.0f, {0}, {});
        w.path(1, 0, 0, 0, 0).lineTo(100, 100).lineTo(100, 0).lineTo(0, 100).lineTo(0, 0);
        seeds.push_back(w.bytes);
    }
    {
        MeshSetFuzzWriter w(1, 1.0f, {0}, {});
        w.path(1, 0, 0, 0, 0).lineTo(100, 0).lineTo(100, 100);
        w.path(1, 0, 0, 0, 0).lineTo(0, 100).lineTo(100, 100);
        seeds.push_back(w.bytes);
    }
    {
        MeshSetFuzzWriter w(0, 2.0f, {0, 0x40}, {2.0f, 0.5f});
        square(w, 0, 0, 100, 1, 1, false);
        square(w, 200, 0, 100, 2, 2, true);
        seeds.push_back(w.bytes);
    }
    for (int flags : {0, 2, 3}) {
        MeshSetFuzzWriter w(flags, 1.0f, {0}, {2.0f, 40.0f, -1.0f});
        w.path(0, 0, 1, 0, 0).lineTo(100, 0);
        w.path(0, 0, 2, 0, 0).lineTo(100, 0).lineTo(100, 100).lineTo(0, 30);
        w.path(1, 0, 3, 0, 0).curveTo(50, 80, 100, 0).lineTo(0, 0);
        seeds.push_back(w.bytes);
    }
    for (float tolerance : {nan, -1.0f, 0.0f, 1e-6f, inf}) {
        MeshSetFuzzWriter w(1, tolerance, {0}, {nan});
        w.path(1, 1, 1, nan, inf).lineTo(3e38f, -3e38f).curveTo(nan, 1, -3e38f, 3e38f).lineTo(0, 0);
        w.path(1, 0, 1, 0, 0).curveTo(1e6f, 1e6f, 2e6f, 0).lineTo(0, 0);
        seeds.push_back(w.bytes);
    }
    return vantle_test::writeSeedFiles(argv[1], seeds) ? 0 : 1;
}

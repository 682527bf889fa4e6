// Writes the seed corpus of fuzz_meshset_build: a square, a circle of
// quadratic edges, a bow-tie, open halves of one contour, two sub-shapes,
// strokes of several widths in both stroke modes, shapes with NaN, infinite
// and huge coordinates and tolerances, and two inputs that once hung the
// tessellator.
#include "MeshSetFuzzInput.h"

#include "support/SeedFiles.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

using vantle_test::MeshSetFuzzWriter;

// Each block or loop pass fills a writer of its own and copies its bytes into the list, so no path
// leaks from one seed into the next. The five blocks, three flag values, five tolerances and two
// fixed inputs make 15 seeds.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<std::vector<std::uint8_t>> seeds;
    // The last lineTo returns to the start, so the outline is closed by its own points. Line
    // numbers count from 1 into the writer's list of widths; seeds without widths pass 0.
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
        // Eight curves of 45 degrees each. The control point lies half a step before the end
        // point, at radius 108, close to 100 / cos(22.5 degrees) = 108.2, which keeps the curve's
        // middle about 100 from the centre. The last end point has a y of about -2e-14 instead of
        // 0, so the contour closes only to within rounding.
        const double step = M_PI / 4.0;
        for (int i = 1; i <= 8; ++i)
            w.curveTo(float(108 * std::cos((i - 0.5) * step)), float(108 * std::sin((i - 0.5) * step)),
                float(100 * std::cos(i * step)), float(100 * std::sin(i * step)));
        seeds.push_back(w.bytes);
    }
    {
        MeshSetFuzzWriter w(0, 1.0f, {0}, {});
        // The two diagonals cross at (50, 50), where no vertex is given, so the crossing has to be
        // found from the edges.
        w.path(1, 0, 0, 0, 0).lineTo(100, 100).lineTo(100, 0).lineTo(0, 100).lineTo(0, 0);
        seeds.push_back(w.bytes);
    }
    {
        MeshSetFuzzWriter w(1, 1.0f, {0}, {});
        // Both paths run from (0, 0) to (100, 100), one by each of the other corners. Neither is
        // closed, and they outline the square only when joined with one of them reversed.
        w.path(1, 0, 0, 0, 0).lineTo(100, 0).lineTo(100, 100);
        w.path(1, 0, 0, 0, 0).lineTo(0, 100).lineTo(100, 100);
        seeds.push_back(w.bytes);
    }
    {
        // Two fills and two widths, one of each per square. The second square starts a new
        // sub-shape and lies 100 units clear of the first.
        MeshSetFuzzWriter w(0, 2.0f, {0, 0x40}, {2.0f, 0.5f});
        square(w, 0, 0, 100, 1, 1, false);
        square(w, 200, 0, 100, 2, 2, true);
        seeds.push_back(w.bytes);
    }
    for (int flags : {0, 2, 3}) {
        // The widths serve one path each: 2 for a single segment, 40 for an open path with
        // corners, and the negative one for a curve that returns to its start and is filled as
        // well.
        MeshSetFuzzWriter w(flags, 1.0f, {0}, {2.0f, 40.0f, -1.0f});
        w.path(0, 0, 1, 0, 0).lineTo(100, 0);
        w.path(0, 0, 2, 0, 0).lineTo(100, 0).lineTo(100, 100).lineTo(0, 30);
        w.path(1, 0, 3, 0, 0).curveTo(50, 80, 100, 0).lineTo(0, 0);
        seeds.push_back(w.bytes);
    }
    for (float tolerance : {nan, -1.0f, 0.0f, 1e-6f, inf}) {
        MeshSetFuzzWriter w(1, tolerance, {0}, {nan});
        // The first path has the same fill on both sides. From 3e38 to -3e38 the difference is
        // 6e38, beyond the float maximum of about 3.4e38, so even finite end points overflow to
        // infinity when subtracted.
        w.path(1, 1, 1, nan, inf).lineTo(3e38f, -3e38f).curveTo(nan, 1, -3e38f, 3e38f).lineTo(0, 0);
        // Finite but a million units across, so that a tolerance such as 1e-6 asks for a very fine
        // division of the curve.
        w.path(1, 0, 1, 0, 0).curveTo(1e6f, 1e6f, 2e6f, 0).lineTo(0, 0);
        seeds.push_back(w.bytes);
    }
    // Inputs that once kept the tessellator busy for minutes: a curve across
    // the whole float range, and a stroke 65,535 pixels wide along a
    // microscopic curve (both under the canvas flags).
    seeds.push_back({
        0x01, 0x00, 0x4e, 0x00, 0x80, 0x7f, 0x01, 0x00, 0x01, 0x00, 0x00, 0xc0, 0x7f, 0x11,
        0x01, 0x00, 0x00, 0xc0, 0x7f, 0x00, 0x00, 0x80, 0x7f, 0x03, 0x00, 0xe6, 0xb1, 0x2a,
        0x7f, 0xe6, 0xb1, 0x61, 0xff, 0x01, 0x00, 0x00, 0xc0, 0x7f, 0x00, 0x00, 0x74, 0x69,
        0x6d, 0x65, 0x72, 0x01, 0x01, 0x00, 0x00, 0x62, 0x64, 0x66, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x02, 0x01, 0x32, 0x24, 0x74, 0xa0, 0x49, 0xa7, 0x24, 0x74, 0x49, 0x00,
        0x24, 0xf4, 0x49, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00,
    });
    seeds.push_back({
        0x27, 0x00, 0x00, 0x80, 0x02, 0x00, 0x70, 0x73, 0x6e, 0x61, 0x6d, 0x65, 0x73, 0x00,
        0x80, 0x3f, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x20, 0x42, 0x00,
        0x00, 0x80, 0xbf, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
        0x00, 0x00, 0x00, 0xc8, 0x42, 0x00, 0x00, 0x00, 0x00, 0x65, 0x73, 0x7f, 0x03, 0x00,
        0xe6, 0xb1, 0x61, 0x7f, 0xe6, 0xb1, 0x61, 0xff, 0x01, 0x00, 0x00, 0xc0, 0x7f, 0x00,
        0x00, 0x80, 0x3f, 0xe6, 0xb1, 0x61, 0xff, 0xe6, 0xb1, 0x61, 0x7f, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    });
    return vantle_test::writeSeedFiles(argv[1], seeds) ? 0 : 1;
}

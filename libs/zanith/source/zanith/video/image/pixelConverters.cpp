/*
 * Converts rectangles of pixels between formats whose channels are bit fields in 8-, 16-, 24- or
 * 32-bit pixels. The entry points choose from the bit counts in PFDTable how colour and alpha are
 * resized; convertWith turns the two descriptors into a Plan of masks and shifts, and pickKinds
 * selects the matching instance of run. That instance loads a pixel, ORs four channel terms and
 * the fill together, and stores the result. The choice is made once per call, so the pixel loop
 * does not test format or mode. No state is kept between calls.
 */
#include "zanith/video/image/pixelConverters.h"

#include <cstddef>

namespace zanith {
namespace video {
namespace pixel_format {
namespace detail {

// Entry v holds v's bits repeated across 16 bits, so its top n bits are v stretched over the full
// n-bit range. The 2-bit value 2 gives 0xAAAA, and 0xAAAA >> 8 is 170, two thirds of 255.
const std::uint16_t BitExpandTable1[2] = {0x0000, 0xFFFF};
const std::uint16_t BitExpandTable2[4] = {0x0000, 0x5555, 0xAAAA, 0xFFFF};
const std::uint16_t BitExpandTable4[16] = {0x0000, 0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777,
                                           0x8888, 0x9999, 0xAAAA, 0xBBBB, 0xCCCC, 0xDDDD, 0xEEEE, 0xFFFF};

namespace {

// How a channel is resized: Shift for equal or fewer bits, Replicate for up to twice as many,
// Lookup beyond that. pickModes packs two modes into one number in base 3, so a fourth mode would
// need a larger factor there.
enum Mode
{
    Shift,
    Replicate,
    Lookup
};

// Pixel storage: 8-, 16- and 32-bit words, and three bytes.
enum Kind
{
    // The first three values equal the conversion classes 0, 1 and 2, which kindOf passes on
    // unchanged; K24 has to stay outside that range.
    K8,
    K16,
    K32,
    K24
};

// One channel's plan. Every shift count is within 0..31; a part whose count the
// rules put out of range has a zero mask instead, so the per-pixel expression
// needs no tests.
struct Channel
{
    std::uint32_t srcMask = 0;
    std::uint32_t dstMask = 0; // shift/lookup term and first replicate part
    std::uint32_t srcShift = 0;
    std::uint32_t dstShift = 0;
    std::uint32_t repMask = 0; // source bits copied into the low destination bits
    std::uint32_t repDstMask = 0;
    std::uint32_t repShift = 0;
    std::uint32_t repDstShift = 0;
    std::uint32_t lookupShift = 0; // 16 - destination bits
    std::uint32_t indexMask = 0;
    // Indexed by the channel's value. Its 256 entries are the reason planChannel turns down Lookup
    // sources wider than 8 bits.
    std::uint16_t table[256] = {};
};

struct Plan
{
    // Red, green, blue, alpha, matching the arrays in convertWith; pixel applies the alpha mode to
    // the last one.
    Channel c[4];
    std::uint32_t fill = 0;
};

Mode chooseMode(std::uint32_t sW, std::uint32_t dW)
{
    // A channel the source lacks counts as having the destination's width, which leads to Shift.
    // Going from 8 to 5 bits gives Shift, 5 to 8 Replicate (8 is not above 10), and 2 to 8 Lookup.
    const std::uint32_t m = sW ? sW : dW;
    if (dW == 0 || m >= dW)
        return Shift;
    return dW > 2 * m ? Lookup : Replicate;
}

// C++ leaves a 32-bit shift by a negative count, or by 32 or more, undefined.
bool validShift(int count) { return count >= 0 && count < 32; }

void planChannel(Channel& c, std::uint32_t sM, std::uint32_t dM, int sW, int dW, int sS, int dS, Mode mode)
{
    // Narrowing raises the source shift so that the low bits drop out; widening up to double
    // raises the destination shift so that the top bits line up. Beyond double, the table value
    // already has full width and dS stays. The first dS is kept because replicated bits go to the
    // channel's low end.
    const int dS0 = dS;
    if (dW < sW)
        sS += sW - dW;
    else if (dW <= 2 * sW)
        dS += dW - sW;
    c.srcMask = sM;
    if (validShift(sS) && validShift(dS))
    {
        c.dstMask = dM;
        c.srcShift = std::uint32_t(sS);
        c.dstShift = std::uint32_t(dS);
    }
    if (mode == Replicate)
    {
        // From 5 to 8 bits k is 2, so the top 3 source bits also fill the low 3 destination bits:
        // 22 (10110) gives 22 << 3 = 176 and 22 >> 2 = 5, together 181. For a channel that is not
        // widened k is at least sW, so the mask below comes out zero.
        const int k = 2 * sW - dW;
        if (validShift(k) && validShift(sS + k) && validShift(dS0))
        {
            c.repMask = sM & (sM << k);
            c.repShift = std::uint32_t(sS + k);
            c.repDstShift = std::uint32_t(dS0);
            c.repDstMask = dM;
        }
    }
    else if (mode == Lookup)
    {
        // Only 1-, 2- and 4-bit sources are widened this way by the known formats;
        // other sizes up to 8 bits get the same repetition, wider ones nothing.
        const int lookupShift = 16 - dW;
        if (sW > 8 || lookupShift < 0 || !c.dstMask)
        {
            c.dstMask = 0;
            return;
        }
        c.lookupShift = std::uint32_t(lookupShift);
        c.indexMask = (1u << sW) - 1;
        const std::uint16_t* fixed = sW == 1 ? BitExpandTable1 : sW == 2 ? BitExpandTable2 : sW == 4 ? BitExpandTable4 : nullptr;
        for (std::uint32_t v = 0; v <= c.indexMask; ++v)
        {
            if (fixed)
                c.table[v] = fixed[v];
            else if (sW > 0)
            {
                std::uint32_t repeated = 0;
                // Lays copies of v from bit 15 downwards, the last one cut off at bit 0: 3 bits
                // with v = 5 give 0xB6DB. The sW > 0 test above matters, as a step of 0 would
                // never end this loop.
                for (int bit = 16 - sW; bit > -sW; bit -= sW)
                    repeated |= bit >= 0 ? v << bit : v >> -bit;
                c.table[v] = std::uint16_t(repeated);
            }
        }
    }
}

template <int M>
inline std::uint32_t term(const Channel& c, std::uint32_t p)
{
    // No source mask is needed for equal or fewer bits: neighbouring channels' bits are either
    // shifted out or fall outside dstMask.
    if constexpr (M == Shift)
        return c.dstMask & ((p >> c.srcShift) << c.dstShift);
    else if constexpr (M == Replicate)
        return (c.dstMask & (((p & c.srcMask) >> c.srcShift) << c.dstShift))
             | (c.repDstMask & (((p & c.repMask) >> c.repShift) << c.repDstShift));
    else
        return c.dstMask
             & ((std::uint32_t(c.table[((p & c.srcMask) >> c.srcShift) & c.indexMask]) >> c.lookupShift)
                << c.dstShift);
}

template <int K>
constexpr std::size_t kindBytes()
{
    return K == K8 ? 1 : K == K16 ? 2 : K == K24 ? 3 : 4;
}

// Joins the bytes low first whatever the host's order, so the masks apply to little-endian words.
// A three-byte pixel leaves bits 24 to 31 zero.
template <int K>
inline std::uint32_t load(const std::uint8_t* s)
{
    if constexpr (K == K8)
        return s[0];
    else if constexpr (K == K16)
        return std::uint32_t(s[0]) | std::uint32_t(s[1]) << 8;
    else if constexpr (K == K24)
        return std::uint32_t(s[0]) | std::uint32_t(s[1]) << 8 | std::uint32_t(s[2]) << 16;
    else
        return std::uint32_t(s[0]) | std::uint32_t(s[1]) << 8 | std::uint32_t(s[2]) << 16
             | std::uint32_t(s[3]) << 24;
}

template <int K>
inline void store(std::uint8_t* d, std::uint32_t v)
{
    d[0] = std::uint8_t(v);
    if constexpr (K != K8)
        d[1] = std::uint8_t(v >> 8);
    if constexpr (K == K24 || K == K32)
        d[2] = std::uint8_t(v >> 16);
    if constexpr (K == K32)
        d[3] = std::uint8_t(v >> 24);
}

// Each term is already cut to its channel's destination mask, so OR is enough to join them.
template <int CM, int AM>
inline std::uint32_t pixel(const Plan& plan, std::uint32_t p)
{
    return term<CM>(plan.c[0], p) | term<CM>(plan.c[1], p) | term<CM>(plan.c[2], p) | term<AM>(plan.c[3], p)
         | plan.fill;
}

template <int S, int D, int CM, int AM>
void run(const Plan& plan, const std::uint8_t* src, std::uint32_t srcPitch, std::uint8_t* dst,
         std::uint32_t dstPitch, std::uint32_t width, std::uint32_t height, bool flip)
{
    constexpr std::size_t sb = kindBytes<S>(), db = kindBytes<D>();
    // Working in place needs destination pixels no wider than source pixels: rows are walked
    // forward, and a wider pixel would overwrite sources not yet read. The flipped case also finds
    // its lower row by dstPitch, so both pitches must be equal.
    if (src == dst && flip)
    {
        // In place and flipped: rows in pairs from both ends, each pixel of both
        // rows read before either is written.
        std::size_t top = 0, bottom = height - 1;
        // Five rows pair up as 0 and 4, 1 and 3, then 2 with itself. For the middle row both loads
        // come before the stores and both stores write the same value, so it is converted once.
        for (; top <= bottom && bottom != std::size_t(-1); ++top, --bottom)
        {
            const std::uint8_t* t = src + top * srcPitch;
            std::uint8_t* b = dst + bottom * dstPitch;
            for (std::uint32_t i = 0; i < width; ++i)
            {
                const std::uint32_t fromBottom = pixel<CM, AM>(plan, load<S>(b + i * sb));
                const std::uint32_t fromTop = pixel<CM, AM>(plan, load<S>(t + i * sb));
                store<D>(b + i * db, fromTop);
                store<D>(dst + top * dstPitch + i * db, fromBottom);
            }
            if (top == bottom)
                break;
        }
        return;
    }
    for (std::size_t y = 0; y < height; ++y)
    {
        const std::uint8_t* s = src + y * srcPitch;
        // Widening to std::size_t before multiplying lets the row offset exceed 32 bits on 64-bit
        // platforms.
        std::uint8_t* d = dst + (flip ? height - 1 - y : y) * std::size_t(dstPitch);
        for (std::uint32_t i = 0; i < width; ++i)
            store<D>(d + i * db, pixel<CM, AM>(plan, load<S>(s + i * sb)));
    }
}

using RunFn = void (*)(const Plan&, const std::uint8_t*, std::uint32_t, std::uint8_t*, std::uint32_t, std::uint32_t,
                       std::uint32_t, bool);

template <int S, int D>
RunFn pickModes(Mode colour, Mode alpha)
{
    switch (colour * 3 + alpha)
    {
    case Shift * 3 + Shift: return run<S, D, Shift, Shift>;
    case Shift * 3 + Replicate: return run<S, D, Shift, Replicate>;
    case Shift * 3 + Lookup: return run<S, D, Shift, Lookup>;
    case Replicate * 3 + Shift: return run<S, D, Replicate, Shift>;
    case Replicate * 3 + Replicate: return run<S, D, Replicate, Replicate>;
    case Replicate * 3 + Lookup: return run<S, D, Replicate, Lookup>;
    // Lookup for colour arrives here with Shift for alpha, a pairing convertChannels forces, so
    // seven instances per pair of kinds are enough.
    default: return run<S, D, Lookup, Shift>;
    }
}

template <int S>
RunFn pixelConvertersPick(int dstKind, Mode colour, Mode alpha)
{
    switch (dstKind)
    {
    case K8: return pickModes<S, K8>(colour, alpha);
    case K16: return pickModes<S, K16>(colour, alpha);
    case K24: return pickModes<S, K24>(colour, alpha);
    default: return pickModes<S, K32>(colour, alpha);
    }
}

// Turns run-time kinds into template arguments, the source here and the destination in
// pixelConvertersPick. Four by four kinds with seven mode pairs make 112 instances of run, so a
// new kind or mode adds many more.
RunFn pickKinds(int srcKind, int dstKind, Mode colour, Mode alpha)
{
    switch (srcKind)
    {
    case K8: return pixelConvertersPick<K8>(dstKind, colour, alpha);
    case K16: return pixelConvertersPick<K16>(dstKind, colour, alpha);
    case K24: return pixelConvertersPick<K24>(dstKind, colour, alpha);
    default: return pixelConvertersPick<K32>(dstKind, colour, alpha);
    }
}

// Class 2 holds both three- and four-byte pixels; the descriptor's size tells them apart.
int kindOf(int conversionClass, const SPixelFormatDesc& d)
{
    if (conversionClass == 2 && d.BytesPerPixel == 3)
        return K24;
    return conversionClass;
}

bool convertWith(int srcKind, int dstKind, Mode colour, Mode alpha, E_PIXEL_FORMAT srcFormat, const void* src,
                 std::uint32_t srcPitch, E_PIXEL_FORMAT dstFormat, void* dst, std::uint32_t dstPitch,
                 std::uint32_t width, std::uint32_t height, bool flip)
{
    // This has to come before run, whose height - 1 would wrap for 0 rows.
    if (!width || !height)
        return true;
    const SPixelFormatDesc& s = PFDTable[srcFormat];
    const SPixelFormatDesc& d = PFDTable[dstFormat];
    Plan plan;
    const std::uint32_t sM[4] = {s.RedMask, s.GreenMask, s.BlueMask, s.AlphaMask};
    const std::uint32_t dM[4] = {d.RedMask, d.GreenMask, d.BlueMask, d.AlphaMask};
    const int sW[4] = {s.RedBits, s.GreenBits, s.BlueBits, s.AlphaBits};
    const int dW[4] = {d.RedBits, d.GreenBits, d.BlueBits, d.AlphaBits};
    const int sS[4] = {s.RedShift, s.GreenShift, s.BlueShift, s.AlphaShift};
    const int dS[4] = {d.RedShift, d.GreenShift, d.BlueShift, d.AlphaShift};
    // The three colours share a mode, but the shifts follow each channel's own widths: from 5-6-5
    // to 8 bits each, red gets k = 2 and green k = 4.
    for (int i = 0; i < 4; ++i)
        planChannel(plan.c[i], sM[i], dM[i], sW[i], dW[i], sS[i], dS[i], i < 3 ? colour : alpha);
    // A source without alpha gives opaque pixels: the whole alpha field is set, whatever the alpha
    // term produced.
    if ((d.Flags & EPFF_ALPHA) && !(s.Flags & EPFF_ALPHA))
        plan.fill = d.AlphaMask;
    pickKinds(srcKind, dstKind, colour, alpha)(plan, static_cast<const std::uint8_t*>(src), srcPitch,
                                               static_cast<std::uint8_t*>(dst), dstPitch, width, height, flip);
    return true;
}

} // namespace

template <int SrcClass, int DstClass>
bool convertChannels(E_PIXEL_FORMAT srcFormat, const void* src, std::uint32_t srcPitch, E_PIXEL_FORMAT dstFormat,
                     void* dst, std::uint32_t dstPitch, std::uint32_t width, std::uint32_t height, bool flip)
{
    const SPixelFormatDesc& s = PFDTable[srcFormat];
    const SPixelFormatDesc& d = PFDTable[dstFormat];
    // Green's widths decide for red and blue as well. For 5-bit colours with 1-bit alpha going to
    // 8 bits each, colour is Replicate and alpha is Lookup, so alpha 1 becomes 0xFFFF >> 8 = 255.
    const Mode colour = chooseMode(s.GreenBits, d.GreenBits);
    const Mode alpha = colour == Lookup ? Shift : chooseMode(s.AlphaBits, d.AlphaBits);
    return convertWith(kindOf(SrcClass, s), kindOf(DstClass, d), colour, alpha, srcFormat, src, srcPitch,
                       dstFormat, dst, dstPitch, width, height, flip);
}

// Reads source pixels as three bytes whatever size srcFormat's descriptor gives, though masks and
// shifts still come from that descriptor. Destination classes above 2 have no matching kind and
// are refused.
bool convertChannels24(E_PIXEL_FORMAT srcFormat, const void* src, std::uint32_t srcPitch, E_PIXEL_FORMAT dstFormat,
                       void* dst, std::uint32_t dstPitch, std::uint32_t width, std::uint32_t height, bool flip)
{
    const std::uint8_t dstClass = getConversionClass(dstFormat);
    if (dstClass > 2)
        return false;
    const SPixelFormatDesc& d = PFDTable[dstFormat];
    // An 8-bit channel going to 10 bits is replicated with k = 6: 255 gives 1020 + 3 = 1023, the
    // full range, where a plain shift would stop at 1020.
    const Mode colour = d.GreenBits <= 8 ? Shift : Replicate;
    return convertWith(K24, kindOf(dstClass, d), colour, Shift, srcFormat, src, srcPitch, dstFormat, dst, dstPitch,
                       width, height, flip);
}

// The template's body is in this source file, so callers elsewhere link against these nine
// instances; a new class pair needs its own line here.
template bool convertChannels<0, 0>(E_PIXEL_FORMAT, const void*, std::uint32_t, E_PIXEL_FORMAT, void*, std::uint32_t,
                                    std::uint32_t, std::uint32_t, bool);
template bool convertChannels<0, 1>(E_PIXEL_FORMAT, const void*, std::uint32_t, E_PIXEL_FORMAT, void*, std::uint32_t,
                                    std::uint32_t, std::uint32_t, bool);
template bool convertChannels<0, 2>(E_PIXEL_FORMAT, const void*, std::uint32_t, E_PIXEL_FORMAT, void*, std::uint32_t,
                                    std::uint32_t, std::uint32_t, bool);
template bool convertChannels<1, 0>(E_PIXEL_FORMAT, const void*, std::uint32_t, E_PIXEL_FORMAT, void*, std::uint32_t,
                                    std::uint32_t, std::uint32_t, bool);
template bool convertChannels<1, 1>(E_PIXEL_FORMAT, const void*, std::uint32_t, E_PIXEL_FORMAT, void*, std::uint32_t,
                                    std::uint32_t, std::uint32_t, bool);
template bool convertChannels<1, 2>(E_PIXEL_FORMAT, const void*, std::uint32_t, E_PIXEL_FORMAT, void*, std::uint32_t,
                                    std::uint32_t, std::uint32_t, bool);
template bool convertChannels<2, 0>(E_PIXEL_FORMAT, const void*, std::uint32_t, E_PIXEL_FORMAT, void*, std::uint32_t,
                                    std::uint32_t, std::uint32_t, bool);
template bool convertChannels<2, 1>(E_PIXEL_FORMAT, const void*, std::uint32_t, E_PIXEL_FORMAT, void*, std::uint32_t,
                                    std::uint32_t, std::uint32_t, bool);
template bool convertChannels<2, 2>(E_PIXEL_FORMAT, const void*, std::uint32_t, E_PIXEL_FORMAT, void*, std::uint32_t,
                                    std::uint32_t, std::uint32_t, bool);

} // namespace detail
} // namespace pixel_format
} // namespace video
} // namespace zanith

#pragma once

#include <cstdint>

// Two light scramblings of the program's own content files: the first four
// bytes of files opened with ios::SCRAMBLED_HEADER, and the whole text of a
// file index. The tools that write such files apply the inverse. Both only keep
// the content from casual reading: the rule and its values ship with the
// program, so they protect nothing.
namespace brum {
namespace scrambling {

// Added (modulo 256) to the stored bytes at file positions 0 to 3 on read.
constexpr std::uint8_t kHeaderOffsets[4] = {0x5A, 0xC3, 0x17, 0x8E};

// The last six characters of a genuine file index.
constexpr char kIndexMarker[7] = "ARKIDX";
constexpr std::uint32_t kIndexMarkerLength = 6;

// The running state that the index scrambling subtracts from each byte: it
// starts from key and advances after each byte from the mean of the last three
// plain bytes, the position modulo 3, the plain byte and key.
class IndexState
{
public:
    explicit IndexState(std::int32_t key) : mKey(static_cast<std::uint8_t>(key)), mState(mKey) {}

    std::uint8_t Value() const { return mState; }

    void Advance(std::uint32_t position, std::uint8_t plain)
    {
        mRecent[position % 3] = plain;
        auto mean = static_cast<std::uint8_t>((mRecent[0] + mRecent[1] + mRecent[2]) / 3);
        auto term = static_cast<std::uint8_t>((mean * (position % 3 + 1)) ^ plain);
        mState = static_cast<std::uint8_t>(mState + term + mKey);
    }

private:
    std::uint8_t mKey;
    std::uint8_t mState;
    std::uint8_t mRecent[3] = {0, 0, 0};
};

// Undoes the index scrambling in place.
inline void UnscrambleIndex(std::uint8_t* bytes, std::uint32_t size, std::int32_t key)
{
    IndexState state(key);
    for (std::uint32_t i = 0; i < size; ++i) {
        auto plain = static_cast<std::uint8_t>(bytes[i] - state.Value());
        bytes[i] = plain;
        state.Advance(i, plain);
    }
}

} // namespace scrambling
} // namespace brum

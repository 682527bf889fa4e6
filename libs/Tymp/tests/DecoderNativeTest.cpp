/*
 * These tests build native files from tagged chunks, have DecoderNative::ParseFile read them, and
 * inspect the tables it fills: format, segments, cues, states, transitions, rules and playlists.
 * Chunks refer to one another by number, so much of the checking concerns references between
 * tables as well as the sizes of single records. The damaged files mostly start from one valid set
 * of chunks in which a single thing is changed, and ParseFile has to return false for them.
 */
#include "tymp_decoder_native.h"

#include "NativeTestSupport.h"

#include <gtest/gtest.h>

using namespace tymp;

namespace {

// The stream lives only for this call, so afterwards a test may look at the parsed tables but not
// do anything that reads from the file.
bool Parse(DecoderNative& decoder, const Bytes& file)
{
    MemoryStream stream(file);
    return decoder.ParseFile(stream.NewCursor());
}

TEST(TympNativeFile, ReadsEveryChunk)
{
    DecoderInterface* made = DecoderNativeFactory(nullptr);
    ASSERT_NE(made, nullptr);
    // The factory returns the interface; the cast gives access to the tables of the concrete
    // class.
    DecoderNative& d = *static_cast<DecoderNative*>(made);
    EXPECT_EQ(d.GetDecoderType(), 4);
    EXPECT_EQ(d.GetDecoderParams(), nullptr);
    ASSERT_TRUE(Parse(d, NativeFile(SampleChunks(), Bytes(1200, 7))));

    EXPECT_EQ(d.format.formatTag, 1);
    EXPECT_EQ(d.format.channels, 2);
    EXPECT_EQ(d.format.sampleRate, 32000u);
    EXPECT_EQ(d.format.bitsPerSample, 16); // whatever the file says
    ASSERT_EQ(d.segments.size(), 3u);
    // Segment 0 has 100 stereo 16-bit frames of 4 bytes, so segment 1 starts at byte 400.
    EXPECT_EQ(d.segments[1].offset, 400u);
    EXPECT_EQ(d.segments[2].frames, 20u);
    // Each list runs from frame 0 to the segment's last frame, which is 99, 49 and 19 for 100, 50
    // and 20 frames. Equal neighbours are kept, so code that walks the cues must cope with
    // repeats.
    EXPECT_EQ(d.cues[0], (std::vector<std::int32_t>{0, 0, 99, 99}));
    EXPECT_EQ(d.cues[1], (std::vector<std::int32_t>{0, 10, 49, 49}));
    EXPECT_EQ(d.cues[2], (std::vector<std::int32_t>{0, 5, 9, 12, 19}));

    // The entries are playlist numbers. States 0 and 2 share playlist 0, and both are called
    // "calm", which is why three states give only two names.
    EXPECT_EQ(d.states, (std::vector<std::int32_t>{0, 1, 0}));
    EXPECT_EQ(d.stateNames.size(), 2u);
    EXPECT_EQ(d.stateNames.at("calm"), 2); // the later state wins
    EXPECT_EQ(d.stateNames.at("fight"), 1);

    ASSERT_EQ(d.transitions.size(), 3u);
    ASSERT_EQ(d.transitions[0].size(), 3u);
    EXPECT_EQ(d.transitions[0][0].rule, -1);
    EXPECT_EQ(d.transitions[0][1].restart, 1); // the second record is target 1 whatever it says
    EXPECT_EQ(d.transitions[0][2].rule, 0);
    EXPECT_EQ(d.transitions[1][0].rule, 0);
    EXPECT_EQ(d.transitions[1][2].rule, -1); // padded: not allowed
    ASSERT_EQ(d.rules.size(), 1u);
    EXPECT_EQ(d.rules[0].synchronisation, 6);

    ASSERT_TRUE(d.extendedInfos);
    EXPECT_EQ(d.extendedInfos->samplesPerBlock, 500);
    EXPECT_EQ(d.extendedInfos->coefficientCount, 2);
    EXPECT_EQ(d.extendedInfos->coefficients[1][1], -256);

    ASSERT_EQ(d.playlists.GetPlaylistCount(), 2);
    // The elements are read through a copy, so the copy constructor is checked along with the
    // parsing.
    NativePlaylistsManager copy(d.playlists);
    EXPECT_EQ(copy.GetElement(0, 0)->segment, 2);
    EXPECT_EQ(copy.GetElement(0, 0)->startAtBeginning, 1);
    EXPECT_EQ(copy.GetElement(1, 0)->playCount, 2);
    TympDelete(made);
}

TEST(TympNativeFile, EmptyAreaAndRepeatedChunks)
{
    DecoderNative empty;
    ASSERT_TRUE(Parse(empty, NativeFile({})));
    EXPECT_TRUE(empty.segments.empty());
    EXPECT_TRUE(empty.states.empty());
    EXPECT_EQ(empty.playlists.GetPlaylistCount(), 0);

    std::vector<NativeChunk> chunks = SampleChunks();
    chunks.push_back(Counted("Segm", {Words({0, 10, 7})}, 24)); // replaces segments, empties cues
    chunks.push_back(Counted("Trsn", {Words({1, 0, 0, 0})}, 16)); // starts the table afresh
    DecoderNative again;
    // The playlists name segments 0..2: with one segment left the file is refused.
    EXPECT_FALSE(Parse(again, NativeFile(chunks)));
    // A refused file does not clear the tables: the segments read before the refusal are still
    // there, so a caller must go by the return value.
    EXPECT_EQ(again.segments.size(), 1u);

    chunks = SampleChunks();
    chunks.push_back(Counted("Trsn", {Words({1, 0, 0, 0})}, 16));
    DecoderNative fresh;
    ASSERT_TRUE(Parse(fresh, NativeFile(chunks)));
    EXPECT_EQ(fresh.transitions[0][0].rule, -1);
    EXPECT_EQ(fresh.transitions[1][0].rule, 0);
}

TEST(TympNativeFile, DamagedFilesAreRefused)
{
    // Swaps one chunk of the valid set for a changed one and keeps its place in the order.
    auto replaced = [](const std::string& tag, NativeChunk chunk) {
        std::vector<NativeChunk> chunks = SampleChunks();
        for (NativeChunk& c : chunks)
            if (c.tag == tag)
                c = chunk;
        return NativeFile(chunks);
    };
    Bytes wrongMagic = NativeFile(SampleChunks());
    wrongMagic[0] = 'X';
    Bytes pastTheEnd = NativeFile(SampleChunks());
    pastTheEnd[20] = 0xFF; // data offset far beyond the file
    Bytes cut = NativeFile(SampleChunks());
    cut.resize(cut.size() - 20);
    Bytes msae;
    PutU16(msae, 500);
    PutU16(msae, 257);
    // All 257 pairs of 4 bytes are present, so the chunk is as long as its count demands and the
    // count itself is the only thing out of line.
    msae.resize(4 + 257 * 4, 0);

    struct Case {
        const char* what;
        Bytes file;
    };
    // In a "Trsn" record the first word is the source state and the third the rule; the target
    // follows from the record's place among those of its source, so four records for state 0
    // overrun the three states. In "Grpe" the second word is the element number, the fourth the
    // segment and the last the weight. For the PCM format, stereo 16-bit frames need a block of 4,
    // not 3.
    const Case cases[] = {
        {"wrong magic", wrongMagic},
        {"header body not 16 bytes", NativeFile(SampleChunks(), {}, 20)},
        {"chunk area beyond the file", pastTheEnd},
        {"file cut short", cut},
        {"negative count", replaced("Segm", Counted("Segm", {Words({0, 1, 1})}, 24, 0x80000000))},
        {"record size not the table's", replaced("Segm", Counted("Segm", {Words({0, 1, 1})}, 28))},
        {"format chunk of 13 bytes", replaced("Afmt", {"Afmt", Bytes(13, 1)})},
        {"257 coefficient pairs", replaced("Msae", {"Msae", msae})},
        {"cue of a missing segment", replaced("Cues", Counted("Cues", {Words({0, 3, 1})}, 12))},
        {"transition from a missing state", replaced("Trsn", Counted("Trsn", {Words({3, 0, 0, 0})}, 16))},
        {"row longer than the states", replaced("Trsn", Counted("Trsn", {Words({0, 0, 0, 0}), Words({0, 0, 0, 0}),
                                                                     Words({0, 0, 0, 0}), Words({0, 0, 0, 0})},
                                                                    16))},
        {"missing rule", replaced("Trsn", Counted("Trsn", {Words({0, 0, 4, 0})}, 16))},
        {"state of a missing playlist", replaced("Stat", Counted("Stat", {StateRecord(5, "x")}, 32))},
        {"element of a missing segment", replaced("Grpe", Counted("Grpe", {Words({0, 0, 0, 9, 0, 0, 1, 0})}, 32))},
        {"element number out of order", replaced("Grpe", Counted("Grpe", {Words({0, 4, 0, 1, 0, 0, 1, 0})}, 32))},
        {"negative weight", replaced("Grpe", Counted("Grpe", {Words({1, 0, 0, 1, 0, 0, 1, -2})}, 32))},
        {"PCM block not the frame size", replaced("Afmt", {"Afmt", FormatRecord(1, 2, 32000, 3)})},
        {"nine channels", replaced("Afmt", {"Afmt", FormatRecord(17, 9, 32000, 36 * 9)})},
        {"rate 0", replaced("Afmt", {"Afmt", FormatRecord(17, 1, 0, 36)})},
    };
    for (const Case& c : cases) {
        DecoderNative d;
        EXPECT_FALSE(Parse(d, c.file)) << c.what;
    }
    // A chunk whose size runs past the chunk area.
    Bytes overlong = NativeFile({{"Xtra", Bytes(8, 0)}});
    // The file header is 24 bytes (magic, size and a 16-byte body), and the chunk's size follows
    // its 4-byte tag. The low byte now says 64, while the body has 8.
    overlong[24 + 4] = 0x40;
    DecoderNative d;
    EXPECT_FALSE(Parse(d, overlong));
    // A state name of 28 bytes without its NUL keeps 28 bytes.
    std::vector<NativeChunk> chunks = SampleChunks();
    for (NativeChunk& c : chunks)
        if (c.tag == "Stat")
            c = Counted("Stat", {StateRecord(0, std::string(28, 'n'))}, 32);
    // The set now has a single state, so the original transitions would name missing states and
    // have the file refused for that. An empty table avoids it.
    for (NativeChunk& c : chunks)
        if (c.tag == "Trsn")
            c = Counted("Trsn", {}, 16);
    DecoderNative named;
    ASSERT_TRUE(Parse(named, NativeFile(chunks)));
    // The record is 32 bytes, 4 for the playlist and 28 for the name, so a full name has no
    // terminator and its length must be bounded by the field.
    EXPECT_EQ(named.stateNames.begin()->first, std::string(28, 'n'));
}

}

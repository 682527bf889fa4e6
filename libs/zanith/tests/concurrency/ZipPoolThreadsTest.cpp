/*
 * Four threads open random members of one in-memory zip through a shared reader, read them in
 * turns and compare what they got with the expected texts. The main thread repeats this for a pool
 * count of one and of two. The threads share the reader, the texts, which they only read, and an
 * atomic mismatch counter that is checked after the join.
 */
#include "ArchiveBuilders.h"

#include "zanith/io2/CZipReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace zanith;

namespace {

// Member i holds bytes that no other member has at any position.
std::string memberText(int i, std::size_t size)
{
    std::string text(size, 0);
    // 13 and 61 share no factor, so the bytes repeat only after 61 positions; the offsets i * 7 (0
    // to 49 for eight members) keep members apart. Member 1 starts with 'A' + 7 = 'H'.
    for (std::size_t at = 0; at < size; ++at)
        text[at] = static_cast<char>('A' + (i * 7 + at * 13) % 61);
    return text;
}

} // namespace

// Threads open pooled members, read them in small interleaved steps and drop
// them in shuffled order: every window keeps a handle of its own, so every byte
// is its member's, with one and with two pooled handles.
TEST(ZipPoolThreads, WindowsDroppedOutOfOrderNeverShareAHandle)
{
    constexpr int kMembers = 8;
    std::vector<test::SZipMember> members;
    std::vector<std::string> texts;
    for (int i = 0; i < kMembers; ++i) {
        texts.push_back(memberText(i, 1500 + 97 * i));
        // Members 2 and 5 get 8 and the others 0, zip's method numbers for deflated and stored
        // data.
        members.push_back({std::to_string(i), texts.back(), static_cast<std::uint16_t>(i % 3 == 2 ? 8 : 0)});
    }
    const test::Bytes zip = test::buildZip(members);

    for (std::uint32_t poolCount : {1u, 2u}) {
        SCOPED_TRACE(poolCount);
        boost::intrusive_ptr<io2::CZipReader> reader(
            new io2::CZipReader(test::memoryFile(zip, "pool.zip"), false, false, poolCount, 0, false));
        ASSERT_EQ(reader->getFileCount(), kMembers);
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            // t is copied because the loop changes it while threads start; the references stay
            // valid because the join comes before the end of this pass.
            threads.emplace_back([&, t] {
                std::mt19937 random(static_cast<unsigned>(t + 1));
                for (int round = 0; round < 150; ++round) {
                    struct Open
                    {
                        int member;
                        io::IReadFilePtr file;
                        std::string got;
                    };
                    std::vector<Open> open;
                    for (int k = 0; k < 3; ++k) {
                        const int member = static_cast<int>(random() % kMembers);
                        open.push_back({member, reader->createAndOpenFile(std::to_string(member).c_str()), ""});
                        if (!open.back().file)
                            ++wrong;
                    }
                    // Small reads, taking turns between the windows.
                    bool more = true;
                    while (more) {
                        more = false;
                        for (Open& o : open) {
                            char chunk[61];
                            // A window at its end is asked again until a whole turn yields
                            // nothing; a failed open counts as read 0.
                            const std::int32_t n = o.file ? o.file->read(chunk, sizeof chunk) : 0;
                            if (n > 0) {
                                o.got.append(chunk, static_cast<std::size_t>(n));
                                more = true;
                            }
                        }
                    }
                    for (const Open& o : open)
                        if (o.got != texts[static_cast<std::size_t>(o.member)])
                            ++wrong;
                    // The vector is emptied from the back, so shuffling it sets the closing order.
                    std::shuffle(open.begin(), open.end(), random);
                    while (!open.empty())
                        open.pop_back();
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(wrong.load(), 0);
    }
}

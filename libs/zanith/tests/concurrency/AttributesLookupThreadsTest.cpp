#include "zanith/io/CAttributes.h"
#include "zanith/video/IVideoDriver.h" // the set's constructor takes a driver handle

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace zanith::io;

TEST(AttributesThreads, FirstLookupsOnSeveralThreadsAtOnceAgree)
{
    // Lookups only read the set; the first ones after a fill meet an index
    // still to be built, and each must find every attribute.
    IAttributesPtr set = new CAttributes(nullptr);
    const int count = 3000;
    for (int i = 0; i < count; ++i)
        set->addInt(("n" + std::to_string(i)).c_str(), i, false);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back("n" + std::to_string(i));

    std::vector<int> misses(4, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < misses.size(); ++t) {
        threads.emplace_back([&, t] {
            const IAttributes& reader = *set;
            for (int i = 0; i < count; ++i) {
                const int probe = static_cast<int>((static_cast<std::size_t>(i) * 7 + t * 101) % count);
                if (reader.findAttribute(names[static_cast<std::size_t>(probe)].c_str()) != probe)
                    ++misses[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t t = 0; t < misses.size(); ++t)
        EXPECT_EQ(misses[t], 0) << "thread " << t;
}

// Our generator against the C library's rand() on this system (glibc), for
// seeds that take each path of the seeding: 0 (counted as 1), small ones,
// and seeds of 2^31 and above, which the library seeds as negative words.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "analysis/core/HostRandom.h"

namespace {

TEST(HostRandom, DrawsWhatTheCLibraryDrawsForEverySeed) {
    for (const std::uint32_t seed : {0u, 1u, 2u, 42u, 127773u, 2147483646u, 2147483647u, 2147483648u, 3000000000u,
                                     4294967295u}) {
        std::srand(seed);
        Gwas::Vorq::HostRandom ours(seed);
        for (int draw = 0; draw < 1000000; ++draw) {
            const std::uint32_t expected = static_cast<std::uint32_t>(std::rand());
            const std::uint32_t got = ours.next();
            if (got != expected) {
                FAIL() << "seed " << seed << ", draw " << draw << ": " << got << " in place of " << expected;
            }
        }
    }
}

TEST(HostRandom, ReseedingStartsTheSequenceAgain) {
    Gwas::Vorq::HostRandom random(9);
    const std::uint32_t first = random.next();
    random.next();
    random.reseed(9);
    EXPECT_EQ(random.next(), first);
}

} // namespace

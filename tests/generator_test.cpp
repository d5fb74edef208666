/*
 * Pins the generator's exact numbers. A stream is one word of the seed array; each draw steps it
 * once, and Rand32, Ranf and Randm only differ in how they read the new state. One table of draws
 * serves all three, so they must take the same steps. The array outlives a test, so each test
 * first zeroes it or places the state it needs, with state_before giving the state one step ahead
 * of a chosen one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "core/generator.h"
#include "draws.h"

namespace {

void fresh()
{
    std::fill(std::begin(seed), std::end(seed), 0u);
}


struct Draw {
    uint32_t state;
    double ranf;
    int32_t randm32;
};

// The first nine draws of a stream from a zero state.
constexpr Draw FIRST_DRAWS[] = {
    {12345u, 0.000005748588591814041, 0},
    {3554416254u, 0.6551540484651923, 20},
    {2802067423u, 0.30481432331725955, 9},
    {3596950572u, 0.6749606337398291, 21},
    {229283573u, 0.10676848376169801, 3},
    {3256818826u, 0.5165744470432401, 16},
    {1051550459u, 0.4896663404069841, 15},
    {3441282840u, 0.6024721972644329, 19},
    {2941955441u, 0.36995475785806775, 11},
};

TEST(Generator, FirstDrawsFromZeroStateByEveryOperation)
{
    fresh();
    for (const Draw& d : FIRST_DRAWS)
        EXPECT_EQ(Rand32(0), d.state);
    fresh();
    for (const Draw& d : FIRST_DRAWS)
        EXPECT_EQ(Ranf(0), d.ranf);  // exact, not near
    fresh();
    for (const Draw& d : FIRST_DRAWS)
        EXPECT_EQ(Randm(32, 0), d.randm32);
}

TEST(Generator, StreamsAdvanceIndependently)
{
    fresh();
    Ranf(7);
    Ranf(7);
    Randm(3, 255);
    EXPECT_EQ(seed[7], FIRST_DRAWS[1].state);
    EXPECT_EQ(seed[255], FIRST_DRAWS[0].state);
    for (int i = 0; i < GENERATOR_STREAMS; ++i) {
        if (i != 7 && i != 255) {
            EXPECT_EQ(seed[i], 0u) << i;
        }
    }
}

TEST(Generator, RanfStaysBelowOneAndReachesZero)
{
    fresh();
    seed[0] = state_before(0xffffffffu);
    const double top = Ranf(0);
    EXPECT_LT(top, 1.0);
    EXPECT_EQ(top, 2147483647.0 / 2147483648.0);
    EXPECT_GT(top, static_cast<double>(1.0f - 0x1p-24f));  // would round to 1.0f as a float

    seed[0] = state_before(0x80000000u);  // top bit set, low 31 bits clear
    EXPECT_EQ(Ranf(0), 0.0);
}

TEST(Generator, RandmBounds)
{
    struct Case {
        uint32_t next;  // state the draw steps to
        int32_t m;
        int32_t want;
    };
    // The product is cut toward zero, so -3 at a draw of 0.5 gives -1, not -2. In the last row it
    // lies just under 2^21; single precision would round it up to 2^21 and break the upper bound.
    const Case cases[] = {
        {0xffffffffu, 0, 0},    {0x7fffffffu, 1, 0},     {0xffffffffu, 32, 31},
        {0x7fffffffu, -32, -31}, {0x40000000u, -3, -1},  {0x40000000u, 3, 1},
        {0x00000000u, 32, 0},   {0x7fffffffu, 1 << 21, (1 << 21) - 1},
    };
    for (const Case& c : cases) {
        seed[1] = state_before(c.next);
        EXPECT_EQ(Randm(c.m, 1), c.want) << "m=" << c.m << " next=" << c.next;
        EXPECT_EQ(seed[1], c.next) << "the stream advances even for m=" << c.m;
    }
}

}  // namespace

// The exchange on a bare record: what the object's outlets cannot show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/exchange.h"
#include "core/generator.h"
#include "draws.h"
#include "core/segment_length.h"

namespace {

// A marker that parents never yields: its values run from 1 to 32 and from 101 to 132, so an
// element still holding it was not written.
constexpr int32_t UNTOUCHED = -777;

// A zeroed record with marked work arrays. The outlet buffers are one atom longer than the
// capacity, so a write just past the end shows.
struct Exchange : ::testing::Test {
    zygomix_object x{};
    atom out_a[ZYGOMIX_CAPACITY + 1];
    atom out_b[ZYGOMIX_CAPACITY + 1];

    void SetUp() override
    {
        std::fill(std::begin(seed), std::end(seed), 0u);
        std::fill(std::begin(x.child_a), std::end(x.child_a), UNTOUCHED);
        std::fill(std::begin(x.child_b), std::end(x.child_b), UNTOUCHED);
        for (atom* out : {out_a, out_b})
            for (int i = 0; i <= ZYGOMIX_CAPACITY; ++i)
                out[i] = atom{ATOM_SYMBOL, {UNTOUCHED}};
    }

    // Fills the whole arrays whatever the lengths, so an element taken from beyond a parent's
    // length shows as a value: with len_a 3, a 4 would come from parent_a[3].
    void parents(int16_t len_a, int16_t len_b)
    {
        x.len_a = len_a;
        x.len_b = len_b;
        for (int i = 0; i < ZYGOMIX_CAPACITY; ++i) {
            x.parent_a[i] = i + 1;
            x.parent_b[i] = 100 + i + 1;
        }
    }
};


TEST_F(Exchange, FullParentsStayInsideTheirArrays)
{
    parents(ZYGOMIX_CAPACITY, ZYGOMIX_CAPACITY);
    x.probability = 0.5f;
    const zygomix_counts n = zygomix_exchange(&x, 15, out_a, out_b);
    ASSERT_EQ(n.a, 32);
    ASSERT_EQ(n.b, 32);
    // The final state tells the number of draws: one more or one fewer would leave another value.
    EXPECT_EQ(seed[0], 2802067423u) << "three draws: 0-14, 15-29, 30-31";
    for (int i = 0; i < 32; ++i) {
        const bool swapped = i < 15 || i >= 30;  // draws 0.0000057, 0.655, 0.305
        EXPECT_EQ(out_a[i].type, ATOM_INT);
        EXPECT_EQ(int32_t{out_a[i].w.i}, swapped ? 101 + i : 1 + i) << i;
        EXPECT_EQ(int32_t{out_b[i].w.i}, swapped ? 1 + i : 101 + i) << i;
    }
    EXPECT_EQ(int32_t{out_a[32].w.i}, UNTOUCHED);
    EXPECT_EQ(int32_t{out_b[32].w.i}, UNTOUCHED);
}

// The parents have 3 elements in common, cut by the segment length into 0-1 and 2. At probability
// 1 all three are exchanged; the rest of parent B goes to the outlet but not into child_b.
TEST_F(Exchange, WritesWorkValuesOnlyBelowTheCommonLength)
{
    parents(3, 6);
    x.probability = 1.0f;
    zygomix_exchange(&x, 2, out_a, out_b);
    EXPECT_EQ(x.child_a[2], 103);
    EXPECT_EQ(x.child_a[3], UNTOUCHED);
    EXPECT_EQ(x.child_b[3], UNTOUCHED);
    EXPECT_EQ(int32_t{out_a[3].w.i}, UNTOUCHED) << "child A has len_a atoms";
    EXPECT_EQ(int32_t{out_b[5].w.i}, 106) << "surplus comes from parent B itself";
    EXPECT_EQ(int32_t{out_b[6].w.i}, UNTOUCHED);
}

// A segment length of 0 means no exchange, even at probability 1: both parents come out as they
// are, at their own lengths.
TEST_F(Exchange, PlainCopyDrawsNothingAndKeepsWorkValues)
{
    parents(4, 2);
    x.probability = 1.0f;
    const zygomix_counts n = zygomix_exchange(&x, 0, out_a, out_b);
    EXPECT_EQ(n.a, 4);
    EXPECT_EQ(n.b, 2);
    EXPECT_EQ(seed[0], 0u);
    EXPECT_EQ(int32_t{out_a[3].w.i}, 4);
    EXPECT_EQ(int32_t{out_b[1].w.i}, 102);
    EXPECT_EQ(x.child_a[0], UNTOUCHED);
}

TEST_F(Exchange, ComparisonIsStrictAndExactAtTheDefaultProbability)
{
    parents(1, 1);
    x.probability = 0.05f;
    // 0.05 times 2^31 is 107374182.4, and floats of that size lie 8 apart, so 0.05f is exactly
    // 107374184 / 2^31.
    ASSERT_EQ(static_cast<double>(x.probability), 107374184.0 / 2147483648.0);

    // The generator steps before the comparison, so the seed is set one step back from the wanted
    // draw.
    seed[0] = state_before(107374183u);
    zygomix_exchange(&x, 1, out_a, out_b);
    EXPECT_EQ(int32_t{out_a[0].w.i}, 101) << "draw just below the probability exchanges";

    seed[0] = state_before(0x80000000u | 107374184u);  // top bit is not part of the draw
    zygomix_exchange(&x, 1, out_a, out_b);
    EXPECT_EQ(int32_t{out_a[0].w.i}, 1) << "draw equal to the probability keeps";
}

// The draw of the segment holding `position` placed just below and exactly
// at the probability, every other draw left to the stream: the comparison is
// strict in every segment of every length, not only the first.
TEST_F(Exchange, DrawAtTheProbabilityKeepsInEverySegment)
{
    parents(ZYGOMIX_CAPACITY, ZYGOMIX_CAPACITY);
    for (float probability : {0.05f, 0.5f}) {
        x.probability = probability;
        // The first r that Ranf would not take as below the probability.
        const uint32_t t = static_cast<uint32_t>(std::ceil(std::ldexp(double{probability}, 31)));
        // Confirms t, which is 107374184 for 0.05f and 1073741824 for 0.5f: t - 1 is the highest
        // draw that exchanges, t the lowest that keeps.
        ASSERT_TRUE(probability > (t - 1) * (1.0 / 2147483648.0));
        ASSERT_FALSE(probability > t * (1.0 / 2147483648.0));
        for (int16_t length : {1, 2, 3, 4, 16}) {
            for (int position : {0, 7, 8, 31}) {
                const int segment = position / length;
                // Below: the top bit set, as it is not part of the draw.
                for (uint32_t state : {0x80000000u | (t - 1), t}) {
                    const bool exchanged = state != t;
                    seed[0] = state;
                    // A segment takes one draw, so the state goes back segment + 1 steps: for
                    // segment 10, ten draws pass and the eleventh lands on state.
                    for (int i = 0; i <= segment; ++i)
                        seed[0] = state_before(seed[0]);
                    zygomix_exchange(&x, length, out_a, out_b);
                    const int from = segment * length;
                    // The last segment may be short: length 3 and position 31 give segment 10,
                    // from 30 up to 32, not 33.
                    const int to = std::min(from + length, int{ZYGOMIX_CAPACITY});
                    for (int k = from; k < to; ++k) {
                        EXPECT_EQ(int32_t{out_a[k].w.i}, exchanged ? 101 + k : 1 + k)
                            << probability << " length " << length << " element " << k
                            << " state " << std::hex << state;
                        EXPECT_EQ(int32_t{out_b[k].w.i}, exchanged ? 1 + k : 101 + k)
                            << probability << " length " << length << " element " << k;
                        EXPECT_EQ(x.child_a[k], int32_t{out_a[k].w.i});
                        EXPECT_EQ(x.child_b[k], int32_t{out_b[k].w.i});
                    }
                }
            }
        }
    }
}

TEST_F(Exchange, ProbabilityThatIsNotANumberExchangesNothing)
{
    parents(2, 2);
    x.probability = std::numeric_limits<float>::quiet_NaN();
    zygomix_exchange(&x, 1, out_a, out_b);
    EXPECT_EQ(int32_t{out_a[0].w.i}, 1);
    EXPECT_EQ(int32_t{out_a[1].w.i}, 2);
    // Comparing with NaN is false, yet both segments still draw: the low 31 bits of this state are
    // 1406932606, the second draw from 0.
    EXPECT_EQ(seed[0], 3554416254u);
}

// Probabilities on both sides of a known draw t, as Ranf(0) < probability
// decides: the first draw from zero is t = 12345, the second 1406932606.
TEST_F(Exchange, ProbabilitiesAroundADrawDecideAsRanfWould)
{
    struct Case {
        uint32_t state;
        float probability;
        bool exchanged;
    };
    // ldexp(k, -31) is k / 2^31, so k can be held against the draw: for draw 12345, 12345 keeps
    // and 12345.5 exchanges. Near 1406932606 floats lie 128 apart, and the last two rows take the
    // neighbours on either side. A draw of 0 exchanges at 2^-40 but not at 0.
    const Case cases[] = {
        {0u, std::ldexp(12345.0f, -31), false},  // equal
        {0u, std::ldexp(12346.0f, -31), true},
        {0u, std::ldexp(12345.5f, -31), true},   // not a whole multiple of 2^-31
        {0u, std::ldexp(12344.5f, -31), false},
        {0u, std::ldexp(1.0f, -40), false},
        {0u, 0.0f, false},
        {state_before(0x80000000u), 0.0f, false},  // the draw 0, from the state 2^31
        {state_before(0x80000000u), std::ldexp(1.0f, -40), true},
        {0u, -0.5f, false},
        {0u, 1.0f, true},
        {state_before(0x7fffffffu), 1.0f, true},  // the highest draw, at 100 percent
        {0u, 2.0f, true},
        {12345u, std::ldexp(1406932480.0f, -31), false},  // the floats next to t
        {12345u, std::ldexp(1406932608.0f, -31), true},
    };
    parents(1, 1);
    for (const Case& c : cases) {
        seed[0] = c.state;
        x.probability = c.probability;
        zygomix_exchange(&x, 1, out_a, out_b);
        EXPECT_EQ(int32_t{out_a[0].w.i}, c.exchanged ? 101 : 1) << std::hexfloat << c.probability;
        EXPECT_EQ(int32_t{out_b[0].w.i}, c.exchanged ? 1 : 101) << std::hexfloat << c.probability;
    }
}

TEST(SegmentLength, ReadsLow16BitsAndBoundsInModeZero)
{
    struct Case {
        int32_t value;
        int16_t len_a, len_b;
        int16_t want;
    };
    // The value's low 16 bits are read as signed, then held between 1 and the shorter parent:
    // 65539 gives 3, 40000 becomes -25536 and so 1, 70000 becomes 4464 and so 32. The lower bound
    // wins over an empty parent: 2 with lengths 0 and 5 gives 1.
    const Case cases[] = {
        {4, 7, 5, 4},     {9, 7, 5, 5},   {0, 7, 5, 1},     {-3, 7, 5, 1}, {65539, 7, 5, 3},
        {40000, 7, 5, 1}, {65537, 7, 5, 1}, {70000, 32, 32, 32}, {2, 0, 5, 1}, {65535, 7, 5, 1},
    };
    for (const Case& c : cases) {
        zygomix_object x{};
        x.len_a = c.len_a;
        x.len_b = c.len_b;
        x.seg_value = c.value;
        x.seg_value_set = 1;
        x.seg_list_set = 1;
        x.seg_list_len = 1;
        x.seg_list[0] = c.value;
        EXPECT_EQ(zygomix_segment_length(&x), c.want) << "from a list: " << c.value;
        EXPECT_EQ(x.seg_value_set, 0);
        x.seg_list_set = 0;
        x.seg_value_set = 1;
        EXPECT_EQ(zygomix_segment_length(&x), c.want) << "from an int: " << c.value;
        EXPECT_EQ(x.seg_list_set, 0);
    }
}

TEST(SegmentLength, FixedModesAreBoundedByBothParentsAndNeverRaised)
{
    std::fill(std::begin(seed), std::end(seed), 0u);
    zygomix_object x{};
    x.seg_list_set = 1;  // not looked at outside mode 0
    // Mode 16 is cut to 5 by parent B. With parent B empty the result is 0, where mode 0 would
    // still give 1.
    for (int16_t mode : {1, 3, 16}) {
        x.mode = mode;
        x.len_a = 7;
        x.len_b = 5;
        EXPECT_EQ(zygomix_segment_length(&x), std::min<int16_t>(mode, 5));
        x.len_b = 0;
        EXPECT_EQ(zygomix_segment_length(&x), 0);
    }
    // These modes neither use up a pending list nor draw from the stream.
    EXPECT_EQ(x.seg_list_set, 1);
    EXPECT_EQ(seed[0], 0u);
}

}  // namespace

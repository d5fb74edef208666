#pragma once

#include <cstdint>
#include <type_traits>

#include "core/generator.h"
#include "core/record.h"

struct zygomix_counts {
    int16_t a;
    int16_t b;
};

// ceil(probability * 2^31), clamped to 0..2^31: probability > Ranf(0) is
// exactly r < threshold, r the draw's low 31 bits. The float widens and
// scales by 2^31 exactly, and r is whole.
inline uint32_t zygomix_draw_threshold(float probability)
{
    const double scaled = static_cast<double>(probability) * 2147483648.0;
    if (!(scaled > 0.0))  // also not a number
        return 0;
    if (scaled >= 2147483648.0)
        return 0x80000000u;
    const uint32_t whole = static_cast<uint32_t>(scaled);
    return whole + (whole < scaled ? 1u : 0u);
}

// A list value as a list element: the value itself. A host's own element has
// a zygomix_put(Element*, zygomix_value) of its own beside its type.
inline void zygomix_put(zygomix_value* out, zygomix_value value)
{
    *out = value;
}

static_assert(ZYGOMIX_CAPACITY <= GENERATOR_MAX_RESERVE, "a list's draws are reserved at once");

// Builds child A (len_a elements) in out_a and child B (len_b elements) in
// out_b, each array holding ZYGOMIX_CAPACITY elements. One draw from stream 0
// per segment, reserved together; a segment length of 0 copies the parents
// and draws nothing.
template <class A, class B>
zygomix_counts zygomix_exchange(zygomix_object* x, int16_t length, A* out_a, B* out_b);

namespace zygomix_detail {

// The bits of a list value.
using bits = std::make_unsigned_t<zygomix_value>;

// All ones when the draw from `state` exchanges the segment. A mask rather
// than a branch: draws are random, branches on them mispredict half the time.
inline bits swap_mask(uint32_t state, uint32_t threshold)
{
    return bits{0} - bits{(state & 0x7fffffffu) < threshold};
}

// ceil(common / length) for 0 < length < common <= ZYGOMIX_CAPACITY, by a
// reciprocal: 32-bit ARMv6 has no divide, and elsewhere a divide would stand
// before every draw.
struct reciprocals {
    uint32_t of[ZYGOMIX_CAPACITY + 1];
};
constexpr reciprocals make_reciprocals()
{
    reciprocals t{};
    for (uint32_t length = 1; length <= ZYGOMIX_CAPACITY; ++length)
        t.of[length] = (65536u + length - 1) / length;
    return t;
}
constexpr reciprocals RECIPROCALS = make_reciprocals();

constexpr int segments(int common, int length)
{
    return static_cast<int>(static_cast<uint32_t>(common + length - 1) * RECIPROCALS.of[length] >> 16);
}

constexpr bool segments_exact()
{
    for (int common = 1; common <= ZYGOMIX_CAPACITY; ++common)
        for (int length = 1; length < common; ++length)
            if (segments(common, length) != (common + length - 1) / length)
                return false;
    return true;
}
static_assert(segments_exact(), "the reciprocals count every segment");

template <class A, class B>
inline void exchange_at(zygomix_object* x, int k, bits swap, A* out_a, B* out_b)
{
    const bits a = static_cast<bits>(x->parent_a[k]);
    const bits b = static_cast<bits>(x->parent_b[k]);
    const bits flip = (a ^ b) & swap;
    const zygomix_value into_a = static_cast<zygomix_value>(a ^ flip);
    const zygomix_value into_b = static_cast<zygomix_value>(b ^ flip);
    x->child_a[k] = into_a;
    x->child_b[k] = into_b;
    zygomix_put(&out_a[k], into_a);
    zygomix_put(&out_b[k], into_b);
}

template <class Element>
inline void put_values(Element* out, const zygomix_value* values, int from, int to)
{
#pragma GCC unroll 4
    for (int i = from; i < to; ++i)
        zygomix_put(&out[i], values[i]);
}

}  // namespace zygomix_detail

template <class A, class B>
zygomix_counts zygomix_exchange(zygomix_object* x, int16_t length, A* out_a, B* out_b)
{
    using namespace zygomix_detail;
    // A segment length of 0 or less exchanges nothing: both parents are surplus.
    const int len_a = x->len_a;
    const int len_b = x->len_b;
    const int common = length <= 0 ? 0 : len_a < len_b ? len_a : len_b;
    put_values(out_a, x->parent_a, common, len_a);
    put_values(out_b, x->parent_b, common, len_b);

    // One draw from stream 0 per segment, segments of `length` from the
    // first element: all reserved at once, then stepped in a local.
    if (common == 0)
        return {x->len_a, x->len_b};
    const uint32_t threshold = zygomix_draw_threshold(x->probability);
    if (length == 1) {
        uint32_t state = generator_reserve(0, common);
#pragma GCC unroll 4
        for (int k = 0; k < common; ++k) {
            state = generator_step(state);
            exchange_at(x, k, swap_mask(state, threshold), out_a, out_b);
        }
    } else {
        uint32_t state = generator_reserve(0, length < common ? segments(common, length) : 1);
        for (int start = 0; start < common; start += length) {
            state = generator_step(state);
            const bits swap = swap_mask(state, threshold);
            const int end = common - start < length ? common : start + length;
#pragma GCC unroll 4
            for (int k = start; k < end; ++k)
                exchange_at(x, k, swap, out_a, out_b);
        }
    }
    return {x->len_a, x->len_b};
}

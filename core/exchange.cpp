#include "core/exchange.h"

#include "core/generator.h"

namespace {

void put_ints(atom* out, const int32_t* values, int from, int to)
{
    for (int i = from; i < to; ++i)
        out[i] = atom_int(values[i]);
}

// A segment is exchanged when the probability is greater than Ranf(0), that is
// t * 2^-31 for the 31-bit draw t. The float widens exactly, and so does its
// product with 2^31, so for a whole t the test is t < ceil(probability * 2^31).
// A probability that is not a number exchanges nothing.
uint32_t swap_threshold(float probability)
{
    const double scaled = static_cast<double>(probability) * 2147483648.0;
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= 2147483648.0)
        return 0x80000000u;
    const int32_t whole = static_cast<int32_t>(scaled);
    return static_cast<uint32_t>(whole < scaled ? whole + 1 : whole);
}

}  // namespace

zygomix_counts zygomix_exchange(zygomix_object* x, int16_t length, atom* out_a, atom* out_b)
{
    const int len_a = x->len_a;
    const int len_b = x->len_b;
    const int common = len_a < len_b ? len_a : len_b;

    // Negative lengths never come from the length choice; copying keeps the loop finite.
    if (length <= 0) {
        put_ints(out_a, x->parent_a, 0, len_a);
        put_ints(out_b, x->parent_b, 0, len_b);
        return {x->len_a, x->len_b};
    }

    // Stream 0 advances once per segment, as one Ranf(0) each would.
    const uint32_t threshold = swap_threshold(x->probability);
    uint32_t state = seed[0];
    uint32_t exchange = 0;  // all ones while the segment is exchanged
    int left = 0;           // elements of the segment still to come
    for (int k = 0; k < common; ++k) {
        if (left == 0) {
            state = generator_step(state);
            exchange = (state & 0x7fffffffu) < threshold ? ~0u : 0u;
            left = length;
        }
        --left;
        const uint32_t a = static_cast<uint32_t>(x->parent_a[k]);
        const uint32_t b = static_cast<uint32_t>(x->parent_b[k]);
        const uint32_t flip = (a ^ b) & exchange;
        const int32_t into_a = static_cast<int32_t>(a ^ flip);
        const int32_t into_b = static_cast<int32_t>(b ^ flip);
        x->child_a[k] = into_a;
        x->child_b[k] = into_b;
        out_a[k] = atom_int(into_a);
        out_b[k] = atom_int(into_b);
    }
    seed[0] = state;

    put_ints(out_a, x->parent_a, common, len_a);
    put_ints(out_b, x->parent_b, common, len_b);
    return {x->len_a, x->len_b};
}

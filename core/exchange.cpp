#include "core/exchange.h"

#include "core/generator.h"

namespace {

void put_ints(atom* out, const int32_t* values, int from, int to)
{
    for (int i = from; i < to; ++i)
        out[i] = atom_int(values[i]);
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

    // One draw per segment, segments of `length` from the first element; the
    // float probability widens exactly and the draw is never narrowed. The
    // swap is a mask rather than a branch: draws are random, branches on them
    // mispredict half the time.
    const double probability = x->probability;
    uint32_t swap = 0;  // all ones while the segment is exchanged
    int left = 0;       // elements of the segment still to come
    for (int k = 0; k < common; ++k) {
        if (left == 0) {
            swap = probability > Ranf(0) ? ~0u : 0u;
            left = length;
        }
        --left;
        const uint32_t a = static_cast<uint32_t>(x->parent_a[k]);
        const uint32_t b = static_cast<uint32_t>(x->parent_b[k]);
        const uint32_t flip = (a ^ b) & swap;
        const int32_t into_a = static_cast<int32_t>(a ^ flip);
        const int32_t into_b = static_cast<int32_t>(b ^ flip);
        x->child_a[k] = into_a;
        x->child_b[k] = into_b;
        out_a[k] = atom_int(into_a);
        out_b[k] = atom_int(into_b);
    }

    put_ints(out_a, x->parent_a, common, len_a);
    put_ints(out_b, x->parent_b, common, len_b);
    return {x->len_a, x->len_b};
}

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

    // The float probability widens exactly; the draw is never narrowed.
    const double probability = x->probability;
    for (int start = 0; start < common; start += length) {
        const bool swap = probability > Ranf(0);
        const int end = start + length < common ? start + length : common;
        const int32_t* into_a = swap ? x->parent_b : x->parent_a;
        const int32_t* into_b = swap ? x->parent_a : x->parent_b;
        for (int k = start; k < end; ++k) {
            x->child_a[k] = into_a[k];
            x->child_b[k] = into_b[k];
        }
    }

    put_ints(out_a, x->child_a, 0, common);
    put_ints(out_a, x->parent_a, common, len_a);
    put_ints(out_b, x->child_b, 0, common);
    put_ints(out_b, x->parent_b, common, len_b);
    return {x->len_a, x->len_b};
}

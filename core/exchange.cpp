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
    // float probability widens exactly and the draw is never narrowed.
    const double probability = x->probability;
    bool swap = false;
    int left = 0;  // elements of the current segment still to come
    for (int k = 0; k < common; ++k) {
        if (left == 0) {
            swap = probability > Ranf(0);
            left = length;
        }
        --left;
        const int32_t a = swap ? x->parent_b[k] : x->parent_a[k];
        const int32_t b = swap ? x->parent_a[k] : x->parent_b[k];
        x->child_a[k] = a;
        x->child_b[k] = b;
        out_a[k] = atom_int(a);
        out_b[k] = atom_int(b);
    }

    put_ints(out_a, x->parent_a, common, len_a);
    put_ints(out_b, x->parent_b, common, len_b);
    return {x->len_a, x->len_b};
}

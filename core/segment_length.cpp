#include "core/segment_length.h"

#include <type_traits>

#include "core/generator.h"

namespace {

// Stored lengths are read through their low 16 bits, two's complement.
int16_t low16(zygomix_value v)
{
    using bits = std::make_unsigned_t<zygomix_value>;
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<bits>(v) & 0xffffu));
}

int16_t bound_by_parents(const zygomix_object* x, int16_t length)
{
    if (x->len_a < length)
        length = x->len_a;
    if (x->len_b < length)
        length = x->len_b;
    return length;
}

}  // namespace

int16_t zygomix_segment_length(zygomix_object* x)
{
    if (x->mode != 0)
        return bound_by_parents(x, x->mode);

    int16_t length;
    if (x->seg_list_set) {
        // With no candidates the pick still draws, and reads index 0.
        int32_t index = Randm(x->seg_list_len, 0);
        x->seg_value_set = 0;
        length = low16(x->seg_list[index]);
    } else if (x->seg_value_set) {
        x->seg_list_set = 0;
        length = low16(x->seg_value);
    } else {
        return 0;
    }
    length = bound_by_parents(x, length);
    return length <= 0 ? 1 : length;
}

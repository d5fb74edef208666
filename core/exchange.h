#pragma once

#include <cstdint>

#include "core/record.h"

struct zygomix_counts {
    int16_t a;
    int16_t b;
};

// Builds child A (len_a atoms) in out_a and child B (len_b atoms) in out_b,
// each array holding ZYGOMIX_CAPACITY atoms. One draw from stream 0 per
// segment; a segment length of 0 copies the parents and draws nothing.
zygomix_counts zygomix_exchange(zygomix_object* x, int16_t length, atom* out_a, atom* out_b);

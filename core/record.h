// The state of one zygomix object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/types.h"

constexpr int ZYGOMIX_CAPACITY = 32;

// A list value: the host's integer, 32 bits on the 32-bit host, 64 on the
// 64-bit one. Values are carried whole; lengths are read through 16 bits.
using zygomix_value = host_int;

struct zygomix_object {
    object_header header;  // first, so the record is also a host object
    void* proxy_b;         // inlet 1: parent B
    void* proxy_seg;       // inlet 2: segment length; mode 0 only, else null
    host_long inlet_num;   // a proxy's number while its message arrives; the
                           // 32-bit module reads it once and puts 0 back, the
                           // 64-bit module asks proxy_getinlet instead
    int16_t have_a;        // a parent A has been sent on; gates bang
    int16_t have_b;        // a parent B has arrived
    zygomix_value parent_a[ZYGOMIX_CAPACITY];
    zygomix_value parent_b[ZYGOMIX_CAPACITY];
    zygomix_value child_a[ZYGOMIX_CAPACITY];
    zygomix_value child_b[ZYGOMIX_CAPACITY];
    int16_t len_a;
    int16_t len_b;
    zygomix_value seg_value;  // stored whole, used through its low 16 bits
    int16_t seg_value_set;
    zygomix_value seg_list[ZYGOMIX_CAPACITY];
    int16_t seg_list_set;
    int16_t seg_list_len;
    void* out_a;            // outlet 0: child A, or parent A passed through
    void* out_b;            // outlet 1: child B
    int16_t mode;           // 1..16: segment length; 0: from inlet 2
    float probability;      // chance that one segment is exchanged
};

static_assert(offsetof(zygomix_object, header) == 0, "header comes first");
static_assert(sizeof(float) == 4, "probability is single precision");

#pragma once

#include <cstdint>

#include "core/record.h"

// The segment length for the next exchange, bounded by both parents' lengths;
// 0 when a mode-0 object has received no length. In mode 0 with candidates in
// force this makes one draw from stream 0.
int16_t zygomix_segment_length(zygomix_object* x);

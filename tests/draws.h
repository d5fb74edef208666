// Setting up stream states for tests.
#pragma once

#include <cstdint>

// The state whose next step is `next`: the generator's step run backwards.
inline uint32_t state_before(uint32_t next)
{
    uint32_t inverse = 1103515245u;  // Newton's iteration for the inverse mod 2^32
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 1103515245u * inverse;
    return (next - 12345u) * inverse;
}

#include "core/exchange.h"

// The float widens and scales by 2^31 exactly, and r is whole.
uint32_t zygomix_draw_threshold(float probability)
{
    const double scaled = static_cast<double>(probability) * 2147483648.0;
    if (!(scaled > 0.0))  // also not a number
        return 0;
    if (scaled >= 2147483648.0)
        return 0x80000000u;
    const uint32_t whole = static_cast<uint32_t>(scaled);
    return whole + (whole < scaled ? 1u : 0u);
}

/*
 * Turns creation arguments into a ready record and takes in the single numbers that arrive later.
 * Settling wipes the record past its header before it writes mode and probability, so it must come
 * before the edge stores inlets or outlets there. Bad arguments are reported and replaced, never
 * refused.
 */
#include "core/messages.h"

namespace {

constexpr int16_t DEFAULT_MODE = 1;
constexpr zygomix_value DEFAULT_PERCENT = 5;
constexpr int16_t MAX_MODE = 16;

// Everything past the header starts cleared, so an element no list has
// written reads as 0. A plain loop: no call into the C runtime.
void clear_state(zygomix_object* x)
{
    // volatile keeps the compiler from making the loop a memset call.
    auto* bytes = reinterpret_cast<volatile unsigned char*>(x);
    for (unsigned i = sizeof(x->header); i < sizeof(*x); ++i)
        bytes[i] = 0;
}

int16_t settle_mode(zygomix_object* x, zygomix_value m)
{
    // Tested at full width, before narrowing: 65537 cut to 16 bits would pass as mode 1.
    if (m < 0 || m > MAX_MODE) {
        zygomix_report(x, ZYGOMIX_LINES[ZYGOMIX_MODE_OUT_OF_RANGE], 0);
        return m < 0 ? 0 : MAX_MODE;
    }
    return static_cast<int16_t>(m);
}

float settle_probability(zygomix_object* x, zygomix_value percent)
{
    if (percent < 0) {
        zygomix_report(x, ZYGOMIX_LINES[ZYGOMIX_PROBABILITY_BELOW_0], 0);
        percent = 0;
    } else if (percent > 100) {
        zygomix_report(x, ZYGOMIX_LINES[ZYGOMIX_PROBABILITY_ABOVE_100], 0);
        percent = 100;
    }
    return static_cast<float>(static_cast<double>(percent) / 100.0);
}

}  // namespace

void zygomix_settle(zygomix_object* x, long argc, const zygomix_argument* argv)
{
    clear_state(x);
    x->mode = DEFAULT_MODE;
    zygomix_value percent = DEFAULT_PERCENT;
    if (argc >= 1) {
        // A first argument that is not an int leaves the second unread: both defaults stand.
        if (!argv[0].integer) {
            zygomix_report(x, ZYGOMIX_LINES[ZYGOMIX_ARGUMENT_NOT_INT], 0);
        } else {
            x->mode = settle_mode(x, argv[0].value);
            if (argc >= 2) {
                if (!argv[1].integer)
                    zygomix_report(x, ZYGOMIX_LINES[ZYGOMIX_ARGUMENT_NOT_INT], 0);
                else
                    percent = argv[1].value;
            }
        }
    }
    x->probability = settle_probability(x, percent);
}

void zygomix_not_integer(zygomix_object* x, long position)
{
    zygomix_report(x, ZYGOMIX_LINES[ZYGOMIX_ELEMENT_NOT_INTEGER], position);
}

void zygomix_number(zygomix_object* x, long inlet, zygomix_value value)
{
    if (inlet != ZYGOMIX_INLET_SEG)
        return;
    x->seg_value = value;
    x->seg_value_set = 1;
    // The newest input wins: zygomix_segment_length would otherwise go on preferring the list.
    x->seg_list_set = 0;
}

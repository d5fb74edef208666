// What each message does to a zygomix object, on any host. A host's edge
// reads its own atoms into the arrays these hand out and defines what the
// core needs of the host; nothing here knows the host.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/exchange.h"
#include "core/record.h"
#include "core/segment_length.h"

// The edge's side, defined once by each host's edge:
// - for its list element E, zygomix_put(E*, zygomix_value) (see
//   core/exchange.h) and zygomix_send(void* outlet, int16_t count, E* list),
//   which sends count elements on an outlet that the edge made (out_a,
//   out_b); the list needs to live only until it returns;
// - the line below, one line in the host's console for x. format is
//   printf-style and names at most one value, with "%ld".
void zygomix_report(zygomix_object* x, const char* format, long value);

// Every line the core reports, as zygomix_report's format. The tests and the
// docs check take the wording from here: one entry a line.
enum zygomix_line {
    ZYGOMIX_ARGUMENT_NOT_INT,
    ZYGOMIX_MODE_OUT_OF_RANGE,
    ZYGOMIX_PROBABILITY_BELOW_0,
    ZYGOMIX_PROBABILITY_ABOVE_100,
    ZYGOMIX_LIST_TRUNCATED,
    ZYGOMIX_ELEMENT_NOT_INTEGER,  // names the element's position, from 1
    ZYGOMIX_LINE_COUNT
};
constexpr const char* ZYGOMIX_LINES[] = {
    "Zygomix: argument must be int",
    "Zygomix: mode argument must be 0 to 16",
    "Zygomix: probability argument < 0",
    "Zygomix: probability argument > 100",
    "Zygomix: list truncated to 32 elements",
    "element %ld of List not an integer",
};
static_assert(sizeof(ZYGOMIX_LINES) / sizeof(ZYGOMIX_LINES[0]) == ZYGOMIX_LINE_COUNT,
              "one format for each line");

constexpr long ZYGOMIX_INLET_A = 0, ZYGOMIX_INLET_B = 1, ZYGOMIX_INLET_SEG = 2;

// A creation argument as the edge read it; value counts only when integer.
struct zygomix_argument {
    bool integer;
    zygomix_value value;
};

// Clears the record past its header, then settles the mode and the
// probability from the first two of argc arguments, reporting bad ones. The
// edge then makes the inlets (two, or three in mode 0) and sets out_a, out_b.
void zygomix_settle(zygomix_object* x, long argc, const zygomix_argument* argv);

// A list of argc elements at an inlet: stores its count, cut to the capacity
// with a report, and returns the array its values go into, or null when the
// inlet takes no list. The edge then stores the values in order from the
// first, and either stops at the first that is not an integer with
// zygomix_not_integer (position from 1) or ends with zygomix_stored<E>.
inline zygomix_value* zygomix_store(zygomix_object* x, long inlet, long argc, int16_t* count);
void zygomix_not_integer(zygomix_object* x, long position);
// Element is the host's list element; Held, what a recombination holds child
// A in while child B is out: Element, or zygomix_value (see recombine).
template <class Element, class Held = Element>
void zygomix_stored(zygomix_object* x, long inlet);

// An int at an inlet; only inlet 2 takes it.
void zygomix_number(zygomix_object* x, long inlet, zygomix_value value);

// A bang, at any inlet.
template <class Element, class Held = Element>
void zygomix_trigger(zygomix_object* x);

namespace zygomix_detail {

// Out of line, as is recombine: each holds its own list, and a message that
// comes back through an outlet stacks only those of the one it went through.
template <class Element>
[[gnu::noinline]] void send_parent_a(zygomix_object* x)
{
    Element out[ZYGOMIX_CAPACITY];
#pragma GCC unroll 4
    for (int i = 0; i < x->len_a; ++i)
        zygomix_put(&out[i], x->parent_a[i]);
    zygomix_send(x->out_a, x->len_a, out);
    x->have_a = 1;
}

// Both children are complete before the first leaves: a message that comes
// back to this object from child B cannot change child A, held here in Held.
// Held values rather than the host's elements cost a pass over child A, which
// then goes out of child B's list: a level of nested messages holds one list
// of elements, for hosts whose elements are large against their stack.
template <class Element, class Held>
[[gnu::noinline]] void recombine(zygomix_object* x)
{
    Held child_a[ZYGOMIX_CAPACITY];
    Element list[ZYGOMIX_CAPACITY];
    const int16_t length = zygomix_segment_length(x);
    const zygomix_counts counts = zygomix_exchange(x, length, child_a, list);
    zygomix_send(x->out_b, counts.b, list);
    if constexpr (std::is_same_v<Held, Element>) {
        zygomix_send(x->out_a, counts.a, child_a);
    } else {
#pragma GCC unroll 4
        for (int i = 0; i < counts.a; ++i)
            zygomix_put(&list[i], child_a[i]);
        zygomix_send(x->out_a, counts.a, list);
    }
    x->have_a = 1;
}

template <class Element, class Held>
void parent_a_goes_on(zygomix_object* x)
{
    if (!x->have_b)
        send_parent_a<Element>(x);
    else
        recombine<Element, Held>(x);
}

}  // namespace zygomix_detail

// Inline: a call would hand the count back through memory and keep the
// handler from ending in a jump to what sends the children.
inline zygomix_value* zygomix_store(zygomix_object* x, long inlet, long argc, int16_t* count)
{
    if (inlet != ZYGOMIX_INLET_A && inlet != ZYGOMIX_INLET_B && inlet != ZYGOMIX_INLET_SEG)
        return nullptr;

    int16_t n = 0;
    if (argc > ZYGOMIX_CAPACITY) {
        zygomix_report(x, ZYGOMIX_LINES[ZYGOMIX_LIST_TRUNCATED], 0);
        n = ZYGOMIX_CAPACITY;
    } else if (argc > 0) {
        n = static_cast<int16_t>(argc);
    }
    *count = n;

    switch (inlet) {
    case ZYGOMIX_INLET_A:
        x->len_a = n;
        return x->parent_a;
    case ZYGOMIX_INLET_B:
        x->len_b = n;
        x->have_b = 1;
        return x->parent_b;
    default:
        x->seg_list_len = n;
        x->seg_list_set = 1;
        return x->seg_list;
    }
}

template <class Element, class Held>
void zygomix_stored(zygomix_object* x, long inlet)
{
    if (inlet == ZYGOMIX_INLET_A)
        zygomix_detail::parent_a_goes_on<Element, Held>(x);
}

template <class Element, class Held>
void zygomix_trigger(zygomix_object* x)
{
    if (x->have_a)
        zygomix_detail::parent_a_goes_on<Element, Held>(x);
}

#include "zygomix/zygomix.h"

#include "core/exchange.h"
#include "core/segment_length.h"
#include "host/maxapi.h"

void* zygomix_class;

namespace {

constexpr int16_t DEFAULT_MODE = 1;
constexpr host_int DEFAULT_PERCENT = 5;
constexpr int16_t MAX_MODE = 16;

constexpr host_long INLET_A = 0, INLET_B = 1, INLET_SEG = 2;
constexpr host_long ASSIST_INLET = 1, ASSIST_OUTLET = 2;

struct assist_text {
    host_long kind;
    host_long index;
    const char* text;
};

constexpr assist_text ASSIST_TEXTS[] = {
    {ASSIST_INLET, 0, "List of int or bang - parent A, trig zygomix"},
    {ASSIST_INLET, 1, "List of int - parent B"},
    {ASSIST_INLET, 2, "List of int or Int - segment length"},
    {ASSIST_OUTLET, 0, "List of int - child A"},
    {ASSIST_OUTLET, 1, "List of int - child B"},
};

// Everything the constructor does not set starts cleared, so an element no
// list has written reads as 0. A plain loop: no call into the C runtime.
void clear_state(zygomix_object* x)
{
    auto* bytes = reinterpret_cast<volatile unsigned char*>(x);
    for (unsigned i = sizeof(x->header); i < sizeof(*x); ++i)
        bytes[i] = 0;
}

int16_t settle_mode(host_int m)
{
    if (m < 0 || m > MAX_MODE) {
        error("Zygomix: mode argument must be 0 to 16");
        return m < 0 ? 0 : MAX_MODE;
    }
    return static_cast<int16_t>(m);
}

float settle_probability(host_int percent)
{
    if (percent < 0) {
        error("Zygomix: probability argument < 0");
        percent = 0;
    } else if (percent > 100) {
        error("Zygomix: probability argument > 100");
        percent = 100;
    }
    return static_cast<float>(static_cast<double>(percent) / 100.0);
}

// The inlet the message being handled came through. The 64-bit host asks to
// be asked: the number it writes into the record is reset after a proxy's
// message, and stale while a message re-enters the left inlet.
host_long current_inlet(zygomix_object* x)
{
#if defined(ZYGOMIX_HOST64)
    return proxy_getinlet(x);
#else
    return x->inlet_num;
#endif
}

void send_parent_a(zygomix_object* x)
{
    atom out[ZYGOMIX_CAPACITY];
#pragma GCC unroll 4
    for (int i = 0; i < x->len_a; ++i)
        out[i] = atom_int(x->parent_a[i]);
    outlet_list(x->out_a, nullptr, x->len_a, out);
    x->have_a = 1;
}

void recombine(zygomix_object* x)
{
    atom out_a[ZYGOMIX_CAPACITY];
    atom out_b[ZYGOMIX_CAPACITY];
    const int16_t length = zygomix_segment_length(x);
    const zygomix_counts counts = zygomix_exchange(x, length, out_a, out_b);
    outlet_list(x->out_b, nullptr, counts.b, out_b);
    outlet_list(x->out_a, nullptr, counts.a, out_a);
    x->have_a = 1;
}

}  // namespace

zygomix_object* zygomix_new(void*, host_count argc, atom* argv)
{
    auto* x = static_cast<zygomix_object*>(newobject(zygomix_class));
    if (!x)
        return nullptr;
    clear_state(x);

    x->mode = DEFAULT_MODE;
    host_int percent = DEFAULT_PERCENT;
    if (argc >= 1) {
        if (argv[0].type != ATOM_INT) {
            error("Zygomix: argument must be int");
        } else {
            x->mode = settle_mode(argv[0].w.i);
            if (argc >= 2) {
                if (argv[1].type != ATOM_INT)
                    error("Zygomix: argument must be int");
                else
                    percent = argv[1].w.i;
            }
        }
    }
    x->probability = settle_probability(percent);

    // Each proxy goes left of the ones before it, so the highest number comes first.
    if (x->mode == 0) {
        x->proxy_seg = proxy_new(x, INLET_SEG, &x->inlet_num);
        x->proxy_b = proxy_new(x, INLET_B, &x->inlet_num);
    } else {
        x->proxy_b = proxy_new(x, INLET_B, &x->inlet_num);
        x->proxy_seg = nullptr;
    }
    // Likewise outlets: the last one made is outlet 0.
    x->out_b = listout(x);
    x->out_a = listout(x);

    x->seg_value_set = 0;
    x->have_b = 0;
    x->seg_list_set = 0;
    x->have_a = 0;
    return x;
}

void zygomix_free(zygomix_object* x)
{
    if (x->proxy_b)
        freeobject(x->proxy_b);
    if (x->proxy_seg)
        freeobject(x->proxy_seg);
}

void zygomix_bang(zygomix_object* x)
{
    if (!x->have_a)
        return;
    if (!x->have_b)
        send_parent_a(x);
    else
        recombine(x);
}

void zygomix_int(zygomix_object* x, host_int value)
{
    if (current_inlet(x) != INLET_SEG)
        return;
    x->seg_value = value;
    x->seg_value_set = 1;
    x->seg_list_set = 0;
}

void zygomix_list(zygomix_object* x, void*, host_count argc, atom* argv)
{
    zygomix_value* values;
    const host_long inlet = current_inlet(x);
    if (inlet != INLET_A && inlet != INLET_B && inlet != INLET_SEG)
        return;

    int16_t count = 0;
    if (argc > ZYGOMIX_CAPACITY) {
        error("Zygomix: list truncated to 32 elements");
        count = ZYGOMIX_CAPACITY;
    } else if (argc > 0) {
        count = static_cast<int16_t>(argc);
    }

    switch (inlet) {
    case INLET_A:
        x->len_a = count;
        values = x->parent_a;
        break;
    case INLET_B:
        x->len_b = count;
        x->have_b = 1;
        values = x->parent_b;
        break;
    default:
        x->seg_list_len = count;
        x->seg_list_set = 1;
        values = x->seg_list;
        break;
    }

    const atom* const end = argv + count;
#pragma GCC unroll 4
    for (const atom* a = argv; a != end; ++a, ++values) {
        if (a->type != ATOM_INT) {
            error("element %ld of List not an integer", static_cast<long>(a - argv + 1));
            return;
        }
        *values = a->w.i;
    }

    if (inlet != INLET_A)
        return;
    if (!x->have_b)
        send_parent_a(x);
    else
        recombine(x);
}

void zygomix_assist(zygomix_object*, void*, host_long kind, host_long index, char* text)
{
    for (const assist_text& entry : ASSIST_TEXTS) {
        if (entry.kind != kind || entry.index != index)
            continue;
        int i = 0;
        for (; entry.text[i]; ++i)
            text[i] = entry.text[i];
        text[i] = '\0';
        return;
    }
}

void zygomix_main()
{
    setup(&zygomix_class, as_method(zygomix_new), as_method(zygomix_free),
          static_cast<host_size>(sizeof(zygomix_object)), nullptr, ARGS_UNPARSED, ARGS_END);
    addbang(as_method(zygomix_bang));
    addint(as_method(zygomix_int));
    addmess(as_method(zygomix_list), "list", ARGS_UNPARSED, ARGS_END);
    addmess(as_method(zygomix_assist), "assist", ARGS_HOST, ARGS_END);
    finder_addclass("Lists", "Zygomix");
}

#if defined(ZYGOMIX_HOST64)
void ext_main(void*)
{
    zygomix_main();
}
#endif

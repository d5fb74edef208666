#include "zygomix/zygomix.h"

#include "core/messages.h"
#include "host/maxapi.h"

void* zygomix_class;

namespace {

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

// The inlet the message being handled came through, read once as it arrives.
// A proxy writes its number before its own message and 0 only after it, and
// the left inlet writes nothing: the 32-bit module puts 0 back at once, so a
// message that comes back into the left inlet while this one sends reads 0.
// The 64-bit host answers for the innermost message itself.
host_long take_inlet(zygomix_object* x)
{
#if defined(ZYGOMIX_HOST64)
    return proxy_getinlet(x);
#else
    const host_long inlet = x->inlet_num;
    x->inlet_num = ZYGOMIX_INLET_A;
    return inlet;
#endif
}

}  // namespace

// What the core needs of the host: its atoms go out as they are.
void zygomix_send(void* outlet, int16_t count, atom* atoms)
{
    outlet_list(outlet, nullptr, count, atoms);
}

void zygomix_report(zygomix_object*, const char* format, long value)
{
    error(format, value);
}

zygomix_object* zygomix_new(void*, host_count argc, atom* argv)
{
    auto* x = static_cast<zygomix_object*>(newobject(zygomix_class));
    if (!x)
        return nullptr;
    zygomix_argument args[2];
    const host_count n = argc < 2 ? argc : static_cast<host_count>(2);
    for (host_count i = 0; i < n; ++i)
        args[i] = {argv[i].type == ATOM_INT, argv[i].w.i};
    zygomix_settle(x, n, args);

    // Each proxy goes left of the ones before it, so the highest number comes first.
    if (x->mode == 0) {
        x->proxy_seg = proxy_new(x, ZYGOMIX_INLET_SEG, &x->inlet_num);
        x->proxy_b = proxy_new(x, ZYGOMIX_INLET_B, &x->inlet_num);
    } else {
        x->proxy_b = proxy_new(x, ZYGOMIX_INLET_B, &x->inlet_num);
        x->proxy_seg = nullptr;
    }
    // Likewise outlets: the last one made is outlet 0.
    x->out_b = listout(x);
    x->out_a = listout(x);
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
    take_inlet(x);  // a bang does the same at every inlet
    zygomix_trigger<atom>(x);
}

void zygomix_int(zygomix_object* x, host_int value)
{
    zygomix_number(x, take_inlet(x), value);
}

void zygomix_list(zygomix_object* x, void*, host_count argc, atom* argv)
{
    const host_long inlet = take_inlet(x);
    int16_t count;
    zygomix_value* values = zygomix_store(x, inlet, argc, &count);
    if (!values)
        return;
    const atom* const end = argv + count;
#pragma GCC unroll 4
    for (const atom* a = argv; a != end; ++a, ++values) {
        if (a->type != ATOM_INT) {
            zygomix_not_integer(x, static_cast<long>(a - argv + 1));
            return;
        }
        *values = a->w.i;
    }
    zygomix_stored<atom>(x, inlet);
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

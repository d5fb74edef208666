// The zygomix class for Pd. What each message does is the core's
// (core/messages.h); this edge reads Pd's atoms into it, and the core builds
// the lists it sends in Pd's atoms, as floats.
//
// Pd has only floats. A float with no fraction that fits 32 bits is an
// integer; any other float, or a symbol, is not. A float message at any inlet
// is the int message, cut toward zero. Integers leave as floats, which hold
// them exactly only up to 2^24 in magnitude.
//
// Nothing here calls the C library, so the external needs only Pd.
#include <cstddef>
#include <cstdint>

#include "core/messages.h"
#include "m_pd.h"

// The core builds its lists in Pd's own atoms and hands them to outlet_list.
// A recombination holds child A as values while child B is out: a Pd atom is
// 16 bytes on 64-bit platforms, and a chain of objects nests messages 1000
// deep, which on Windows x64 is a stack of 2 MB.
inline void zygomix_put(t_atom* out, zygomix_value value)
{
    SETFLOAT(out, static_cast<t_float>(value));
}

// No selector: Pd's pd_list calls the list method with its own, as for the
// many lists Pd's own objects send so. The external names no data of Pd,
// which a multi-instance Pd (libpd's) keeps per instance, not as globals.
void zygomix_send(void* outlet, int16_t count, t_atom* list)
{
    outlet_list(static_cast<t_outlet*>(outlet), nullptr, count, list);
}

namespace {

t_class* zygomix_class;
t_class* zygomix_inlet_class;

struct t_zygomix;

// The target of an extra inlet: what reaches it goes to the owner, under
// the inlet's number.
struct t_zygomix_inlet {
    t_pd pd;
    t_zygomix* owner;
    long number;
};

struct t_zygomix {
    t_object obj;
    t_zygomix_inlet in_b;
    t_zygomix_inlet in_seg;  // mode 0 only
    zygomix_object z;        // out_a and out_b hold the Pd outlets
};

t_zygomix* owner_of(zygomix_object* z)
{
    return reinterpret_cast<t_zygomix*>(reinterpret_cast<char*>(z) - offsetof(t_zygomix, z));
}

bool read_integer(const t_atom* a, zygomix_value* value)
{
    if (a->a_type != A_FLOAT)
        return false;
    const t_float f = a->a_w.w_float;
    if (!(f >= -2147483648.0f && f < 2147483648.0f))
        return false;
    const int32_t i = static_cast<int32_t>(f);
    if (static_cast<t_float>(i) != f)
        return false;
    *value = i;
    return true;
}

// Cut toward zero, held at the 32-bit bounds beyond them; not a number is 0.
int32_t float_to_int(t_float value)
{
    const double f = value;
    if (!(f == f))
        return 0;
    if (f >= 2147483647.0)
        return INT32_MAX;
    if (f <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(f);
}

void take_list(zygomix_object* z, long inlet, int argc, const t_atom* argv)
{
    int16_t count;
    zygomix_value* values = zygomix_store(z, inlet, argc, &count);
    if (!values)
        return;
#pragma GCC unroll 4
    for (int i = 0; i < count; ++i) {
        if (!read_integer(&argv[i], &values[i])) {
            zygomix_not_integer(z, i + 1);
            return;
        }
    }
    zygomix_stored<t_atom, zygomix_value>(z, inlet);
}

void* zygomix_new(t_symbol*, int argc, t_atom* argv)
{
    auto* x = reinterpret_cast<t_zygomix*>(pd_new(zygomix_class));
    zygomix_argument args[2] = {};
    const int n = argc < 2 ? argc : 2;
    for (int i = 0; i < n; ++i)
        args[i].integer = read_integer(&argv[i], &args[i].value);
    zygomix_settle(&x->z, n, args);

    // Pd adds inlets and outlets on the right.
    x->in_b = {zygomix_inlet_class, x, ZYGOMIX_INLET_B};
    inlet_new(&x->obj, &x->in_b.pd, nullptr, nullptr);
    if (x->z.mode == 0) {
        x->in_seg = {zygomix_inlet_class, x, ZYGOMIX_INLET_SEG};
        inlet_new(&x->obj, &x->in_seg.pd, nullptr, nullptr);
    }
    // outlet_new's symbol only tells a signal outlet from a control one.
    x->z.out_a = outlet_new(&x->obj, nullptr);
    x->z.out_b = outlet_new(&x->obj, nullptr);
    return x;
}

void zygomix_bang(t_zygomix* x)
{
    zygomix_trigger<t_atom, zygomix_value>(&x->z);
}

void zygomix_float(t_zygomix* x, t_floatarg f)
{
    zygomix_number(&x->z, ZYGOMIX_INLET_A, float_to_int(f));
}

void zygomix_list(t_zygomix* x, t_symbol*, int argc, t_atom* argv)
{
    take_list(&x->z, ZYGOMIX_INLET_A, argc, argv);
}

// With a list method, Pd would pass a symbol or a pointer on as a list of
// one; the object takes neither, and says so as Pd would.
void no_method(t_zygomix* x, const char* selector)
{
    pd_error(x, "zygomix: no method for '%s'", selector);
}

void zygomix_symbol(t_zygomix* x, t_symbol*)
{
    no_method(x, "symbol");
}

void zygomix_pointer(t_zygomix* x, t_gpointer*)
{
    no_method(x, "pointer");
}

void zygomix_inlet_bang(t_zygomix_inlet* p)
{
    zygomix_trigger<t_atom, zygomix_value>(&p->owner->z);
}

void zygomix_inlet_float(t_zygomix_inlet* p, t_floatarg f)
{
    zygomix_number(&p->owner->z, p->number, float_to_int(f));
}

void zygomix_inlet_list(t_zygomix_inlet* p, t_symbol*, int argc, t_atom* argv)
{
    take_list(&p->owner->z, p->number, argc, argv);
}

void zygomix_inlet_symbol(t_zygomix_inlet* p, t_symbol*)
{
    no_method(p->owner, "symbol");
}

void zygomix_inlet_pointer(t_zygomix_inlet* p, t_gpointer*)
{
    no_method(p->owner, "pointer");
}

}  // namespace

// Through pd_error, so that Pd's "Find last error" finds the object.
void zygomix_report(zygomix_object* z, const char* format, long value)
{
    pd_error(owner_of(z), format, value);
}

extern "C" __attribute__((visibility("default"))) void zygomix_setup()
{
    // Through void (*)(), the one type a function cast may pass without a warning.
    const auto constructor = reinterpret_cast<t_newmethod>(reinterpret_cast<void (*)()>(zygomix_new));
    zygomix_class = class_new(gensym("zygomix"), constructor, nullptr, sizeof(t_zygomix),
                              CLASS_DEFAULT, A_GIMME, A_NULL);
    class_addbang(zygomix_class, zygomix_bang);
    class_addfloat(zygomix_class, zygomix_float);
    class_addlist(zygomix_class, zygomix_list);
    class_addsymbol(zygomix_class, zygomix_symbol);
    class_addpointer(zygomix_class, zygomix_pointer);

    // Named as the object, so that other messages at an extra inlet read like
    // those at the left one.
    zygomix_inlet_class =
        class_new(gensym("zygomix"), nullptr, nullptr, sizeof(t_zygomix_inlet), CLASS_PD, A_NULL);
    class_addbang(zygomix_inlet_class, zygomix_inlet_bang);
    class_addfloat(zygomix_inlet_class, zygomix_inlet_float);
    class_addlist(zygomix_inlet_class, zygomix_inlet_list);
    class_addsymbol(zygomix_inlet_class, zygomix_inlet_symbol);
    class_addpointer(zygomix_inlet_class, zygomix_inlet_pointer);
}

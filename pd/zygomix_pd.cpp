// The zygomix class for Pd. Pd objects hold the module's record; messages go to
// the module's handlers through the host operations of maxapi_pd.cpp.
//
// Pd has only floats. At this edge a float with no fraction that fits 32 bits
// is an integer atom, and any other float, or a symbol, is not; a float message
// at any inlet is the int message, truncated toward zero. Integers leave as
// floats, which hold them exactly only up to 2^24 in magnitude.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "m_pd.h"
#include "pd/host.h"
#include "zygomix/zygomix.h"

namespace {

struct zygomix_pd;

// The target of one extra Pd inlet.
struct pd_proxy {
    t_pd pd;
    zygomix_pd* owner;
    int index;  // into host.proxies
};

struct zygomix_pd {
    t_object obj;
    pdhost::object host;
    pd_proxy proxies[pdhost::MAX_PROXIES];
    // the module's record follows, at record_offset
};

constexpr size_t round_up(size_t n, size_t to)
{
    return (n + to - 1) / to * to;
}

constexpr size_t record_offset = round_up(sizeof(zygomix_pd), alignof(std::max_align_t));

t_class* zygomix_pd_class;
t_class* proxy_class;

// Lists up to this long are converted on the stack.
constexpr int STACK_ATOMS = 64;

atom from_pd(const t_atom& a)
{
    atom out;
    if (a.a_type != A_FLOAT) {
        out.type = ATOM_SYMBOL;  // only its tag matters to the module
        out.w.sym = 0;
        return out;
    }
    const double f = a.a_w.w_float;
    if (f == std::trunc(f) && f >= -2147483648.0 && f <= 2147483647.0)
        return atom_int(static_cast<int32_t>(f));
    out.type = ATOM_FLOAT;
    out.w.f = static_cast<float>(f);
    return out;
}

// The int message that a float stands for: cut toward zero, held at the
// 32-bit bounds beyond them; not a number is 0.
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

// Runs f on the Pd atoms converted, the count cut to the module's 16 bits.
template <class F>
void with_atoms(int argc, const t_atom* argv, F f)
{
    const int16_t n = static_cast<int16_t>(argc < 0 ? 0 : argc > INT16_MAX ? INT16_MAX : argc);
    atom local[STACK_ATOMS];
    atom* atoms = n <= STACK_ATOMS ? local : static_cast<atom*>(getbytes(n * sizeof(atom)));
    for (int i = 0; i < n; ++i)
        atoms[i] = from_pd(argv[i]);
    f(n, atoms);
    if (atoms != local)
        freebytes(atoms, n * sizeof(atom));
}

void* zygomix_pd_new(t_symbol*, int argc, t_atom* argv)
{
    auto* x = reinterpret_cast<zygomix_pd*>(pd_new(zygomix_pd_class));
    x->host.owner = x;
    x->host.record = reinterpret_cast<char*>(x) + record_offset;
    bool made = false;
    with_atoms(argc, argv, [x, &made](int16_t n, atom* atoms) {
        made = pdhost::construct(&x->host, n, atoms);
    });
    if (!made) {
        pd_free(&x->obj.ob_pd);
        return nullptr;
    }
    // The module makes each inlet and outlet left of the ones before it; Pd
    // appends them on the right, so they are made here in reverse.
    for (int i = x->host.proxy_count - 1; i >= 0; --i) {
        pdhost::proxy& p = x->host.proxies[i];
        if (!p.live)
            continue;
        pd_proxy& target = x->proxies[i];
        target.pd = proxy_class;
        target.owner = x;
        target.index = i;
        p.inlet = inlet_new(&x->obj, &target.pd, nullptr, nullptr);
    }
    for (int i = x->host.outlet_count - 1; i >= 0; --i)
        x->host.outlets[i].pd = outlet_new(&x->obj, &s_list);
    return x;
}

void zygomix_pd_free(zygomix_pd* x)
{
    pdhost::destruct(&x->host);
}

void zygomix_pd_bang(zygomix_pd* x)
{
    pdhost::deliver_bang(&x->host, -1);
}

void zygomix_pd_float(zygomix_pd* x, t_floatarg f)
{
    pdhost::deliver_int(&x->host, -1, float_to_int(f));
}

void zygomix_pd_list(zygomix_pd* x, t_symbol*, int argc, t_atom* argv)
{
    with_atoms(argc, argv,
               [x](int16_t n, atom* atoms) { pdhost::deliver_list(&x->host, -1, n, atoms); });
}

void proxy_bang(pd_proxy* p)
{
    pdhost::deliver_bang(&p->owner->host, p->index);
}

void proxy_float(pd_proxy* p, t_floatarg f)
{
    pdhost::deliver_int(&p->owner->host, p->index, float_to_int(f));
}

void proxy_list(pd_proxy* p, t_symbol*, int argc, t_atom* argv)
{
    with_atoms(argc, argv, [p](int16_t n, atom* atoms) {
        pdhost::deliver_list(&p->owner->host, p->index, n, atoms);
    });
}

// With a list method bound, Pd passes a symbol or a pointer message on as a
// one-element list. The object does not take them; it says so as Pd would.
void no_method(zygomix_pd* x, const char* selector)
{
    pd_error(x, "%s: no method for '%s'", class_getname(pd_class(&x->obj.ob_pd)), selector);
}

void zygomix_pd_symbol(zygomix_pd* x, t_symbol*)
{
    no_method(x, "symbol");
}

void zygomix_pd_pointer(zygomix_pd* x, t_gpointer*)
{
    no_method(x, "pointer");
}

void proxy_symbol(pd_proxy* p, t_symbol*)
{
    no_method(p->owner, "symbol");
}

void proxy_pointer(pd_proxy* p, t_gpointer*)
{
    no_method(p->owner, "pointer");
}

}  // namespace

namespace pdhost {

void send_list(void* pd_outlet, int16_t argc, const atom* argv)
{
    t_atom local[STACK_ATOMS];
    t_atom* out =
        argc <= STACK_ATOMS ? local : static_cast<t_atom*>(getbytes(argc * sizeof(t_atom)));
    for (int i = 0; i < argc; ++i) {
        switch (argv[i].type) {
        case ATOM_INT:
            SETFLOAT(&out[i], static_cast<t_float>(argv[i].w.i));
            break;
        case ATOM_FLOAT:
            SETFLOAT(&out[i], argv[i].w.f);
            break;
        default:  // the module sends no symbols; their handles mean nothing here
            SETSYMBOL(&out[i], &s_);
            break;
        }
    }
    outlet_list(static_cast<t_outlet*>(pd_outlet), &s_list, argc, out);
    if (out != local)
        freebytes(out, argc * sizeof(t_atom));
}

void free_inlet(void* pd_inlet)
{
    inlet_free(static_cast<t_inlet*>(pd_inlet));
}

void console(void* owner, const char* line)
{
    pd_error(owner, "%s", line);
}

}  // namespace pdhost

extern "C" __attribute__((visibility("default"))) void zygomix_setup()
{
    if (!pdhost::load(zygomix_main))
        return;
    // Through void (*)(), the one type a function cast may pass without a warning.
    const auto constructor =
        reinterpret_cast<t_newmethod>(reinterpret_cast<void (*)()>(zygomix_pd_new));
    zygomix_pd_class = class_new(gensym("zygomix"), constructor,
                                 reinterpret_cast<t_method>(zygomix_pd_free),
                                 record_offset + pdhost::record_size(), CLASS_DEFAULT, A_GIMME,
                                 A_NULL);
    // Unknown messages at the extra inlets read like those at the left one.
    proxy_class =
        class_new(gensym("zygomix"), nullptr, nullptr, sizeof(pd_proxy), CLASS_PD, A_NULL);
    if (pdhost::binds_bang()) {
        class_addbang(zygomix_pd_class, zygomix_pd_bang);
        class_addbang(proxy_class, proxy_bang);
    }
    if (pdhost::binds_int()) {
        class_addfloat(zygomix_pd_class, zygomix_pd_float);
        class_addfloat(proxy_class, proxy_float);
    }
    if (pdhost::binds_list()) {
        class_addlist(zygomix_pd_class, zygomix_pd_list);
        class_addlist(proxy_class, proxy_list);
        class_addsymbol(zygomix_pd_class, zygomix_pd_symbol);
        class_addsymbol(proxy_class, proxy_symbol);
        class_addpointer(zygomix_pd_class, zygomix_pd_pointer);
        class_addpointer(proxy_class, proxy_pointer);
    }
}

// m_pd.h turns the class_add* names into casts unless it is Pd defining them.
#define PD_CLASS_DEF
#include "mini_pd.h"

#include <cstdarg>
#include <cstdint>

#include "text.h"

// The method slots start null, and null means the class lacks that method; the call_* functions
// test the slots to choose a fallback. An object's first word points to its class, which is why
// they read (*x)->c_....
struct _class {
    t_symbol* c_name;
    t_newmethod c_new;
    size_t c_size;
    bool c_patchable;
    bool c_firstin;
    t_method c_bang, c_float, c_symbol, c_pointer, c_list, c_anything;
};

struct _outconnect {
    t_pd* oc_to;
    _outconnect* oc_next;
};

struct _outlet {
    t_object* o_owner;
    _outlet* o_next;
    // Kept in the order the connections were made, which is the order send_out delivers in.
    _outconnect* o_connections;
};

struct _inlet {
    // Must stay first: a connection stores the address of this field, and the inlet methods
    // receive that same address as a t_inlet*.
    t_pd i_pd;
    _inlet* i_next;
    t_object* i_owner;
    t_pd* i_dest;
};

// The symbols Pd defines as data; gensym finds these first.
t_symbol s_list = {"list", nullptr, nullptr};
t_symbol s_bang = {"bang", nullptr, nullptr};
t_symbol s_float = {"float", nullptr, nullptr};
t_symbol s_symbol = {"symbol", nullptr, nullptr};
t_symbol s_pointer = {"pointer", nullptr, nullptr};
t_symbol s_anything = {"anything", nullptr, nullptr};
t_symbol s_ = {"", nullptr, nullptr};

namespace {

using bang_method = void (*)(t_pd*);
using float_method = void (*)(t_pd*, t_floatarg);
using symbol_method = void (*)(t_pd*, t_symbol*);
using pointer_method = void (*)(t_pd*, t_gpointer*);
using list_method = void (*)(t_pd*, t_symbol*, int, t_atom*);
using gimme_new = void* (*)(t_symbol*, int, t_atom*);

// Memory is never given back: the harness plays one scenario and ends.
unsigned char heap[8 << 20];
size_t heap_used;

// Hands out the next piece of the static heap, rounded up to 16 bytes, so 20 takes 32. The heap
// starts zeroed and no piece is reused, so nothing needs clearing here. Callers depend on the
// zeros for null links, empty method slots and string terminators.
void* zeroed(size_t size)
{
    size = (size + 15) & ~size_t{15};
    // Compares with the room left rather than adding to heap_used, so the test itself cannot wrap
    // around.
    if (size > sizeof heap - heap_used)
        fail(1, "out of memory");
    void* p = heap + heap_used;
    heap_used += size;
    return p;
}

t_symbol* builtin_symbols[] = {&s_list, &s_bang, &s_float, &s_symbol, &s_pointer, &s_anything, &s_};
t_symbol* symbols;
t_class* classes[8];  // those with a creator, found by name
int class_count;
// These three stay null until pd_harness_setup runs; an inlet, receiver or printer made earlier
// would carry a null class.
t_class* inlet_class;
t_class* receive_class;
t_class* printer_class;

// Pd 0.57's guard against message recursion (m_obj.c): every outlet call
// counts, and at 1000 deep the outlet reports instead of sending, as every
// outlet does after it until the stack has unwound (0.53 checked the depth
// alone). The statements run inside the [loadbang]'s outlet, so after an
// overflow no outlet sends again.
constexpr int stack_limit = 1000;
// Starting at 1 stands for the enclosing [loadbang] outlet. The first send makes it 2, the 999th
// nested one reaches 1000 and sets overflow, and unwinding stops at 1, so the reset at 0 is not
// reached.
int stack_count = 1;
bool overflow;

// What Pd prints in the console, in the runner's words (tests/pd/play-pd).
void console(const char* text)
{
    constexpr char prefix[] = "zygomix: no method for '";
    // sizeof counts the terminating zero, hence the minus one. The text after the prefix still
    // ends in a quote, which the second out call drops: "zygomix: no method for 'foo'" comes out
    // as: console: zygomix: doesn't understand "foo".
    const size_t n = text_length(text), p = sizeof prefix - 1;
    bool no_method = n > p && text[n - 1] == '\'';
    for (size_t i = 0; no_method && i < p; ++i)
        no_method = text[i] == prefix[i];
    if (no_method) {
        out("console: zygomix: doesn't understand \"");
        out(text + p, n - p - 1);
        out("\"\n");
    } else {
        out("console: ");
        out(text);
        out("\n");
    }
}

// Pd's default methods (m_class.c): a missing one passes the message to
// the list method if the class has one, else to the anything method.
void default_anything(t_pd* x, t_symbol* s)
{
    pd_error(x, "%s: no method for '%s'", (*x)->c_name->s_name, s->s_name);
}

void call_anything(t_pd* x, t_symbol* s, int argc, t_atom* argv)
{
    if ((*x)->c_anything)
        reinterpret_cast<list_method>((*x)->c_anything)(x, s, argc, argv);
    else
        default_anything(x, s);
}

// Declared early because call_bang, call_float and call_symbol fall back to it while it can call
// them. This cannot loop: they come here when c_list is set, and it goes to them when c_list is
// null and their own slot is filled.
void call_list(t_pd* x, t_symbol* s, int argc, t_atom* argv);

void call_bang(t_pd* x)
{
    if ((*x)->c_bang)
        reinterpret_cast<bang_method>((*x)->c_bang)(x);
    else if ((*x)->c_list)
        call_list(x, &s_bang, 0, nullptr);
    else
        call_anything(x, &s_bang, 0, nullptr);
}

void call_float(t_pd* x, t_float f)
{
    // The fallbacks take an atom list, so the number is wrapped in one on the stack. It is gone
    // once this call returns, so a list method must copy what it wants to keep.
    t_atom a;
    SETFLOAT(&a, f);
    if ((*x)->c_float)
        reinterpret_cast<float_method>((*x)->c_float)(x, f);
    else if ((*x)->c_list)
        call_list(x, &s_float, 1, &a);
    else
        call_anything(x, &s_float, 1, &a);
}

void call_symbol(t_pd* x, t_symbol* s)
{
    t_atom a;
    SETSYMBOL(&a, s);
    if ((*x)->c_symbol)
        reinterpret_cast<symbol_method>((*x)->c_symbol)(x, s);
    else if ((*x)->c_list)
        call_list(x, &s_symbol, 1, &a);
    else
        call_anything(x, &s_symbol, 1, &a);
}

// Without a list method, a short list is unpacked into the matching simpler message: no atoms
// become a bang, and the single atom 5 becomes float 5 if the class has a float method. What is
// left goes to the anything method under the selector list, whatever s was. A patchable class with
// none of these ends the run.
void call_list(t_pd* x, t_symbol* s, int argc, t_atom* argv)
{
    const t_class* c = *x;
    if (c->c_list)
        reinterpret_cast<list_method>(c->c_list)(x, s, argc, argv);
    else if (argc == 0 && c->c_bang)
        call_bang(x);
    else if (argc == 1 && argv->a_type == A_FLOAT && c->c_float)
        call_float(x, argv->a_w.w_float);
    else if (argc == 1 && argv->a_type == A_SYMBOL && c->c_symbol)
        call_symbol(x, argv->a_w.w_symbol);
    else if (c->c_anything)
        call_anything(x, &s_list, argc, argv);
    else if (c->c_patchable)
        fail(1, "a list spread over the inlets (obj_list), which the harness does not do");
    else
        default_anything(x, &s_list);
}

// pd_typedmess for the selectors with a slot of their own; the rest go to
// the anything method, since no class here has named methods.
void dispatch(t_pd* x, t_symbol* s, int argc, t_atom* argv)
{
    // Selectors are compared by address. That works because gensym returns the built-in symbol for
    // these names, so a selector must come from gensym or be one of the s_ objects.
    if (s == &s_float) {
        // A bare float message counts as 0, while a first atom of another type is reported and
        // nothing is called.
        if (!argc)
            call_float(x, 0);
        else if (argv->a_type == A_FLOAT)
            call_float(x, argv->a_w.w_float);
        else
            pd_error(x, "bad arguments for message '%s' to object '%s'", s->s_name, (*x)->c_name->s_name);
    } else if (s == &s_bang) {
        call_bang(x);
    } else if (s == &s_list) {
        call_list(x, s, argc, argv);
    } else if (s == &s_symbol) {
        // With no symbol atom the method gets s_, not a null pointer.
        call_symbol(x, argc && argv->a_type == A_SYMBOL ? argv->a_w.w_symbol : &s_);
    } else if (s == &s_pointer) {
        // No statement makes a pointer.
        pd_error(x, "bad arguments for message '%s' to object '%s'", s->s_name, (*x)->c_name->s_name);
    } else {
        call_anything(x, s, argc, argv);
    }
}

// An inlet made by inlet_new passes everything on to its destination.
void inlet_bang(t_inlet* x) { call_bang(x->i_dest); }
void inlet_float(t_inlet* x, t_floatarg f) { call_float(x->i_dest, f); }
void inlet_symbol(t_inlet* x, t_symbol* s) { call_symbol(x->i_dest, s); }
void inlet_list(t_inlet* x, t_symbol* s, int argc, t_atom* argv) { call_list(x->i_dest, s, argc, argv); }
// Goes through dispatch rather than call_anything, so a built-in selector arriving this way still
// reaches its own slot in the destination.
void inlet_anything(t_inlet* x, t_symbol* s, int argc, t_atom* argv) { dispatch(x->i_dest, s, argc, argv); }

// Runs send once for each connection, in order and before returning, so lambdas may capture argv
// by pointer. Counting down happens on the overflow path too, which keeps stack_count balanced.
// Once overflow is set deep down, the outer loops still go on to their remaining connections, but
// outlets reached from there report instead of sending.
template <typename Send>
void send_out(t_outlet* x, Send send)
{
    if (++stack_count >= stack_limit)
        overflow = true;
    if (overflow)
        pd_error(x->o_owner, "stack overflow");
    else
        for (_outconnect* oc = x->o_connections; oc; oc = oc->oc_next)
            send(oc->oc_to);
    if (--stack_count == 0)
        overflow = false;
}

// [r NAME]: what it receives leaves by its outlet.
struct receiver {
    // Must stay first, since pd_make_receiver and the methods treat the object's address as a
    // receiver*.
    t_object obj;
};

void receive_bang(receiver* x)
{
    send_out(x->obj.ob_outlet, [](t_pd* to) { call_bang(to); });
}

void receive_float(receiver* x, t_floatarg f)
{
    send_out(x->obj.ob_outlet, [f](t_pd* to) { call_float(to, f); });
}

void receive_symbol(receiver* x, t_symbol* s)
{
    send_out(x->obj.ob_outlet, [s](t_pd* to) { call_symbol(to, s); });
}

void receive_list(receiver* x, t_symbol* s, int argc, t_atom* argv)
{
    outlet_list(x->obj.ob_outlet, s, argc, argv);
}

void receive_anything(receiver* x, t_symbol* s, int argc, t_atom* argv)
{
    // Keeps the selector, so each target chooses its own method for it.
    send_out(x->obj.ob_outlet, [=](t_pd* to) { dispatch(to, s, argc, argv); });
}

// [exact-print NAME out N]: each number as %d of its (int), a symbol as 0
// (its [makefilename %d]); an empty list prints the bare name.
struct printer {
    // First for the same reason as in receiver: pd_new returns the address of this part and
    // pd_make_printer casts it.
    t_object obj;
    const char* name;
    int outlet;
};

// For outlet 1, the atoms 2.7 and a symbol print as "NAME out 1: 2 0". The selector is ignored, so
// a float and a one-number list look alike.
void print_list(printer* x, t_symbol*, int argc, t_atom* argv)
{
    out(x->name);
    out(" out ");
    out_int(x->outlet);
    out(":");
    for (int i = 0; i < argc; ++i) {
        // [makefilename %d] casts.
        const long value = argv[i].a_type == A_FLOAT ? pd_int(argv[i].a_w.w_float) : 0;
        out(" ");
        out_int(value);
    }
    out("\n");
}

// Through void (*)(), the one type a function cast may pass without a warning.
template <typename F>
t_method method(F fn)
{
    return reinterpret_cast<t_method>(reinterpret_cast<void (*)()>(fn));
}

// Puts item last in the list that starts at *head.
template <typename T>
void append(T** head, T* item, T* T::*next)
{
    // head moves from link to link, so an empty list needs no special case. The item's own next
    // must already be null, as it is when fresh from zeroed.
    while (*head)
        head = &((*head)->*next);
    *head = item;
}

// An object whose class has c_firstin is its own inlet 0 and has no t_inlet for it, so that one is
// added to the length of the list.
int count_inlets(t_object* x)
{
    int n = (*x->ob_pd).c_firstin ? 1 : 0;
    for (t_inlet* i = x->ob_inlet; i; i = i->i_next)
        ++n;
    return n;
}

}  // namespace

int pd_int(t_float f)
{
    // Casting a float outside int's range is undefined in C++, so those values are settled by hand
    // below. The upper bound is exclusive because 2147483647 has no exact float. NaN fails both
    // comparisons and drops through as well.
    if (f >= -2147483648.0f && f < 2147483648.0f)
        return static_cast<int>(f);
#if defined(__arm__)
    // ARM's conversion saturates and turns NaN into 0, whereas x86 gives INT32_MIN for whatever
    // does not fit. So 3e9 yields INT32_MAX here and INT32_MIN in the other branch.
    return f != f ? 0 : f > 0 ? INT32_MAX : INT32_MIN;
#else
    return INT32_MIN;
#endif
}

// The functions m_pd.h declares that the external imports.
t_symbol* gensym(const char* s)
{
    // Equal text must give the same pointer, since symbols are compared by address throughout.
    // Searching the built-ins first makes "float" return &s_float, which dispatch tests for.
    for (t_symbol* b : builtin_symbols)
        if (text_equal(b->s_name, s))
            return b;
    for (t_symbol* y = symbols; y; y = y->s_next)
        if (text_equal(y->s_name, s))
            return y;
    const size_t n = text_length(s);
    // The text is copied, so the caller's buffer may be reused afterwards. The extra byte is
    // already zero and ends the string.
    auto* name = static_cast<char*>(zeroed(n + 1));
    for (size_t i = 0; i < n; ++i)
        name[i] = s[i];
    auto* y = static_cast<t_symbol*>(zeroed(sizeof(t_symbol)));
    y->s_name = name;
    y->s_next = symbols;
    symbols = y;
    return y;
}

t_class* class_new(t_symbol* name, t_newmethod newmethod, t_method, size_t size, int flags,
                   t_atomtype arg1, ...)
{
    // pd_make_zygomix calls constructors with a symbol, a count and an atom array, which is the
    // A_GIMME form; another signature would be called with the wrong arguments. Classes without a
    // constructor are exempt.
    if (newmethod && arg1 != A_GIMME)
        fail(1, "class_new: a constructor whose arguments are not A_GIMME, for", name->s_name);
    auto* c = static_cast<t_class*>(zeroed(sizeof(t_class)));
    c->c_name = name;
    c->c_new = newmethod;
    c->c_size = size;
    const int type = flags & CLASS_TYPEMASK;
    // No type bits at all also means patchable. The flag matters in call_list, where such a class
    // may not silently lose a list.
    c->c_patchable = type == 0 || type == CLASS_PATCHABLE;
    c->c_firstin = !(flags & CLASS_NOINLET);
    // Classes without a constructor, such as those of pd_harness_setup, are reached through their
    // own pointers and take no place in the table.
    if (newmethod) {
        if (class_count == sizeof classes / sizeof *classes)
            fail(1, "class_new: too many classes");
        classes[class_count++] = c;
    }
    return c;
}

void class_addbang(t_class* c, t_method fn) { c->c_bang = fn; }
void class_doaddfloat(t_class* c, t_method fn) { c->c_float = fn; }
void class_addsymbol(t_class* c, t_method fn) { c->c_symbol = fn; }
void class_addpointer(t_class* c, t_method fn) { c->c_pointer = fn; }
void class_addlist(t_class* c, t_method fn) { c->c_list = fn; }
void class_addanything(t_class* c, t_method fn) { c->c_anything = fn; }

t_pd* pd_new(t_class* c)
{
    // c_size must cover the whole object struct, not just its t_object head. The zeros leave the
    // inlet and outlet lists empty.
    auto* x = static_cast<t_pd*>(zeroed(c->c_size));
    *x = c;
    return x;
}

t_inlet* inlet_new(t_object* owner, t_pd* dest, t_symbol* s1, t_symbol* s2)
{
    if (s1 || s2)
        fail(1, "inlet_new: an inlet that changes the selector, which the harness does not do");
    auto* in = static_cast<t_inlet*>(zeroed(sizeof(t_inlet)));
    in->i_pd = inlet_class;
    in->i_owner = owner;
    in->i_dest = dest;
    // Creation order fixes the inlet numbers that pd_connect counts by.
    append(&owner->ob_inlet, in, &_inlet::i_next);
    return in;
}

t_outlet* outlet_new(t_object* owner, t_symbol*)
{
    auto* o = static_cast<t_outlet*>(zeroed(sizeof(t_outlet)));
    o->o_owner = owner;
    // Outlets too are numbered by creation order.
    append(&owner->ob_outlet, o, &_outlet::o_next);
    return o;
}

void outlet_list(t_outlet* x, t_symbol* s, int argc, t_atom* argv)
{
    send_out(x, [=](t_pd* to) { call_list(to, s, argc, argv); });
}

// The object is ignored; the message goes to the console in full. A format that text_format cannot
// write ends the run and is itself printed, so a wrong console line does not pass for a result.
void pd_error(const void*, const char* format, ...)
{
    char buffer[MAXPDSTRING];
    va_list args;
    va_start(args, format);
    const bool written = text_format(buffer, sizeof buffer, format, args);
    va_end(args);
    if (!written)
        fail(1, "pd_error: a format the harness cannot write:", format);
    console(buffer);
}

#define PD_IMPORT(name) {#name, reinterpret_cast<void*>(&name)}
// The names an external may import, with the harness's address for each; functions and data
// symbols are listed alike. Another import needs a definition above and an entry here before
// elf_load can bind it.
const elf_import pd_imports[] = {
    PD_IMPORT(class_new),        PD_IMPORT(class_addbang),   PD_IMPORT(class_doaddfloat),
    PD_IMPORT(class_addlist),    PD_IMPORT(class_addsymbol), PD_IMPORT(class_addpointer),
    PD_IMPORT(class_addanything), PD_IMPORT(gensym),         PD_IMPORT(pd_new),
    PD_IMPORT(inlet_new),        PD_IMPORT(outlet_new),      PD_IMPORT(outlet_list),
    PD_IMPORT(pd_error),         PD_IMPORT(s_list),          PD_IMPORT(s_bang),
    PD_IMPORT(s_float),          PD_IMPORT(s_symbol),        PD_IMPORT(s_pointer),
};
#undef PD_IMPORT
const size_t pd_import_count = sizeof pd_imports / sizeof *pd_imports;

namespace {

// The inlet's and [r]'s classes: the same five methods, passing things on.
template <typename X>
t_class* relay_class(const char* name, size_t size, int flags, void (*bang)(X*),
                     void (*float_)(X*, t_floatarg), void (*symbol)(X*, t_symbol*),
                     void (*list)(X*, t_symbol*, int, t_atom*),
                     void (*anything)(X*, t_symbol*, int, t_atom*))
{
    // The null constructor keeps the class out of the table, and A_NULL ends the empty argument
    // list.
    t_class* c = class_new(gensym(name), nullptr, nullptr, size, flags, A_NULL);
    class_addbang(c, method(bang));
    class_doaddfloat(c, method(float_));
    class_addsymbol(c, method(symbol));
    class_addlist(c, method(list));
    class_addanything(c, method(anything));
    return c;
}

}  // namespace

// Must run before the first inlet_new, pd_make_printer or pd_make_receiver, and so before a
// constructor that makes inlets.
void pd_harness_setup()
{
    inlet_class = relay_class("inlet", sizeof(t_inlet), CLASS_PD, inlet_bang, inlet_float,
                              inlet_symbol, inlet_list, inlet_anything);
    receive_class = relay_class("receive", sizeof(receiver), CLASS_NOINLET, receive_bang,
                                receive_float, receive_symbol, receive_list, receive_anything);

    // An abstraction is a canvas.
    printer_class = class_new(gensym("canvas"), nullptr, nullptr, sizeof(printer), CLASS_NOINLET, A_NULL);
    // With just a list method, the printer still takes bangs, floats and symbols through the
    // fallbacks, as lists of no or one atom. Other selectors end in default_anything and are
    // reported as having no method.
    class_addlist(printer_class, method(print_list));
}

t_pd* pd_make_zygomix(int argc, t_atom* argv)
{
    t_symbol* name = gensym("zygomix");
    // Finds the class that class_new recorded, so the external's setup must have run first.
    // Without a match the caller gets null.
    for (int i = 0; i < class_count; ++i)
        if (classes[i]->c_name == name)
            return static_cast<t_pd*>(reinterpret_cast<gimme_new>(reinterpret_cast<void (*)()>(classes[i]->c_new))(name, argc, argv));
    return nullptr;
}

t_pd* pd_make_printer(const char* name, int outlet)
{
    auto* x = reinterpret_cast<printer*>(pd_new(printer_class));
    // Going through gensym gives a copy that outlives the caller's string.
    x->name = gensym(name)->s_name;
    x->outlet = outlet;
    // The abstraction's one [inlet].
    inlet_new(&x->obj, &x->obj.ob_pd, nullptr, nullptr);
    return &x->obj.ob_pd;
}

t_pd* pd_make_receiver()
{
    auto* x = reinterpret_cast<receiver*>(pd_new(receive_class));
    // The receiver has this one outlet and no inlets, so messages reach it directly through
    // pd_send rather than by a connection.
    outlet_new(&x->obj, nullptr);
    return &x->obj.ob_pd;
}

// canvas_connect and obj_connect: a new connection goes last.
void pd_connect(int from_number, t_pd* from, int outlet, int to_number, t_pd* to, int inlet)
{
    auto* source = reinterpret_cast<t_object*>(from);
    auto* sink = reinterpret_cast<t_object*>(to);
    t_outlet* o = source->ob_outlet;
    // Running past the last outlet leaves o null. A negative number skips the loop and leaves the
    // first outlet, which is why outlet >= 0 is tested below.
    for (int n = outlet; o && n > 0; --n)
        o = o->o_next;
    t_pd* target = nullptr;
    if (o && outlet >= 0 && inlet >= 0 && inlet < count_inlets(sink)) {
        if (sink->ob_pd->c_firstin && inlet == 0) {
            target = &sink->ob_pd;
        } else {
            t_inlet* i = sink->ob_inlet;
            // Inlet 0 is the object itself when c_firstin is set, so the list starts at 1: inlet 2
            // then takes one step, to the second t_inlet. The count_inlets check above keeps i
            // from running off the end.
            for (int n = inlet - (sink->ob_pd->c_firstin ? 1 : 0); n > 0; --n)
                i = i->i_next;
            target = &i->i_pd;
        }
    }
    bool connected = false;
    // A second identical connection would deliver each message twice, so it is refused. It prints
    // both the line below and the failure line, while a missing inlet or outlet prints just the
    // latter.
    for (_outconnect* oc = o ? o->o_connections : nullptr; target && oc; oc = oc->oc_next)
        connected = connected || oc->oc_to == target;
    // Pd 0.57's words; 0.53 says "verbose(3): " first.
    if (connected)
        out("io pair already connected\n");
    if (!target || connected) {
        out("scenario.pd ");
        out_int(from_number);
        out(" ");
        out_int(outlet);
        out(" ");
        out_int(to_number);
        out(" ");
        out_int(inlet);
        out(" (");
        out(from[0]->c_name->s_name);
        out("->");
        out(to[0]->c_name->s_name);
        out(") connection failed\n");
        return;
    }
    auto* oc = static_cast<_outconnect*>(zeroed(sizeof(_outconnect)));
    oc->oc_to = target;
    // Appending at the end makes the order of pd_connect calls the order of delivery.
    append(&o->o_connections, oc, &_outconnect::oc_next);
}

void pd_send(t_pd* receiver, t_symbol* selector, int argc, t_atom* argv)
{
    // Returns after everything the message set off has finished. It leaves stack_count alone;
    // counting begins at the first outlet.
    dispatch(receiver, selector, argc, argv);
}

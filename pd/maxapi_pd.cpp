// The host operations the module calls, made on top of Pd. This file must not
// include m_pd.h: it defines outlet_list and error, which Pd also exports with
// other meanings. The build makes these definitions local to the external, so
// that the Pd class's own calls reach Pd's functions.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/maxapi.h"
#include "pd/host.h"

namespace {

// The one class the module sets up. Pd has no assistance texts and no object
// finder, so "assist" and finder_addclass are taken and left unused.
struct registration {
    bool set_up;
    host_method constructor;
    host_method destructor;
    int16_t size;
    host_method bang;
    host_method integer;
    host_method list;
};

registration reg;

// The object being made, and the one whose handler runs (for console lines).
pdhost::object* making;
pdhost::object* running;

struct running_scope {
    pdhost::object* saved;
    explicit running_scope(pdhost::object* x) : saved(running) { running = x; }
    ~running_scope() { running = saved; }
};

bool unparsed_only(int type, va_list args)
{
    return type == ARGS_UNPARSED && va_arg(args, int) == ARGS_END;
}

// Before each handler call: the inlet's proxy stamps its number, and the left
// inlet stamps 0 where the proxies stamp theirs.
void stamp(pdhost::object* x, int proxy)
{
    if (proxy < 0) {
        if (x->inlet_num)
            *x->inlet_num = 0;
        return;
    }
    const pdhost::proxy& p = x->proxies[proxy];
    if (p.inlet_num)
        *p.inlet_num = p.number;
}

}  // namespace

extern "C" {

void setup(void** class_handle, host_method constructor, host_method destructor, int16_t size,
           host_method, int type, ...)
{
    va_list args;
    va_start(args, type);
    const bool unparsed = unparsed_only(type, args);
    va_end(args);
    reg = registration{};
    if (!unparsed || size <= 0)
        return;
    reg.set_up = true;
    reg.constructor = constructor;
    reg.destructor = destructor;
    reg.size = size;
    *class_handle = &reg;
}

void addbang(host_method m)
{
    reg.bang = m;
}

void addint(host_method m)
{
    reg.integer = m;
}

void addmess(host_method m, const char* name, int type, ...)
{
    va_list args;
    va_start(args, type);
    const bool unparsed = unparsed_only(type, args);
    va_end(args);
    if (unparsed && std::strcmp(name, "list") == 0)
        reg.list = m;
}

void finder_addclass(const char*, const char*) {}

void* newobject(void* class_handle)
{
    if (class_handle != &reg || !making || making->handed_out)
        return nullptr;
    making->handed_out = true;
    return making->record;
}

void* proxy_new(void* owner, int32_t number, int32_t* inlet_num)
{
    pdhost::object* x = making;
    if (!x || owner != x->record || x->proxy_count == pdhost::MAX_PROXIES)
        return nullptr;
    pdhost::proxy& p = x->proxies[x->proxy_count++];
    p = pdhost::proxy{number, inlet_num, nullptr, true};
    x->inlet_num = inlet_num;
    return &p;
}

void* listout(void* owner)
{
    pdhost::object* x = making;
    if (!x || owner != x->record || x->outlet_count == pdhost::MAX_OUTLETS)
        return nullptr;
    pdhost::outlet& o = x->outlets[x->outlet_count++];
    o.pd = nullptr;
    return &o;
}

void* outlet_list(void* outlet, void*, int16_t count, atom* atoms)
{
    auto* o = static_cast<pdhost::outlet*>(outlet);
    if (o && o->pd)
        pdhost::send_list(o->pd, count < 0 ? 0 : count, atoms);
    return nullptr;
}

void freeobject(void* object)
{
    auto* p = static_cast<pdhost::proxy*>(object);
    if (!p || !p->live)
        return;
    if (p->inlet)
        pdhost::free_inlet(p->inlet);
    p->inlet = nullptr;
    p->live = false;
}

void error(const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    pdhost::console(running ? running->owner : nullptr, line);
}

}  // extern "C"

namespace pdhost {

bool load(void (*entry)())
{
    reg = registration{};
    entry();
    return reg.set_up;
}

int16_t record_size()
{
    return reg.size;
}

bool binds_bang()
{
    return reg.bang != nullptr;
}

bool binds_int()
{
    return reg.integer != nullptr;
}

bool binds_list()
{
    return reg.list != nullptr;
}

bool construct(object* x, int16_t argc, atom* argv)
{
    running_scope scope(x);
    making = x;
    void* made = reinterpret_cast<host_call::constructor>(reg.constructor)(nullptr, argc, argv);
    making = nullptr;
    x->made = made && made == x->record;
    return x->made;
}

void destruct(object* x)
{
    if (!x->made || !reg.destructor)
        return;
    running_scope scope(x);
    reinterpret_cast<host_call::destructor>(reg.destructor)(x->record);
}

void deliver_bang(object* x, int proxy)
{
    running_scope scope(x);
    stamp(x, proxy);
    reinterpret_cast<host_call::bang>(reg.bang)(x->record);
}

void deliver_int(object* x, int proxy, int32_t value)
{
    running_scope scope(x);
    stamp(x, proxy);
    reinterpret_cast<host_call::integer>(reg.integer)(x->record, value);
}

void deliver_list(object* x, int proxy, int16_t argc, atom* argv)
{
    running_scope scope(x);
    stamp(x, proxy);
    reinterpret_cast<host_call::unparsed>(reg.list)(x->record, nullptr, argc, argv);
}

}  // namespace pdhost

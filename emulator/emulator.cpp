/*
 * Plays the host in memory: it records what a module registers, makes objects from that, and
 * carries messages between them. Loading runs the module's entry, whose setup call opens a class
 * that addbang, addint and addmess then fill. A message from outside enters through send, and
 * deliver and dispatch bring it to a method. What that method sends on an outlet comes back
 * through outlet_list, which calls deliver for one connection after another, depth first. A single
 * Host holds the state apart from the method hook, and reset replaces it, so classes and objects
 * from before are gone.
 */
#include "emulator/emulator.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

const char MAGIC[] = "emulated object";

// Constant-initialized, outside Host so that reset() keeps it.
struct {
    emu::MethodHook fn;
    void* context;
} method_hook;

// Every call of a class's method goes through here, by reference: a copy of
// the MethodCall for every message shows in the benchmark.
void* call(emu::MethodCall& c)
{
    // A hook replaces the call: the method runs only if the hook passes c to call_method itself.
    if (method_hook.fn)
        method_hook.fn(method_hook.context, c);
    else
        emu::call_method(c);
    return c.made;
}

struct Method {
    std::string name;
    host_method fn;
    std::vector<int16_t> types;
};

struct Class {
    std::string name;
    host_method constructor = nullptr;
    host_method destructor = nullptr;
    host_size size = 0;
    std::vector<int16_t> new_types;
    host_method bang = nullptr;
    host_method integer = nullptr;
    std::vector<Method> methods;
};

struct Instance;
struct Outlet;

// A connection sits in two lists: its outlet's, in the order made, which
// delivery follows, and its target's, so that freeing either end unlinks it
// without a search.
struct Connection {
    Outlet* from;
    Instance* to;
    int inlet;
    Connection* next_out;
    Connection* prev_out;
    Connection* next_in;
    Connection* prev_in;
};

// Held by unique_ptr so that its address stays put as the owner's list grows: the module has it as
// a handle and connections point to it. A copy would free the same connections twice.
struct Outlet {
    Instance* owner;
    int made;  // order of creation; the last made is outlet 0
    Connection* first = nullptr;
    Connection* last = nullptr;

    Outlet(Instance* o, int m) : owner(o), made(m) {}
    Outlet(const Outlet&) = delete;
    Outlet& operator=(const Outlet&) = delete;
    ~Outlet()
    {
        // Leaves the targets' lists and the live count alone, because during reset a target may
        // already be freed. destroy unlinks the connections beforehand, so this loop then finds
        // none.
        for (Connection* c = first; c;) {
            Connection* next = c->next_out;
            delete c;
            c = next;
        }
    }
};

struct Proxy {
    Instance* owner;
    host_long number;
    host_long* inlet_num;
};

// The host's side of an object. The module holds only record, whose header points back here
// through inlets, so a module that overwrites that field cuts the object off from instance_of.
struct Instance {
    Class* cls;
    void* record;
    std::vector<Proxy*> proxies;  // in order of creation
    std::vector<std::unique_ptr<Outlet>> outlets;
    host_long inlet = 0;             // of the innermost message being handled
    Connection* first_in = nullptr;  // connections into this object
    size_t slot = 0;                 // its place in the host's list of instances
};

struct Host {
    std::vector<std::unique_ptr<Class>> classes;
    std::vector<std::unique_ptr<Instance>> instances;
    // Set by setup and cleared by load; while it is null, the add calls are logged and otherwise
    // dropped.
    Class* loading = nullptr;
    std::vector<std::string> calls;
    bool keep_calls = true;
    std::vector<std::string> symbols;                          // handle - 1 to name
    std::unordered_map<std::string, symbol_handle> symbol_of;  // name to handle
    emu::Listener listener{};
    bool fail_newobject = false;
    int live_proxies = 0;
    size_t live_connections = 0;
    int depth = 0;
    long deliveries = 0;  // since the message from outside
    bool overflowed = false;
};

// Built on first use, never at load: no static constructor runs.
Host& host()
{
    static Host* h = new Host;
    return *h;
}

void log_call(std::string call)
{
    Host& h = host();
    if (h.keep_calls)
        h.calls.push_back(std::move(call));
}

Instance* instance_of(void* record)
{
    return static_cast<Instance*>(static_cast<object_header*>(record)->inlets);
}

// Goes last in the outlet's list, whose order is the delivery order, but first in the target's,
// where order does not matter.
void link(Outlet* out, Instance* to, int inlet)
{
    auto* c = new Connection{out, to, inlet, nullptr, out->last, to->first_in, nullptr};
    (out->last ? out->last->next_out : out->first) = c;
    out->last = c;
    if (to->first_in)
        to->first_in->prev_in = c;
    to->first_in = c;
    ++host().live_connections;
}

void unlink(Connection* c)
{
    // A connection at either end of a list has no neighbour there, so the list's own end moves
    // instead. destroy's loops depend on that to reach an empty list.
    Outlet* out = c->from;
    (c->prev_out ? c->prev_out->next_out : out->first) = c->next_out;
    (c->next_out ? c->next_out->prev_out : out->last) = c->prev_out;
    (c->prev_in ? c->prev_in->next_in : c->to->first_in) = c->next_in;
    if (c->next_in)
        c->next_in->prev_in = c->prev_in;
    delete c;
    --host().live_connections;
}

std::vector<int16_t> read_types(int first, va_list args)
{
    // Narrow arguments arrive promoted to int, hence va_arg's type. The codes must end with
    // ARGS_END, or this reads past the arguments; if first is ARGS_END already, nothing is read.
    std::vector<int16_t> types;
    for (int t = first; t != ARGS_END; t = va_arg(args, int))
        types.push_back(static_cast<int16_t>(t));
    return types;
}

std::string join(const std::vector<int16_t>& types)
{
    std::string s;
    for (int16_t t : types)
        s += (s.empty() ? "" : ",") + std::to_string(t);
    return s;
}

void console(const char* line)
{
    Host& h = host();
    if (h.listener.console)
        h.listener.console(h.listener.context, line);
}

// strcmp rather than std::string's ==, which measures name first: this runs
// for every list.
const Method* find_method(const Class* cls, const char* name)
{
    for (const Method& m : cls->methods)
        if (std::strcmp(m.name.c_str(), name) == 0)
            return &m;
    return nullptr;
}

bool unparsed(const Method& m)
{
    // Methods with any other type list can't take messages: dispatch reports them as not
    // understood, assist among them when it is declared with ARGS_HOST.
    return m.types.size() == 1 && m.types[0] == ARGS_UNPARSED;
}

void not_understood(const Instance* inst, const char* selector)
{
    char line[512];
    std::snprintf(line, sizeof line, "%s: doesn't understand \"%s\"", inst->cls->name.c_str(),
                  selector);
    console(line);
}

Proxy* proxy_at(Instance* inst, int inlet)
{
    // Proxies are made from the right, so inlet 1 is the last made: with two, inlet 1 reads index
    // 2 - 1 = 1 and inlet 2 index 0. The inlet must exist, which send and connect check.
    return inlet == 0 ? nullptr : inst->proxies[inst->proxies.size() - static_cast<size_t>(inlet)];
}

// A message's call, built only once its kind is known, and field by field: a
// braced MethodCall is cleared whole first, with a rep stos that took most of
// dispatch's time.
emu::MethodCall message_call(emu::MethodCall::Kind kind, host_method m, Instance* inst,
                             const char* selector, int inlet)
{
    emu::MethodCall c;
    c.kind = kind;
    c.method = m;
    c.object = inst->record;
    c.selector = selector;
    c.inlet = inlet;
    return c;
}

void dispatch(Instance* inst, int inlet, const char* selector, host_count argc, atom* argv)
{
    const Class* cls = inst->cls;
    if (std::strcmp(selector, "bang") == 0 && cls->bang) {
        emu::MethodCall request =
            message_call(emu::MethodCall::BANG, cls->bang, inst, selector, inlet);
        call(request);
        return;
    }
    if (std::strcmp(selector, "int") == 0 && cls->integer && argc >= 1 &&
        argv[0].type == ATOM_INT) {
        emu::MethodCall request =
            message_call(emu::MethodCall::INTEGER, cls->integer, inst, selector, inlet);
        request.value = argv[0].w.i;
        call(request);
        return;
    }
    const Method* m = find_method(cls, selector);
    if (m && unparsed(*m)) {
        emu::MethodCall request =
            message_call(emu::MethodCall::UNPARSED, m->fn, inst, m->name.c_str(), inlet);
        request.argc = argc;
        request.argv = argv;
        call(request);
        return;
    }
    not_understood(inst, selector);
}

// The inlet number as the host writes it (see emulator.h).
void deliver(Instance* inst, int inlet, const char* selector, host_count argc, atom* argv)
{
    Proxy* p = proxy_at(inst, inlet);
    // Kept for a message that comes back to this object while an outer one is still in its
    // handler: when the inner one ends, proxy_getinlet gives the outer inlet again. inst and p are
    // used after dispatch, so the object must outlive its handler.
    const host_long outer = inst->inlet;
    inst->inlet = inlet;
    if (p)
        *p->inlet_num = p->number;
    dispatch(inst, inlet, selector, argc, argv);
    // Goes back to 0, not to the number of an outer message, so a module has to read the field
    // before it sends anything that could return here.
    if (p)
        *p->inlet_num = 0;
    inst->inlet = outer;
}

void top_level(Instance* inst, int inlet, const char* selector, host_count argc, atom* argv)
{
    Host& h = host();
    h.overflowed = false;
    h.deliveries = 0;
    deliver(inst, inlet, selector, argc, argv);
    h.overflowed = false;
}

}  // namespace

// The host operations, as the module sees them.
extern "C" {

void setup(void** class_handle, host_method constructor, host_method destructor, host_size size,
           host_method menu, int type, ...)
{
    va_list args;
    va_start(args, type);
    emu::vsetup(class_handle, constructor, destructor, size, menu, type, args);
    va_end(args);
}

void addbang(host_method m)
{
    log_call("addbang");
    if (host().loading)
        host().loading->bang = m;
}

void addint(host_method m)
{
    log_call("addint");
    if (host().loading)
        host().loading->integer = m;
}

void addmess(host_method m, const char* name, int type, ...)
{
    va_list args;
    va_start(args, type);
    emu::vaddmess(m, name, type, args);
    va_end(args);
}

void finder_addclass(const char* category, const char* entry)
{
    log_call(std::string("finder_addclass ") + category + " " + entry);
}

void* newobject(void* class_handle)
{
    Host& h = host();
    log_call("newobject");
    if (h.fail_newobject || !class_handle)
        return nullptr;
    auto* cls = static_cast<Class*>(class_handle);
    void* record = std::malloc(cls->size);
    std::memset(record, emu::RECORD_FILL, cls->size);
    auto inst = std::make_unique<Instance>();
    inst->cls = cls;
    inst->record = record;
    auto* header = static_cast<object_header*>(record);
    header->messages = cls;
    header->magic = const_cast<char*>(MAGIC);
    header->inlets = inst.get();
    header->outlets = nullptr;
    inst->slot = h.instances.size();
    h.instances.push_back(std::move(inst));
    return record;
}

void* proxy_new(void* owner, host_long number, host_long* inlet_num)
{
    Host& h = host();
    log_call("proxy_new " + std::to_string(number));
    Instance* inst = instance_of(owner);
    auto* p = new Proxy{inst, number, inlet_num};
    inst->proxies.push_back(p);
    ++h.live_proxies;
    return p;
}

void* listout(void* owner)
{
    log_call("listout");
    Instance* inst = instance_of(owner);
    inst->outlets.push_back(
        std::make_unique<Outlet>(inst, static_cast<int>(inst->outlets.size())));
    return inst->outlets.back().get();
}

void* outlet_list(void* outlet, void*, int16_t count, atom* atoms)
{
    Host& h = host();
    // One overflow silences further sends until top_level clears the flag, so the whole cascade
    // unwinds.
    if (h.overflowed)
        return nullptr;
    auto* out = static_cast<Outlet*>(outlet);
    Instance* owner = out->owner;
    // Outlets are numbered from the last made: of two, made 0 gives 2 - 1 - 0 = 1 and made 1 gives
    // 0.
    const int index = static_cast<int>(owner->outlets.size()) - 1 - out->made;
    if (h.listener.list)
        h.listener.list(h.listener.context, owner->record, index, count, atoms);
    // next_out is read after the delivery, so no handler may remove the connection that is
    // delivering to it.
    for (const Connection* c = out->first; c; c = c->next_out) {
        if (h.overflowed)
            return nullptr;
        // depth falls back after each delivery and bounds the stack; deliveries only grows and
        // bounds the total, which fan-out drives up without deep nesting: 4 connections an outlet
        // over 10 levels pass a million.
        if (h.depth >= emu::MAX_DEPTH || h.deliveries >= emu::MAX_DELIVERIES) {
            console(h.depth >= emu::MAX_DEPTH ? "stack overflow" : "too many messages");
            h.overflowed = true;
            return nullptr;
        }
        ++h.deliveries;
        ++h.depth;
        deliver(c->to, c->inlet, "list", count, atoms);
        --h.depth;
    }
    return nullptr;
}

void freeobject(void* object)
{
    Host& h = host();
    // Unchecked cast: only a pointer from proxy_new may come here. Removing a proxy renumbers the
    // inlets of those made before it, since proxy_at counts from the end.
    auto* p = static_cast<Proxy*>(object);
    log_call("freeobject " + std::to_string(p->number));
    auto& proxies = p->owner->proxies;
    for (auto it = proxies.begin(); it != proxies.end(); ++it)
        if (*it == p) {
            proxies.erase(it);
            break;
        }
    delete p;
    --h.live_proxies;
}

void error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    emu::verror(format, args);
    va_end(args);
}

#if defined(ZYGOMIX_HOST64)
host_long proxy_getinlet(void* object)
{
    return instance_of(object)->inlet;
}
#endif

}  // extern "C"

namespace emu {

void vsetup(void** class_handle, host_method constructor, host_method destructor, host_size size,
            host_method menu, int type, va_list args)
{
    Host& h = host();
    auto cls = std::make_unique<Class>();
    cls->constructor = constructor;
    cls->destructor = destructor;
    cls->size = size;
    cls->new_types = read_types(type, args);
    log_call("setup size=" + std::to_string(size) + " types=" + join(cls->new_types) +
                      (menu ? " menu" : "") + (destructor ? " free" : ""));
    // Must precede the move into the list, which empties cls. The class itself stays at its
    // address, so the module's handle remains good as the list grows.
    h.loading = cls.get();
    *class_handle = cls.get();
    h.classes.push_back(std::move(cls));
}

void vaddmess(host_method m, const char* name, int type, va_list args)
{
    Host& h = host();
    Method method{name, m, read_types(type, args)};
    log_call("addmess " + method.name + " " + join(method.types));
    if (h.loading)
        h.loading->methods.push_back(std::move(method));
}

void verror(const char* format, va_list args)
{
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
    console(line);
}

void set_listener(const Listener& listener)
{
    host().listener = listener;
}

void reset()
{
    Host& h = host();
    for (auto& inst : h.instances) {
        // Nothing else owns proxies and records; outlets and connections go with the instances
        // when h is assigned. The module's destructors do not run, unlike in destroy.
        for (Proxy* p : inst->proxies)
            delete p;
        std::free(inst->record);
    }
    const Listener keep = h.listener;
    h = Host{};
    h.listener = keep;
}

bool load(const char* name, void (*entry)())
{
    Host& h = host();
    h.loading = nullptr;
    entry();
    Class* cls = h.loading;
    h.loading = nullptr;
    // The entry never called setup. If it called it more than once, only the last class gets the
    // name.
    if (!cls)
        return false;
    cls->name = name;
    return true;
}

void* create(const char* name, host_count argc, atom* argv)
{
    for (auto& cls : host().classes)
        if (cls->name == name) {
            // No object yet: the constructor gets it from newobject, and what it returns, null
            // included, goes to the caller.
            emu::MethodCall request{emu::MethodCall::CONSTRUCTOR, cls->constructor, nullptr,
                                    nullptr, argc, argv};
            return call(request);
        }
    return nullptr;
}

void destroy(void* object)
{
    Host& h = host();
    Instance* inst = instance_of(object);
    // Runs while proxies, outlets and connections still exist, so the destructor can use
    // freeobject and the outlets.
    if (inst->cls->destructor) {
        emu::MethodCall request{emu::MethodCall::DESTRUCTOR, inst->cls->destructor, object};
        call(request);
    }
    // Its own connections stop feeding others, and connections into it go
    // with it.
    for (auto& out : inst->outlets)
        while (out->first)
            unlink(out->first);
    while (inst->first_in)
        unlink(inst->first_in);
    // Proxies that the destructor passed to freeobject have left the list and the count; this
    // covers the rest.
    for (Proxy* p : inst->proxies)
        delete p;
    h.live_proxies -= static_cast<int>(inst->proxies.size());
    std::free(object);
    // The order of the list does not matter: the last takes the freed place.
    const size_t slot = inst->slot;
    h.instances[slot] = std::move(h.instances.back());
    h.instances[slot]->slot = slot;
    h.instances.pop_back();
}

int inlet_count(void* object)
{
    return 1 + static_cast<int>(instance_of(object)->proxies.size());
}

int outlet_count(void* object)
{
    return static_cast<int>(instance_of(object)->outlets.size());
}

void send(void* object, int inlet, const char* selector, host_count argc, atom* argv)
{
    if (inlet < 0 || inlet >= inlet_count(object))
        return;
    top_level(instance_of(object), inlet, selector, argc, argv);
}

void send_bang(void* object, int inlet)
{
    send(object, inlet, "bang", 0, nullptr);
}

void send_int(void* object, int inlet, host_int value)
{
    atom a = atom_int(value);
    send(object, inlet, "int", 1, &a);
}

void send_list(void* object, int inlet, host_count argc, atom* argv)
{
    send(object, inlet, "list", argc, argv);
}

bool connect(void* from, int outlet, void* to, int inlet)
{
    Instance* src = instance_of(from);
    Instance* dst = instance_of(to);
    if (outlet < 0 || outlet >= outlet_count(from) || inlet < 0 || inlet >= inlet_count(to))
        return false;
    // outlet_list's numbering in reverse: outlet 0 of two is entry 2 - 1 - 0 = 1. Connecting the
    // same pair twice delivers each list twice.
    link(src->outlets[src->outlets.size() - 1 - outlet].get(), dst, inlet);
    return true;
}

bool assist(void* object, host_long kind, host_long index, char (&buffer)[ASSIST_BUFFER])
{
    // The fill tells written text from none: true comes back when at least one byte differs
    // afterwards, so text made only of fill bytes would count as none.
    std::memset(buffer, ASSIST_FILL, ASSIST_BUFFER);
    const Method* m = find_method(instance_of(object)->cls, "assist");
    if (!m || m->types.size() != 1 || m->types[0] != ARGS_HOST)
        return false;
    emu::MethodCall request{emu::MethodCall::ASSIST, m->fn, object, "assist"};
    request.assist_kind = kind;
    request.assist_index = index;
    request.text = buffer;
    call(request);
    for (char c : buffer)
        if (c != ASSIST_FILL)
            return true;
    return false;
}

symbol_handle symbol(const char* name)
{
    Host& h = host();
    // Handles start at 1 and leave 0 for no symbol. A known name keeps its handle, since emplace
    // doesn't overwrite: "a", "b", "a" give 1, 2, 1.
    auto [it, added] = h.symbol_of.emplace(name, static_cast<symbol_handle>(h.symbols.size() + 1));
    if (added)
        h.symbols.emplace_back(name);
    return it->second;
}

const char* symbol_name(symbol_handle handle)
{
    auto& symbols = host().symbols;
    // The pointer goes into the list's own string, so a symbol added later can invalidate it.
    return handle >= 1 && handle <= symbols.size() ? symbols[handle - 1].c_str() : "";
}

const std::vector<std::string>& calls()
{
    return host().calls;
}

void keep_calls(bool keep)
{
    host().keep_calls = keep;
}

void fail_newobject(bool fail)
{
    host().fail_newobject = fail;
}

int live_proxies()
{
    return host().live_proxies;
}

size_t live_connections()
{
    return host().live_connections;
}

void call_method(MethodCall& c)
{
    // Each cast must restore the type the function was defined with, as a call through another
    // type is undefined; nothing here checks that kind and method agree.
    switch (c.kind) {
    case MethodCall::CONSTRUCTOR:
        c.made = reinterpret_cast<host_call::constructor>(c.method)(nullptr, c.argc, c.argv);
        break;
    case MethodCall::DESTRUCTOR:
        reinterpret_cast<host_call::destructor>(c.method)(c.object);
        break;
    case MethodCall::BANG:
        reinterpret_cast<host_call::bang>(c.method)(c.object);
        break;
    case MethodCall::INTEGER:
        reinterpret_cast<host_call::integer>(c.method)(c.object, c.value);
        break;
    case MethodCall::UNPARSED:
        reinterpret_cast<host_call::unparsed>(c.method)(c.object, const_cast<char*>(c.selector),
                                                         c.argc, c.argv);
        break;
    case MethodCall::ASSIST:
        reinterpret_cast<host_call::assist>(c.method)(c.object, nullptr, c.assist_kind,
                                                       c.assist_index, c.text);
        break;
    }
}

void set_method_hook(MethodHook hook, void* context)
{
    method_hook.fn = hook;
    method_hook.context = context;
}

}  // namespace emu

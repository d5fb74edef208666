// The two halves of the Pd host. maxapi_pd.cpp gives the module its host
// operations and keeps what they record; zygomix_pd.cpp is the Pd class that
// owns the objects. Only this header joins them: Pd's m_pd.h declares an
// outlet_list of its own, so the half that defines ours must not see it, and
// neither half sees the other's types. Pd handles pass through as void*.
#pragma once

#include <cstdint>

#include "host/types.h"

namespace pdhost {

constexpr int MAX_PROXIES = 4;
constexpr int MAX_OUTLETS = 4;

struct proxy {
    int32_t number;      // stamped into the record before each handler call
    int32_t* inlet_num;  // where to stamp it
    void* inlet;         // the Pd inlet, once made; null after freeobject
    bool live;
};

struct outlet {
    void* pd;  // the Pd outlet, once made
};

// The host's side of one object. The module's calls fill it during the
// constructor, in the module's order; the Pd class then makes the Pd inlets
// and outlets from it.
struct object {
    void* owner;   // the Pd object, for console lines
    void* record;  // the module's record, which newobject hands out once
    bool handed_out;
    bool made;     // the constructor returned the record
    int32_t* inlet_num;
    proxy proxies[MAX_PROXIES];  // in order of creation: the last is left-most
    int proxy_count;
    outlet outlets[MAX_OUTLETS];  // likewise: the last made is outlet 0
    int outlet_count;
};

// maxapi_pd.cpp: the module as a class of the Max host.

// Calls the module's entry point; false when it set up no class.
bool load(void (*entry)());
int16_t record_size();
bool binds_bang();
bool binds_int();
bool binds_list();

// Runs the module's constructor on x, whose owner and record are set; true when
// it returned the record.
bool construct(object* x, int16_t argc, atom* argv);
void destruct(object* x);

// proxy is an index into x->proxies, or -1 for the left inlet.
void deliver_bang(object* x, int proxy);
void deliver_int(object* x, int proxy, int32_t value);
void deliver_list(object* x, int proxy, int16_t argc, atom* argv);

// zygomix_pd.cpp: what the host operations need from Pd.

void send_list(void* pd_outlet, int16_t argc, const atom* argv);
void free_inlet(void* pd_inlet);
// owner may be null.
void console(void* owner, const char* line);

}  // namespace pdhost

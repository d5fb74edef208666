// A host of our own: it provides the host operations that the module calls,
// and lets a program load a module, make objects, send them messages,
// connect them and listen to what they send.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "host/maxapi.h"

#if defined(_WIN32) && defined(EMU_BUILDING_DLL)
#define EMU_API __declspec(dllexport)
#elif defined(_WIN32) && defined(EMU_USING_DLL)
#define EMU_API __declspec(dllimport)
#else
#define EMU_API
#endif

namespace emu {

// What the host shows: lists leaving outlets and console lines. Neither
// callback may keep the pointers it is given.
struct Listener {
    void (*list)(void* context, void* object, int outlet, int16_t argc, const atom* argv);
    void (*console)(void* context, const char* line);
    void* context;
};

EMU_API void set_listener(const Listener& listener);

// The variadic host operations (setup, addmess, error) with their arguments
// in a va_list, for callers of another variadic convention (Apple's arm64).
EMU_API void vsetup(void** class_handle, host_method constructor, host_method destructor,
                    host_size size, host_method menu, int type, va_list args);
EMU_API void vaddmess(host_method m, const char* name, int type, va_list args);
EMU_API void verror(const char* format, va_list args);

// Forgets every class and object, and the log.
EMU_API void reset();

// Calls a module's entry point and registers the class it sets up under name.
// False when the entry point set up no class.
EMU_API bool load(const char* name, void (*entry)());

// Makes an object of a loaded class; null when the class is unknown or its
// constructor returned nothing.
EMU_API void* create(const char* name, host_count argc, atom* argv);
// Calls the destructor, then releases the record and its outlets.
EMU_API void destroy(void* object);

EMU_API int inlet_count(void* object);
EMU_API int outlet_count(void* object);

// Sends a message into an inlet (0 is the left); an inlet the object does not
// have takes nothing. A selector the class does not bind brings the console
// line `NAME: doesn't understand "SEL"`.
//
// The record's inlet number is written as every Max writes it: a proxy
// writes its number before its message and 0 after it, and the left inlet
// writes nothing. The 64-bit host's proxy_getinlet answers the inlet of the
// innermost message being handled.
EMU_API void send(void* object, int inlet, const char* selector, host_count argc, atom* argv);
EMU_API void send_bang(void* object, int inlet);
EMU_API void send_int(void* object, int inlet, host_int value);
EMU_API void send_list(void* object, int inlet, host_count argc, atom* argv);

// Lists from that outlet also go into that inlet, depth-first, in the order
// the connections were made. False if either end does not exist.
EMU_API bool connect(void* from, int outlet, void* to, int inlet);

// Asks for an assistance text (kind 1 inlet, 2 outlet). The buffer is filled
// with ASSIST_FILL first; false when the object wrote nothing.
constexpr int ASSIST_BUFFER = ASSIST_TEXT_MAX;
constexpr char ASSIST_FILL = '\x7f';
EMU_API bool assist(void* object, host_long kind, host_long index, char (&buffer)[ASSIST_BUFFER]);

// Symbols: an atom's symbol word is a handle into the host's table.
EMU_API symbol_handle symbol(const char* name);
EMU_API const char* symbol_name(symbol_handle handle);

// Chains of deliveries deeper than this stop with "stack overflow".
constexpr int MAX_DEPTH = 100;
// A message from outside whose connections fan out into more deliveries than
// this stops with "too many messages", as deep as it got.
constexpr long MAX_DELIVERIES = 100000;

// For tests: a log of the lifecycle calls the module made to the host
// ("setup", "proxy_new 2", "freeobject 1", ...), the byte newobject fills
// records with, and a way to make newobject yield nothing.
EMU_API const std::vector<std::string>& calls();
// The log grows with every object made and freed; a long run can stop it
// until the next reset.
EMU_API void keep_calls(bool keep);
constexpr unsigned char RECORD_FILL = 0xa5;
EMU_API void fail_newobject(bool fail);
EMU_API int live_proxies();
EMU_API size_t live_connections();

// For checks: one call the host makes of a class's method. The fields past
// `object` hold the arguments of the kind of method called.
struct MethodCall {
    enum Kind { CONSTRUCTOR, DESTRUCTOR, BANG, INTEGER, UNPARSED, ASSIST } kind;
    host_method method;
    void* object = nullptr;          // the record; null for the constructor
    const char* selector = nullptr;  // the message's; null for constructor and destructor
    host_count argc = 0;             // CONSTRUCTOR, UNPARSED
    atom* argv = nullptr;
    host_int value = 0;              // INTEGER
    host_long assist_kind = 0;       // ASSIST
    host_long assist_index = 0;
    char* text = nullptr;
    void* made = nullptr;            // CONSTRUCTOR: what it returned
    int inlet = 0;                   // BANG, INTEGER, UNPARSED: where the message came in
};
// Makes the call as its kind says.
EMU_API void call_method(MethodCall& call);
// While a hook is set, the host hands it every method call in place of making
// it; the hook makes the call with call_method, arguments changed or not.
// Null removes it. reset() keeps it.
using MethodHook = void (*)(void* context, MethodCall& call);
EMU_API void set_method_hook(MethodHook hook, void* context);

}  // namespace emu

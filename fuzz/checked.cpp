/*
 * Runs the class in lockstep with the model and aborts at the first difference. The host hands a
 * method call to on_call, which asks the model what must be sent and how the record changes,
 * pushes that as a frame and makes the real call; on_list and on_console then tick off what
 * arrives against the innermost frame. A slot pairs a live record with the model's copy of it. A
 * play calls start first, then create, destroy and its messages, with end_message after each
 * message and finish last.
 */
#include "fuzz/checked.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/generator.h"
#include "emulator/emulator.h"
#include "fuzz/check.h"
#include "fuzz/model.h"
#include "zygomix/zygomix.h"

namespace fuzz {
namespace {

// One method call in progress: what it must send, and how far it got.
struct Frame {
    // Null while the constructor runs, since no slot holds the record yet.
    zygomix_object* x;
    Expected expect;
    // Index of the first event still owed; lists and console lines share one sequence, so their
    // relative order is checked too.
    size_t next = 0;
};

struct Slot {
    zygomix_object* x = nullptr;
    zygomix_object want;  // every field but the header and inlet_num
};

Slot slots[SLOTS];
// Innermost call last. A list that travels through a connection into another inlet adds a frame
// before the sender's has finished.
std::vector<Frame> frames;
std::vector<std::string> top_console;  // lines the host itself must print
size_t top_next;
bool overflowed;  // the host stopped the message: deep or wide
bool refusing;    // newobject yields nothing
int pending_slot;
int frees;  // destructor calls

// Room for the longest assistance text and its zero byte, and no more.
constexpr size_t ASSIST_SIZE = sizeof "List of int or bang - parent A, trig zygomix";
constexpr char ASSIST_FILL = '\x5a';

// ---- Checks on the record.

Slot& slot_of(const zygomix_object* x)
{
    for (Slot& s : slots)
        if (s.x && s.x == x)
            return s;
    fail("a method ran for an object that does not exist");
}

// The bit pattern tells 0 from -0 and lets a NaN equal itself, which == on floats would not.
uint32_t bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Ranges are tested before values, so a corrupt count is named as such. All CAP elements of each
// list are compared, not just the counted ones: after a list of 3 arrives, the elements from index
// 3 on must still hold what they held before.
void check_record(const zygomix_object& got, const zygomix_object& want, const char* when)
{
    for (int16_t count : {got.len_a, got.len_b, got.seg_list_len})
        CHECK(count >= 0 && count <= CAP, "%s: a stored count is %d", when, count);
    for (int16_t flag : {got.have_a, got.have_b, got.seg_value_set, got.seg_list_set})
        CHECK(flag == 0 || flag == 1, "%s: a flag holds %d", when, flag);

#define SAME(field)                                                                       \
    CHECK(got.field == want.field, "%s: " #field " is %ld, want %ld", when,               \
          static_cast<long>(got.field), static_cast<long>(want.field))
    SAME(have_a);
    SAME(have_b);
    SAME(len_a);
    SAME(len_b);
    SAME(seg_value);
    SAME(seg_value_set);
    SAME(seg_list_set);
    SAME(seg_list_len);
    SAME(mode);
    for (int k = 0; k < CAP; ++k) {
        SAME(parent_a[k]);
        SAME(parent_b[k]);
        SAME(child_a[k]);
        SAME(child_b[k]);
        SAME(seg_list[k]);
    }
#undef SAME
    CHECK(bits(got.probability) == bits(want.probability), "%s: probability changed", when);
    CHECK(got.proxy_b == want.proxy_b && got.proxy_seg == want.proxy_seg &&
              got.out_a == want.out_a && got.out_b == want.out_b,
          "%s: a handle changed", when);
}

// One draw too many or too few moves the state off the model's, so this also checks how often the
// method drew.
void check_seed(const char* when)
{
    CHECK(seed[0] == model_seed, "%s: stream 0 is %u, want %u", when, seed[0], model_seed);
}

void check_all(const char* when)
{
    for (const Slot& s : slots)
        if (s.x)
            check_record(*s.x, s.want, when);
    check_seed(when);
    for (int i = 1; i < GENERATOR_STREAMS; ++i)
        CHECK(seed[i] == 0, "%s: stream %d was drawn from", when, i);
}

// ---- The listener: every list and console line is matched to the call that
// must have sent it.

void on_list(void*, void* object, int outlet, int16_t argc, const atom* argv)
{
    trace("  out %d:", outlet);
    for (int k = 0; k < argc; ++k)
        trace(" %lld", static_cast<long long>(argv[k].w.i));
    trace("\n");
    CHECK(!frames.empty(), "a list left outlet %d outside any handler", outlet);
    Frame& f = frames.back();
    CHECK(object == f.x, "a list left another object than the one handling a message");
    CHECK(argc >= 0 && argc <= CAP, "a list of %d atoms was sent", argc);
    for (int k = 0; k < argc; ++k)
        CHECK(argv[k].type == ATOM_INT, "atom %d sent with tag %d", k, argv[k].type);
    const std::vector<Event>& events = f.expect.events;
    CHECK(f.next < events.size() && !events[f.next].console,
          "outlet %d sent a list it should not have", outlet);
    const Event& e = events[f.next++];
    CHECK(e.outlet == outlet, "outlet %d sent where outlet %d should have", outlet, e.outlet);
    CHECK(static_cast<size_t>(argc) == e.values.size(), "outlet %d sent %d atoms, want %zu",
          outlet, argc, e.values.size());
    for (int k = 0; k < argc; ++k)
        CHECK(argv[k].w.i == e.values[static_cast<size_t>(k)],
              "outlet %d, atom %d is %lld, want %lld", outlet, k,
              static_cast<long long>(argv[k].w.i),
              static_cast<long long>(e.values[static_cast<size_t>(k)]));
    // Nothing has changed since the call worked out what it sends.
    check_record(*f.x, slot_of(f.x).want, "while sending");
    check_seed("while sending");
}

void on_console(void*, const char* line)
{
    const std::string text = line;
    trace("  console: %s\n", line);
    if (text == "stack overflow") {
        // The count includes the call that is now sending: MAX_DEPTH is 100, so the host may stop
        // only with 101 calls open.
        CHECK(frames.size() == emu::MAX_DEPTH + 1, "stack overflow at depth %zu", frames.size());
        overflowed = true;
        return;
    }
    if (text == "too many messages") {
        CHECK(!frames.empty(), "the host stopped a message it had not delivered");
        overflowed = true;
        return;
    }
    if (frames.empty()) {
        CHECK(top_next < top_console.size() && top_console[top_next] == text,
              "the host printed \"%s\"", line);
        ++top_next;
        return;
    }
    Frame& f = frames.back();
    const std::vector<Event>& events = f.expect.events;
    CHECK(f.next < events.size() && events[f.next].console && events[f.next].text == text,
          "unexpected console line \"%s\"", line);
    ++f.next;
}

// ---- The calls, each made between its checks.

void enter(zygomix_object* x, const char* when)
{
    // Once the host has stopped a message, nothing more may be delivered until end_message clears
    // the flag.
    CHECK(!overflowed, "a method ran after the host stopped the message");
    check_record(*x, slot_of(x).want, when);
    check_seed(when);
}

// Makes the call with what it must send on top of the stack.
void run(emu::MethodCall& c, zygomix_object* x, Expected expect, const char* when)
{
    frames.push_back(Frame{x, std::move(expect)});
    emu::call_method(c);
    // Fetched again instead of kept across the call: nested calls push onto the vector and may
    // move its elements.
    Frame f = std::move(frames.back());
    frames.pop_back();
    const std::vector<Event>& events = f.expect.events;
    // A missing list is excused once the host has stopped the message; a missing console line
    // never is.
    for (size_t k = f.next; k < events.size(); ++k)
        CHECK(overflowed && !events[k].console, "%s: %zu of %zu expected events came", when,
              f.next, events.size());
    if (!f.x)
        return;
    Slot& s = slot_of(f.x);
    // The model's have_a turns 1 only now, after the sends: a bang that re-enters the object
    // during its first output must still find 0 and send nothing.
    if (f.expect.sends)
        s.want.have_a = 1;
    check_record(*f.x, s.want, when);
    check_seed(when);
}

std::vector<std::string> calls_since(size_t from)
{
    return {emu::calls().begin() + static_cast<long>(from), emu::calls().end()};
}

// The model predicts the record from the arguments before the real constructor runs. With refusing
// set no prediction is made, and the empty Expected lets nothing be printed or sent.
void checked_new(emu::MethodCall& c)
{
    CHECK(frames.empty(), "an object was made inside a handler");
    const size_t calls = emu::calls().size();
    const int proxies = emu::live_proxies();

    Expected expect;
    zygomix_object want{};
    if (!refusing)
        want = model_new(c.argc, c.argv, expect);
    run(c, nullptr, std::move(expect), "after new");
    auto* x = static_cast<zygomix_object*>(c.made);

    if (refusing) {
        CHECK(!x, "an object without a record");
        CHECK(calls_since(calls) == std::vector<std::string>{"newobject"},
              "calls after newobject yielded nothing");
        return;
    }
    CHECK(x, "no object made");
    const int mode = want.mode;
    CHECK(calls_since(calls) == creation_calls(want.mode), "mode %d: wrong calls to the host",
          mode);
    // Mode 0 has a third inlet for the segment length, hence two proxies; the other modes have
    // one.
    CHECK(emu::live_proxies() == proxies + (mode == 0 ? 2 : 1), "mode %d: wrong proxies", mode);
    CHECK(x->proxy_b && x->out_a && x->out_b && x->out_a != x->out_b, "missing handles");
    CHECK((x->proxy_seg != nullptr) == (mode == 0) && x->proxy_seg != x->proxy_b,
          "mode %d: proxy_seg is wrong", mode);

    // Only the arguments and the handles are set.
    Slot& s = slots[pending_slot];
    s.x = x;
    s.want = want;
    // The model cannot predict handles, so they are taken from the new record once; from here on
    // check_record requires them to stay the same.
    s.want.proxy_b = x->proxy_b;
    s.want.proxy_seg = x->proxy_seg;
    s.want.out_a = x->out_a;
    s.want.out_b = x->out_b;
    // newobject fills records with a nonzero byte, so a compared field that the constructor left
    // unset fails against the model's zero.
    check_record(*x, s.want, "after new");
}

void checked_free(emu::MethodCall& c)
{
    auto* x = static_cast<zygomix_object*>(c.object);
    enter(x, "before free");
    CHECK(frames.empty(), "an object was freed inside a handler");
    const size_t calls = emu::calls().size();
    const int proxies = emu::live_proxies();
    const int16_t mode = x->mode;
    // The record can still be checked after the destructor, because the host releases it later.
    run(c, x, {}, "after free");
    CHECK(calls_since(calls) == free_calls(mode), "wrong proxies freed");
    CHECK(emu::live_proxies() == proxies - (mode == 0 ? 2 : 1), "proxies left behind");
    ++frees;
}

// The order matters: enter compares the record with the old state, the model then advances want,
// and run makes the call. Lists sent in the middle are thus compared with the finished state, and
// a nested call starts from it.
void checked_message(emu::MethodCall& c)
{
    auto* x = static_cast<zygomix_object*>(c.object);
    enter(x, "before a message");
    CHECK(c.inlet >= 0 && c.inlet < emu::inlet_count(x), "%s at inlet %d", c.selector, c.inlet);
#if !defined(ZYGOMIX_HOST64)
    // A proxy has just written its number; at the left inlet the field holds
    // the 0 that every message before put back.
    CHECK(x->inlet_num == c.inlet, "%s at inlet %d finds %ld in the field", c.selector, c.inlet,
          long{x->inlet_num});
#endif
    zygomix_object& want = slot_of(x).want;
    Expected expect;
    if (c.kind == emu::MethodCall::BANG)
        model_bang(want, expect);
    else if (c.kind == emu::MethodCall::INTEGER)
        model_int(want, c.inlet, c.value);
    else if (std::strcmp(c.selector, "list") == 0)
        model_list(want, c.inlet, c.argc, c.argv, expect);
    else
        fail("the class took \"%s\"", c.selector);
    run(c, x, std::move(expect), "after a message");
}

// The method gets a buffer just long enough for the longest text, so ASan
// sees any write past it, and a fill that shows any byte written after the
// zero. The host's own buffer then gets the text.
void checked_assist(emu::MethodCall& c)
{
    auto* x = static_cast<zygomix_object*>(c.object);
    enter(x, "before assist");
    char* const host_buffer = c.text;
    auto* buffer = static_cast<char*>(std::malloc(ASSIST_SIZE));
    std::memset(buffer, ASSIST_FILL, ASSIST_SIZE);
    c.text = buffer;
    run(c, x, {}, "after assist");
    const char* want = assist_text(c.assist_kind, c.assist_index);
    // Child A's text has 21 characters, so written is 22 and bytes 22 to 44 must keep the fill;
    // with no text for the index, written is 0 and the whole buffer must keep it.
    const size_t written = want ? std::strlen(want) + 1 : 0;
    CHECK(std::memcmp(buffer, want ? want : "", written) == 0, "assist %ld %ld: wrong text",
          long{c.assist_kind}, long{c.assist_index});
    for (size_t k = written; k < ASSIST_SIZE; ++k)
        CHECK(buffer[k] == ASSIST_FILL, "assist %ld %ld: byte %zu written", long{c.assist_kind},
              long{c.assist_index}, k);
    std::memcpy(host_buffer, buffer, written);
    std::free(buffer);
}

void on_call(void*, emu::MethodCall& c)
{
    switch (c.kind) {
    case emu::MethodCall::CONSTRUCTOR:
        checked_new(c);
        break;
    case emu::MethodCall::DESTRUCTOR:
        checked_free(c);
        break;
    case emu::MethodCall::ASSIST:
        checked_assist(c);
        break;
    // BANG, INTEGER and UNPARSED come here; of the unparsed selectors checked_message accepts list
    // and aborts on others.
    default:
        checked_message(c);
        break;
    }
}

}  // namespace

// The real and the model's seed start at 0 together, or the first draw would differ. Listener and
// hook go in before load, so a console line printed while loading, which nothing expects, aborts.
void start()
{
    emu::reset();
    std::fill(std::begin(seed), std::end(seed), 0u);
    model_seed = 0;
    for (Slot& s : slots)
        s.x = nullptr;
    frames.clear();
    top_console.clear();
    top_next = 0;
    overflowed = false;
    emu::set_listener({on_list, on_console, nullptr});
    emu::set_method_hook(on_call, nullptr);
    CHECK(emu::load("zygomix", zygomix_main), "zygomix_main set up no class");
}

zygomix_object* object_at(int slot)
{
    return slots[slot].x;
}

// pending_slot and refusing must be set before emu::create, because checked_new reads them while
// that call is still running. A refused object leaves its slot empty, so the last check then
// compares null with null.
void create(int slot, host_count argc, atom* argv, bool refuse)
{
    CHECK(!slots[slot].x, "slot %d is taken", slot);
    pending_slot = slot;
    refusing = refuse;
    emu::fail_newobject(refuse);
    void* x = emu::create("zygomix", argc, argv);
    emu::fail_newobject(false);
    refusing = false;
    CHECK((x != nullptr) != refuse, "create returned %p", x);
    CHECK(slots[slot].x == x, "the constructor ran unchecked");
}

// The slot is cleared last because the checks around the destructor look the object up by it. The
// count of frees shows that the destructor really went through the hook.
void destroy(int slot)
{
    trace("free o%d\n", slot);
    const int before = frees;
    emu::destroy(slots[slot].x);
    CHECK(frees == before + 1, "no destructor ran");
    slots[slot].x = nullptr;
}

void expect_host_line(std::string line)
{
    top_console.push_back(std::move(line));
}

void end_message()
{
    CHECK(frames.empty(), "a handler did not return");
    CHECK(top_next == top_console.size(), "the host did not print \"%s\"",
          top_console[top_next].c_str());
    // Looks at every live object, not just the receiver, so a stray write into another record
    // shows.
    check_all("after a message");
    overflowed = false;
    top_console.clear();
    top_next = 0;
}

void finish()
{
    for (int s = 0; s < SLOTS; ++s)
        if (slots[s].x)
            destroy(s);
    CHECK(emu::live_proxies() == 0, "proxies left after every object was freed");
}

}  // namespace fuzz

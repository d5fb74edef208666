// The object's life in the emulated host, played from the fuzzer's bytes:
// creations with any arguments, lists, ints, bangs and other messages at every
// inlet, assistance requests, connections (back into the same object too) and
// frees. The class is registered with each handler wrapped: before the real
// handler runs, a model of the record says what the call must store, draw and
// send, in order; every list sent, every console line and the record itself
// are checked against it, at every depth of re-entry. A failed check aborts.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/generator.h"
#include "emulator/emulator.h"
#include "zygomix/zygomix.h"

namespace {

constexpr int CAP = ZYGOMIX_CAPACITY;
constexpr int SLOTS = 8;
constexpr int MAX_OPS = 1000;
// Fan-out multiplies deliveries at every level of a chain; this keeps an
// input's cost bounded.
constexpr int MAX_CONNECTIONS = 16;

[[gnu::format(printf, 1, 2)]] [[noreturn]] void fail(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::fputs("check failed: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    std::abort();
}

// FUZZ_TRACE=1 prints what an input does, to turn a failing one into a test.
bool tracing;

[[gnu::format(printf, 1, 2)]] void trace(const char* format, ...)
{
    if (!tracing)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

#define CHECK(cond, ...)         \
    do {                         \
        if (!(cond))             \
            fail(__VA_ARGS__);   \
    } while (0)

// ---- What the handlers must do, worked out independently.

uint32_t model_seed;  // stream 0 as it must stand

// One draw: the low 31 bits of the next state.
uint32_t draw()
{
    model_seed = model_seed * 1103515245u + 12345u;
    return model_seed & 0x7fffffffu;
}

int16_t low16(int32_t v)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v)));
}

struct Event {
    bool console;
    int outlet;
    std::vector<int32_t> values;
    std::string text;
};

// One handler call in progress: what it must emit, and how far it got.
struct Frame {
    zygomix_object* x;
    std::vector<Event> expect;
    size_t next = 0;
    bool sends = false;  // have_a becomes 1 when the call returns
};

struct Slot {
    zygomix_object* x = nullptr;
    zygomix_object want;  // every field but the header and inlet_num
};

Slot slots[SLOTS];
std::vector<Frame> frames;
std::vector<std::string> top_console;  // lines the host itself must print
size_t top_next;
bool overflowed;  // the host stopped the message: deep or wide
bool refusing;  // newobject yields nothing
int pending_slot;

void expect_console(Frame& f, std::string text)
{
    f.expect.push_back({true, 0, {}, std::move(text)});
}

void expect_list(Frame& f, int outlet, std::vector<int32_t> values)
{
    f.expect.push_back({false, outlet, std::move(values), {}});
}

int16_t segment_length(zygomix_object& w)
{
    int length;
    if (w.mode != 0) {
        length = w.mode;
    } else if (w.seg_list_set) {
        const int index = static_cast<int>((static_cast<uint64_t>(w.seg_list_len) * draw()) >> 31);
        CHECK(index >= 0 && index < CAP, "pick %d out of range", index);
        w.seg_value_set = 0;
        length = low16(w.seg_list[index]);
    } else if (w.seg_value_set) {
        w.seg_list_set = 0;
        length = low16(w.seg_value);
    } else {
        return 0;
    }
    if (w.len_a < length)
        length = w.len_a;
    if (w.len_b < length)
        length = w.len_b;
    if (w.mode == 0 && length <= 0)
        length = 1;
    return static_cast<int16_t>(length);
}

void pass_through(zygomix_object& w, Frame& f)
{
    expect_list(f, 0, {w.parent_a, w.parent_a + w.len_a});
    f.sends = true;
}

void recombine(zygomix_object& w, Frame& f)
{
    const int length = segment_length(w);
    const int common = w.len_a < w.len_b ? w.len_a : w.len_b;
    const int32_t* below_a = w.parent_a;
    const int32_t* below_b = w.parent_b;
    if (length > 0) {
        const double probability = w.probability;
        for (int start = 0; start < common; start += length) {
            const bool swap = probability > draw() / 2147483648.0;
            for (int k = start; k < start + length && k < common; ++k) {
                w.child_a[k] = swap ? w.parent_b[k] : w.parent_a[k];
                w.child_b[k] = swap ? w.parent_a[k] : w.parent_b[k];
            }
        }
        below_a = w.child_a;
        below_b = w.child_b;
    }
    std::vector<int32_t> a(below_a, below_a + common);
    std::vector<int32_t> b(below_b, below_b + common);
    a.insert(a.end(), w.parent_a + common, w.parent_a + w.len_a);
    b.insert(b.end(), w.parent_b + common, w.parent_b + w.len_b);
    expect_list(f, 1, b);
    expect_list(f, 0, a);
    f.sends = true;
}

void model_list(zygomix_object& w, int32_t inlet, int16_t argc, const atom* argv, Frame& f)
{
    int count = argc < 0 ? 0 : argc;
    if (count > CAP) {
        expect_console(f, "Zygomix: list truncated to 32 elements");
        count = CAP;
    }
    int32_t* values;
    if (inlet == 0) {
        w.len_a = static_cast<int16_t>(count);
        values = w.parent_a;
    } else if (inlet == 1) {
        w.len_b = static_cast<int16_t>(count);
        w.have_b = 1;
        values = w.parent_b;
    } else {
        w.seg_list_len = static_cast<int16_t>(count);
        w.seg_list_set = 1;
        values = w.seg_list;
    }
    for (int k = 0; k < count; ++k) {
        if (argv[k].type != ATOM_INT) {
            expect_console(f, "element " + std::to_string(k + 1) + " of List not an integer");
            return;
        }
        values[k] = argv[k].w.i;
    }
    if (inlet != 0)
        return;
    if (w.have_b)
        recombine(w, f);
    else
        pass_through(w, f);
}

void model_bang(zygomix_object& w, Frame& f)
{
    if (!w.have_a)
        return;
    if (w.have_b)
        recombine(w, f);
    else
        pass_through(w, f);
}

void model_int(zygomix_object& w, int32_t inlet, int32_t value)
{
    if (inlet != 2)
        return;
    w.seg_value = value;
    w.seg_value_set = 1;
    w.seg_list_set = 0;
}

const char* assist_text(int32_t kind, int32_t index)
{
    if (kind == 1 && index == 0)
        return "List of int or bang - parent A, trig zygomix";
    if (kind == 1 && index == 1)
        return "List of int - parent B";
    if (kind == 1 && index == 2)
        return "List of int or Int - segment length";
    if (kind == 2 && index == 0)
        return "List of int - child A";
    if (kind == 2 && index == 1)
        return "List of int - child B";
    return nullptr;
}

// The host's assistance buffer holds the longest text and its zero byte.
constexpr size_t ASSIST_SIZE = sizeof "List of int or bang - parent A, trig zygomix";
constexpr char ASSIST_FILL = '\x5a';

// ---- Checks on the record.

Slot& slot_of(const zygomix_object* x)
{
    for (Slot& s : slots)
        if (s.x && s.x == x)
            return s;
    fail("a handler ran for an object that does not exist");
}

uint32_t bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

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
        trace(" %d", int32_t{argv[k].w.i});
    trace("\n");
    CHECK(!frames.empty(), "a list left outlet %d outside any handler", outlet);
    Frame& f = frames.back();
    CHECK(object == f.x, "a list left another object than the one handling a message");
    CHECK(argc >= 0 && argc <= CAP, "a list of %d atoms was sent", argc);
    for (int k = 0; k < argc; ++k)
        CHECK(argv[k].type == ATOM_INT, "atom %d sent with tag %d", k, argv[k].type);
    CHECK(f.next < f.expect.size() && !f.expect[f.next].console,
          "outlet %d sent a list it should not have", outlet);
    const Event& e = f.expect[f.next++];
    CHECK(e.outlet == outlet, "outlet %d sent where outlet %d should have", outlet, e.outlet);
    CHECK(static_cast<size_t>(argc) == e.values.size(), "outlet %d sent %d atoms, want %zu",
          outlet, argc, e.values.size());
    for (int k = 0; k < argc; ++k)
        CHECK(argv[k].w.i == e.values[static_cast<size_t>(k)],
              "outlet %d, atom %d is %d, want %d", outlet, k, int32_t{argv[k].w.i},
              e.values[static_cast<size_t>(k)]);
    // Nothing has changed since the call worked out what it sends.
    check_record(*f.x, slot_of(f.x).want, "while sending");
    check_seed("while sending");
}

void on_console(void*, const char* line)
{
    const std::string text = line;
    trace("  console: %s\n", line);
    if (text == "stack overflow") {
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
    CHECK(f.next < f.expect.size() && f.expect[f.next].console && f.expect[f.next].text == text,
          "unexpected console line \"%s\"", line);
    ++f.next;
}

// ---- The class, with every handler wrapped in its checks.

void enter(zygomix_object* x, const char* when)
{
    CHECK(!overflowed, "a handler ran after the host stopped the message");
    check_record(*x, slot_of(x).want, when);
    check_seed(when);
}

void leave(const char* when)
{
    Frame f = std::move(frames.back());
    frames.pop_back();
    for (size_t k = f.next; k < f.expect.size(); ++k)
        CHECK(overflowed && !f.expect[k].console, "%s: %zu of %zu expected events came", when,
              f.next, f.expect.size());
    if (!f.x)
        return;
    Slot& s = slot_of(f.x);
    if (f.sends)
        s.want.have_a = 1;
    check_record(*f.x, s.want, when);
    check_seed(when);
}

void checked_bang(void* object)
{
    auto* x = static_cast<zygomix_object*>(object);
    enter(x, "before bang");
    Frame f{x, {}};
    model_bang(slot_of(x).want, f);
    frames.push_back(std::move(f));
    zygomix_bang(x);
    leave("after bang");
}

void checked_int(void* object, int32_t value)
{
    auto* x = static_cast<zygomix_object*>(object);
    enter(x, "before int");
    CHECK(x->inlet_num >= 0 && x->inlet_num < emu::inlet_count(x), "int at inlet %d",
          x->inlet_num);
    model_int(slot_of(x).want, x->inlet_num, value);
    frames.push_back(Frame{x, {}});
    zygomix_int(x, value);
    leave("after int");
}

void checked_list(void* object, void* unused, int16_t argc, atom* argv)
{
    auto* x = static_cast<zygomix_object*>(object);
    enter(x, "before list");
    CHECK(x->inlet_num >= 0 && x->inlet_num < emu::inlet_count(x), "list at inlet %d",
          x->inlet_num);
    Frame f{x, {}};
    model_list(slot_of(x).want, x->inlet_num, argc, argv, f);
    frames.push_back(std::move(f));
    zygomix_list(x, unused, argc, argv);
    leave("after list");
}

// The handler gets a buffer of exactly the host's size, so ASan sees any
// write past it, and a fill that shows any byte written after the zero.
void checked_assist(void* object, void* unused, int32_t kind, int32_t index, char*)
{
    auto* x = static_cast<zygomix_object*>(object);
    enter(x, "before assist");
    auto* buffer = static_cast<char*>(std::malloc(ASSIST_SIZE));
    std::memset(buffer, ASSIST_FILL, ASSIST_SIZE);
    frames.push_back(Frame{x, {}});
    zygomix_assist(x, unused, kind, index, buffer);
    leave("after assist");
    const char* want = assist_text(kind, index);
    const size_t written = want ? std::strlen(want) + 1 : 0;
    CHECK(std::memcmp(buffer, want ? want : "", written) == 0, "assist %d %d: wrong text", kind,
          index);
    for (size_t k = written; k < ASSIST_SIZE; ++k)
        CHECK(buffer[k] == ASSIST_FILL, "assist %d %d: byte %zu written", kind, index, k);
    std::free(buffer);
}

std::vector<std::string> calls_since(size_t from)
{
    return {emu::calls().begin() + static_cast<long>(from), emu::calls().end()};
}

void* checked_new(void* unused, int16_t argc, atom* argv)
{
    CHECK(frames.empty(), "an object was made inside a handler");
    const size_t calls = emu::calls().size();
    const int proxies = emu::live_proxies();

    Frame f{nullptr, {}};
    int32_t mode = 1;
    int32_t percent = 5;
    if (!refusing && argc >= 1) {
        if (argv[0].type != ATOM_INT) {
            expect_console(f, "Zygomix: argument must be int");
        } else {
            mode = argv[0].w.i;
            if (mode < 0 || mode > 16) {
                expect_console(f, "Zygomix: mode argument must be 0 to 16");
                mode = mode < 0 ? 0 : 16;
            }
            if (argc >= 2 && argv[1].type != ATOM_INT) {
                expect_console(f, "Zygomix: argument must be int");
            } else if (argc >= 2) {
                percent = argv[1].w.i;
                if (percent < 0) {
                    expect_console(f, "Zygomix: probability argument < 0");
                    percent = 0;
                } else if (percent > 100) {
                    expect_console(f, "Zygomix: probability argument > 100");
                    percent = 100;
                }
            }
        }
    }
    frames.push_back(std::move(f));
    auto* x = zygomix_new(unused, argc, argv);
    leave("after new");

    if (refusing) {
        CHECK(!x, "an object without a record");
        CHECK(calls_since(calls) == std::vector<std::string>{"newobject"},
              "calls after newobject yielded nothing");
        return nullptr;
    }
    CHECK(x, "no object made");
    const std::vector<std::string> made =
        mode == 0 ? std::vector<std::string>{"newobject", "proxy_new 2", "proxy_new 1", "listout",
                                             "listout"}
                  : std::vector<std::string>{"newobject", "proxy_new 1", "listout", "listout"};
    CHECK(calls_since(calls) == made, "mode %d: wrong calls to the host", mode);
    CHECK(emu::live_proxies() == proxies + (mode == 0 ? 2 : 1), "mode %d: wrong proxies", mode);
    CHECK(x->proxy_b && x->out_a && x->out_b && x->out_a != x->out_b, "missing handles");
    CHECK((x->proxy_seg != nullptr) == (mode == 0) && x->proxy_seg != x->proxy_b,
          "mode %d: proxy_seg is wrong", mode);

    // The class clears its record; only the arguments and handles are set.
    Slot& s = slots[pending_slot];
    s.x = x;
    s.want = zygomix_object{};
    s.want.mode = static_cast<int16_t>(mode);
    s.want.probability = static_cast<float>(percent / 100.0);
    s.want.proxy_b = x->proxy_b;
    s.want.proxy_seg = x->proxy_seg;
    s.want.out_a = x->out_a;
    s.want.out_b = x->out_b;
    check_record(*x, s.want, "after new");
    return x;
}

void checked_free(void* object)
{
    auto* x = static_cast<zygomix_object*>(object);
    enter(x, "before free");
    CHECK(frames.empty(), "an object was freed inside a handler");
    const size_t calls = emu::calls().size();
    const int proxies = emu::live_proxies();
    const bool mode0 = x->mode == 0;
    frames.push_back(Frame{x, {}});
    zygomix_free(x);
    leave("after free");
    const std::vector<std::string> freed =
        mode0 ? std::vector<std::string>{"freeobject 1", "freeobject 2"}
              : std::vector<std::string>{"freeobject 1"};
    CHECK(calls_since(calls) == freed, "wrong proxies freed");
    CHECK(emu::live_proxies() == proxies - (mode0 ? 2 : 1), "proxies left behind");
}

// zygomix_main's registration, with the wrapped handlers.
void checked_main()
{
    setup(&zygomix_class, as_method(checked_new), as_method(checked_free),
          static_cast<int16_t>(sizeof(zygomix_object)), nullptr, ARGS_UNPARSED, ARGS_END);
    addbang(as_method(checked_bang));
    addint(as_method(checked_int));
    addmess(as_method(checked_list), "list", ARGS_UNPARSED, ARGS_END);
    addmess(as_method(checked_assist), "assist", ARGS_HOST, ARGS_END);
    finder_addclass("Lists", "Zygomix");
}

// ---- Reading the input.

struct Bytes {
    const uint8_t* p;
    size_t left;

    bool empty() const { return left == 0; }
    uint8_t u8()
    {
        if (!left)
            return 0;
        --left;
        return *p++;
    }
    uint16_t u16()
    {
        const uint16_t lo = u8();
        return static_cast<uint16_t>(lo | u8() << 8);
    }
    int32_t i32()
    {
        const uint32_t lo = u16();
        return static_cast<int32_t>(lo | static_cast<uint32_t>(u16()) << 16);
    }
    // Mostly small values, where the segment lengths, modes and percentages are.
    int32_t value()
    {
        const uint8_t b = u8();
        return b < 0xf0 ? b - 32 : i32();
    }
    int16_t tag()
    {
        const uint8_t b = u8();
        if (b < 0xc0)
            return ATOM_INT;
        if (b < 0xd0)
            return ATOM_FLOAT;
        if (b < 0xe0)
            return ATOM_SYMBOL;
        return static_cast<int16_t>(u16());
    }
    // Below `small` mostly; also the host's largest count, negative ones and any.
    int16_t count(int small)
    {
        const uint8_t b = u8();
        if (b < 0xf0)
            return static_cast<int16_t>(b % small);
        switch (b & 3) {
        case 0:
            return 32767;
        case 1:
            return -1;
        case 2:
            return static_cast<int16_t>(u16());
        default:
            return static_cast<int16_t>(CAP + 1 + u8());
        }
    }
    // The first atoms come from the input, the rest are integers.
    std::vector<atom> atoms(int16_t count)
    {
        std::vector<atom> out;
        for (int k = 0; k < count; ++k) {
            atom a;
            if (k < CAP + 8) {
                a.type = tag();
                a.w.i = value();
            } else {
                a = atom_int(k);
            }
            out.push_back(a);
        }
        return out;
    }
};

int pick(Bytes& in)
{
    return in.u8() % SLOTS;
}

int inlet_of(Bytes& in, zygomix_object* x)
{
    return in.u8() % emu::inlet_count(x);
}

void trace_atoms(int16_t argc, const std::vector<atom>& args)
{
    trace(" (%d)", argc);
    for (size_t k = 0; k < args.size() && k < CAP + 1; ++k) {
        if (args[k].type == ATOM_INT)
            trace(" %d", int32_t{args[k].w.i});
        else
            trace(" <tag %d>", args[k].type);
    }
    trace("\n");
}

void destroy(int slot)
{
    trace("free o%d\n", slot);
    emu::destroy(slots[slot].x);
    slots[slot].x = nullptr;
}

void op_new(Bytes& in, bool refuse)
{
    pending_slot = pick(in);
    if (slots[pending_slot].x)
        destroy(pending_slot);
    const int16_t argc = in.count(6);
    std::vector<atom> args = in.atoms(argc);
    trace("new o%d%s", pending_slot, refuse ? " (no record)" : "");
    trace_atoms(argc, args);
    refusing = refuse;
    emu::fail_newobject(refuse);
    void* x = emu::create("zygomix", argc, argc < 0 ? nullptr : args.data());
    emu::fail_newobject(false);
    refusing = false;
    CHECK((x != nullptr) != refuse, "create returned %p", x);
}

void op_send(Bytes& in, int slot, const char* selector, int small)
{
    zygomix_object* x = slots[slot].x;
    const int inlet = inlet_of(in, x);
    const int16_t argc = in.count(small);
    std::vector<atom> args = in.atoms(argc);
    trace("o%d %d %s", slot, inlet, selector);
    trace_atoms(argc, args);
    const bool handled = std::strcmp(selector, "bang") == 0 ||
                         std::strcmp(selector, "list") == 0 ||
                         (std::strcmp(selector, "int") == 0 && argc >= 1 &&
                          args[0].type == ATOM_INT);
    if (!handled)
        top_console.push_back(std::string("zygomix: doesn't understand \"") + selector + "\"");
    emu::send(x, inlet, selector, argc, argc < 0 ? nullptr : args.data());
}

void op_other(Bytes& in, int slot)
{
    static const char* const SELECTORS[] = {"bang", "int", "float",  "symbol", "assist",
                                            "set",  "",    "List",   "free",   "anything"};
    op_send(in, slot, SELECTORS[in.u8() % (sizeof SELECTORS / sizeof *SELECTORS)], 4);
}

void play(Bytes& in)
{
    int connections = 0;
    for (int ops = 0; ops < MAX_OPS && !in.empty(); ++ops) {
        top_console.clear();
        top_next = 0;
        const uint8_t op = in.u8() % 9;
        const int slot = op == 0 || op == 8 ? -1 : pick(in);
        zygomix_object* x = slot < 0 ? nullptr : slots[slot].x;
        if (slot < 0) {
            op_new(in, op == 8);
        } else if (!x) {
        } else if (op == 1) {
            op_send(in, slot, "list", CAP + 8);
        } else if (op == 2) {
            const int inlet = inlet_of(in, x);
            const int32_t value = in.value();
            trace("o%d %d int %d\n", slot, inlet, value);
            emu::send_int(x, inlet, value);
        } else if (op == 3) {
            const int inlet = inlet_of(in, x);
            trace("o%d %d bang\n", slot, inlet);
            emu::send_bang(x, inlet);
        } else if (op == 4) {
            op_other(in, slot);
        } else if (op == 5) {
            char text[emu::ASSIST_BUFFER];
            const int32_t kind = in.value();
            const int32_t index = in.value();
            trace("assist o%d %d %d\n", slot, kind, index);
            emu::assist(x, kind, index, text);
        } else if (op == 6) {
            const int outlet = in.u8() % 2;
            const int to = pick(in);
            if (slots[to].x && connections < MAX_CONNECTIONS) {
                const int inlet = inlet_of(in, slots[to].x);
                trace("connect o%d %d o%d %d\n", slot, outlet, to, inlet);
                CHECK(emu::connect(x, outlet, slots[to].x, inlet), "connect refused");
                ++connections;
            }
        } else {
            destroy(slot);
        }
        CHECK(frames.empty(), "a handler did not return");
        CHECK(top_next == top_console.size(), "the host did not print \"%s\"",
              top_console[top_next].c_str());
        check_all("after a message");
        overflowed = false;
    }
    for (int s = 0; s < SLOTS; ++s)
        if (slots[s].x)
            destroy(s);
    CHECK(emu::live_proxies() == 0, "proxies left after every object was freed");
}

void start()
{
    emu::reset();
    std::fill(std::begin(seed), std::end(seed), 0u);
    model_seed = 0;
    for (Slot& s : slots)
        s.x = nullptr;
    frames.clear();
    overflowed = false;
    emu::set_listener({on_list, on_console, nullptr});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tracing = std::getenv("FUZZ_TRACE") != nullptr;
    // The wrapped registration must be the module's own.
    start();
    CHECK(emu::load("zygomix", zygomix_main), "zygomix_main set up no class");
    const std::vector<std::string> want = emu::calls();
    start();
    CHECK(emu::load("zygomix", checked_main), "checked_main set up no class");
    CHECK(emu::calls() == want, "the wrapped registration differs from zygomix_main's");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    start();
    CHECK(emu::load("zygomix", checked_main), "no class");
    Bytes in{data, size};
    play(in);
    emu::reset();
    return 0;
}

// The object's life in the emulated host, played from the fuzzer's bytes:
// creations with any arguments, lists, ints, bangs and other messages at every
// inlet, assistance requests, connections (back into the same object too) and
// frees, up to eight objects at once. Every call the host makes of the class
// is checked against the model (fuzz/checked.h); a failed check aborts.
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "fuzz/bytes.h"
#include "fuzz/check.h"
#include "fuzz/checked.h"
#include "fuzz/model.h"

namespace fuzz {
namespace {

// An input ends at this many operations or when its bytes run out, whichever comes first; bytes
// beyond the last operation are ignored.
constexpr int MAX_OPS = 1000;
// Fan-out multiplies deliveries at every level of a chain; this keeps an
// input's cost bounded.
constexpr int MAX_CONNECTIONS = 16;

// The slot may be empty, so callers look it up with object_at before using it.
int pick(Bytes& in)
{
    return in.u8() % SLOTS;
}

// x must not be null. The remainder keeps the number within the object's own inlets: with three
// inlets, a byte of 7 gives inlet 1.
int inlet_of(Bytes& in, zygomix_object* x)
{
    return in.u8() % emu::inlet_count(x);
}

void trace_atoms(host_count argc, const std::vector<atom>& args)
{
    trace(" (%ld)", long{argc});
    // The loop goes by the vector, because argc may be negative, and stops after CAP + 1 atoms to
    // keep the trace short; the count printed above is the full one.
    for (size_t k = 0; k < args.size() && k < CAP + 1; ++k) {
        if (args[k].type == ATOM_INT)
            trace(" %lld", static_cast<long long>(args[k].w.i));
        else
            trace(" <tag %d>", args[k].type);
    }
    trace("\n");
}

void op_new(Bytes& in, bool refuse)
{
    const int slot = pick(in);
    // An occupied slot is emptied first, so create gets a free one.
    if (object_at(slot))
        destroy(slot);
    // The count may be negative; the constructor then gets a null argument pointer.
    const host_count argc = in.count(6);
    std::vector<atom> args = in.atoms(argc);
    trace("new o%d%s", slot, refuse ? " (no record)" : "");
    trace_atoms(argc, args);
    create(slot, argc, argc < 0 ? nullptr : args.data(), refuse);
}

void op_send(Bytes& in, int slot, const char* selector, int small)
{
    zygomix_object* x = object_at(slot);
    const int inlet = inlet_of(in, x);
    const host_count argc = in.count(small);
    std::vector<atom> args = in.atoms(argc);
    trace("o%d %d %s", slot, inlet, selector);
    trace_atoms(argc, args);
    // The complaint is expected before the send, since the host prints it while the send runs.
    if (!understood(selector, argc, args.data()))
        expect_host_line(std::string("zygomix: doesn't understand \"") + selector + "\"");
    emu::send(x, inlet, selector, argc, argc < 0 ? nullptr : args.data());
}

void op_other(Bytes& in, int slot)
{
    // "List" differs from the real selector only in case. "bang" and "int" go out here with
    // arbitrary atoms, unlike the direct calls in play.
    static const char* const SELECTORS[] = {"bang", "int", "float",  "symbol", "assist",
                                            "set",  "",    "List",   "free",   "anything"};
    op_send(in, slot, SELECTORS[in.u8() % std::size(SELECTORS)], 4);
}

void op_assist(Bytes& in, zygomix_object* x, int slot)
{
    char text[emu::ASSIST_BUFFER];
    const host_long kind = static_cast<host_long>(in.value());
    const host_long index = static_cast<host_long>(in.value());
    trace("assist o%d %ld %ld\n", slot, long{kind}, long{index});
    const char* want = assist_text(kind, index);
    // The two sides must agree on whether a text exists. The message states what the emulator did,
    // the opposite of what the model wanted.
    CHECK(emu::assist(x, kind, index, text) == (want != nullptr), "assist %ld %ld: %s",
          long{kind}, long{index}, want ? "no text" : "a text");
}

void play(Bytes& in)
{
    int connections = 0;
    for (int ops = 0; ops < MAX_OPS && !in.empty(); ++ops) {
        // Both 0 and 8 create an object, 8 with the record refused: a byte of 17 gives 8. Slot -1
        // marks these two, as op_new picks its own slot from the next byte.
        const uint8_t op = in.u8() % 9;
        const int slot = op == 0 || op == 8 ? -1 : pick(in);
        zygomix_object* x = slot < 0 ? nullptr : object_at(slot);
        if (slot < 0) {
            op_new(in, op == 8);
        } else if (!x) {
        } else if (op == 1) {
            op_send(in, slot, "list", CAP + 8);
        } else if (op == 2) {
            const int inlet = inlet_of(in, x);
            const host_int value = in.value();
            trace("o%d %d int %lld\n", slot, inlet, static_cast<long long>(value));
            emu::send_int(x, inlet, value);
        } else if (op == 3) {
            const int inlet = inlet_of(in, x);
            trace("o%d %d bang\n", slot, inlet);
            emu::send_bang(x, inlet);
        } else if (op == 4) {
            op_other(in, slot);
        } else if (op == 5) {
            op_assist(in, x, slot);
        } else if (op == 6) {
            // The target may be x itself, which makes a feedback loop. The inlet byte is read only
            // if the target exists and the limit leaves room, so how many bytes this operation
            // uses depends on earlier ones.
            const int outlet = in.u8() % 2;
            const int to = pick(in);
            zygomix_object* y = object_at(to);
            if (y && connections < MAX_CONNECTIONS) {
                const int inlet = inlet_of(in, y);
                trace("connect o%d %d o%d %d\n", slot, outlet, to, inlet);
                CHECK(emu::connect(x, outlet, y, inlet), "connect refused");
                // Freeing an object does not lower this count, so the limit covers the whole
                // input.
                ++connections;
            }
        } else {
            destroy(slot);
        }
        // Runs after every operation, even one that found its slot empty and did nothing.
        end_message();
    }
    finish();
}

}  // namespace
}  // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Setting the variable to anything, even nothing, turns tracing on.
    fuzz::tracing = std::getenv("FUZZ_TRACE") != nullptr;
    fuzz::start();
    // The log is compared before any object is made, while it holds only the loading of the class.
    CHECK(emu::calls() == fuzz::registration_calls(), "zygomix_main registers another class");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::start();
    fuzz::Bytes in{data, size};
    fuzz::play(in);
    emu::reset();
    return 0;
}

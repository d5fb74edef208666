// Once the objects are made, no message allocates: not the handlers, not the
// emulated host on their behalf (console lines, connections, assist). Every
// heap allocation in this process goes through the counters below.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "core/messages.h"
#include "emulator/emulator.h"
#include "zygomix/zygomix.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

bool counting = false;
long allocations = 0;

void* counted(void* p)
{
    if (counting)
        ++allocations;
    return p;
}

}  // namespace

extern "C" {

void* malloc(size_t size) noexcept
{
    return counted(__libc_malloc(size));
}

void* calloc(size_t count, size_t size) noexcept
{
    return counted(__libc_calloc(count, size));
}

void* realloc(void* p, size_t size) noexcept
{
    return counted(__libc_realloc(p, size));
}

void* memalign(size_t alignment, size_t size) noexcept
{
    return counted(__libc_memalign(alignment, size));
}

void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    return counted(__libc_memalign(alignment, size));
}

int posix_memalign(void** out, size_t alignment, size_t size) noexcept
{
    void* p = counted(__libc_memalign(alignment, size));
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

void free(void* p) noexcept
{
    __libc_free(p);
}

}  // extern "C"

// The library's other forms of new and delete (arrays, nothrow) call these;
// the aligned ones call aligned_alloc and free.
void* operator new(std::size_t size)
{
    void* p = counted(__libc_malloc(size ? size : 1));
    if (!p)
        throw std::bad_alloc();
    return p;
}

void operator delete(void* p) noexcept
{
    __libc_free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    __libc_free(p);
}

namespace {

// What the host showed while counting, as a format of the object's and its
// value, or the host's own line; the listener itself allocates nothing.
struct Line {
    const char* format;
    long value;
};
constexpr Line CONSOLE_LINES[] = {
    {ZYGOMIX_LINES[ZYGOMIX_ELEMENT_NOT_INTEGER], 3},
    {ZYGOMIX_LINES[ZYGOMIX_ELEMENT_NOT_INTEGER], 2},
    {ZYGOMIX_LINES[ZYGOMIX_LIST_TRUNCATED], 0},
    {"zygomix: doesn't understand \"foo\"", 0},
    {"zygomix: doesn't understand \"int\"", 0},
    {"stack overflow", 0},
};

struct Seen {
    char text[std::size(CONSOLE_LINES)][128];
    long lists = 0;
    long lines[std::size(CONSOLE_LINES)] = {};
    long other_lines = 0;

    Seen()
    {
        for (size_t i = 0; i < std::size(CONSOLE_LINES); ++i)
            std::snprintf(text[i], sizeof text[i], CONSOLE_LINES[i].format, CONSOLE_LINES[i].value);
    }
};

void on_list(void* context, void*, int, int16_t, const atom*)
{
    ++static_cast<Seen*>(context)->lists;
}

void on_line(void* context, const char* line)
{
    auto* seen = static_cast<Seen*>(context);
    for (size_t i = 0; i < std::size(CONSOLE_LINES); ++i)
        if (std::strcmp(line, seen->text[i]) == 0) {
            ++seen->lines[i];
            return;
        }
    ++seen->other_lines;
}

// Objects and their connections, made before counting starts.
struct Patch {
    void* pair;   // mode 2; child A feeds mode0's parent B, child B feeds lone
    void* mode0;  // three inlets, candidate lengths and a single length
    void* lone;   // never gets a parent B: passes parent A through
    void* loop;   // feeds its children back into itself until the host stops it
    atom parent[40];
    atom bad[5];
    atom candidates[3] = {atom_int(1), atom_int(3), atom_int(70000)};
    atom symbol_element[2];
    atom number;
    char buffer[emu::ASSIST_BUFFER];

    void make()
    {
        emu::reset();
        emu::load("zygomix", zygomix_main);
        atom args[] = {atom_int(2), atom_int(50)};
        pair = emu::create("zygomix", 2, args);
        args[0] = atom_int(0);
        mode0 = emu::create("zygomix", 2, args);
        args[0] = atom_int(3);
        lone = emu::create("zygomix", 2, args);
        args[0] = atom_int(1);
        loop = emu::create("zygomix", 2, args);
        emu::connect(pair, 0, mode0, 1);
        emu::connect(pair, 1, lone, 0);
        emu::connect(loop, 1, loop, 1);
        emu::connect(loop, 0, loop, 0);

        for (int i = 0; i < 40; ++i)
            parent[i] = atom_int(i * 7 - 50);
        for (int i = 0; i < 5; ++i)
            bad[i] = atom_int(i);
        bad[2].type = ATOM_FLOAT;
        bad[2].w.f = 2.5f;
        symbol_element[0] = atom_int(4);
        symbol_element[1] = atom{ATOM_SYMBOL, {0}};
        symbol_element[1].w.sym = emu::symbol("x");
        number = atom{ATOM_FLOAT, {0}};
        number.w.f = 1.5f;
        emu::send_list(loop, 1, 6, parent);
    }

    // Message number i of a cycle through every kind at every inlet.
    void message(long i)
    {
        switch (i % 24) {
        case 0: emu::send_list(pair, 1, 32, parent + 1); break;
        case 1: emu::send_list(pair, 0, 32, parent); break;
        case 2: emu::send_bang(pair, 0); break;
        case 3: emu::send_bang(pair, 1); break;
        case 4: emu::send_list(pair, 0, 5, bad); break;
        case 5: emu::send_list(pair, 0, 40, parent); break;
        case 6: emu::send_list(pair, 1, 0, parent); break;
        case 7: emu::send_int(pair, 1, 9); break;
        case 8: emu::send(pair, 0, "foo", 1, &number); break;
        case 9: emu::send_list(mode0, 2, 3, candidates); break;
        case 10: emu::send_list(mode0, 0, 17, parent); break;
        case 11: emu::send_int(mode0, 2, 4); break;
        case 12: emu::send_bang(mode0, 2); break;
        case 13: emu::send_list(mode0, 2, 2, symbol_element); break;
        case 14: emu::send_int(mode0, 0, 3); break;
        case 15: emu::send(mode0, 2, "int", 1, &number); break;
        case 16: emu::send_list(mode0, 2, 0, candidates); break;
        case 17: emu::send_list(lone, 0, 9, parent); break;
        case 18: emu::send_bang(lone, 0); break;
        case 19: emu::send_list(loop, 0, 6, parent + 3); break;
        case 20: emu::assist(pair, 1, i % 3, buffer); break;
        case 21: emu::assist(mode0, 2, i % 2, buffer); break;
        case 22: emu::assist(lone, 1, -1, buffer); break;
        default: emu::send_list(pair, 0, 1, parent); break;
        }
    }
};

constexpr long MESSAGES = 100000;

TEST(Allocations, NoneInAHundredThousandMessagesOfEveryKind)
{
    Seen seen;
    emu::set_listener({on_list, on_line, &seen});
    Patch patch;
    patch.make();

    allocations = 0;
    counting = true;
    for (long i = 0; i < MESSAGES; ++i)
        patch.message(i);
    counting = false;

    EXPECT_EQ(allocations, 0);
    EXPECT_GT(seen.lists, MESSAGES);
    for (size_t i = 0; i < std::size(CONSOLE_LINES); ++i)
        EXPECT_GT(seen.lines[i], 0) << seen.text[i];
    EXPECT_EQ(seen.other_lines, 0);
    emu::reset();
}

// The counters see what the library and the language allocate. The C
// functions are called through volatile pointers: a compiler may drop an
// allocation whose memory is never used (clang drops calloc, realloc and free).
TEST(Allocations, CounterSeesEveryWayToAllocate)
{
    void* (*volatile by_malloc)(size_t) = std::malloc;
    void* (*volatile by_calloc)(size_t, size_t) = std::calloc;
    void* (*volatile by_realloc)(void*, size_t) = std::realloc;
    allocations = 0;
    counting = true;
    void* p = by_malloc(8);
    void* q = by_calloc(2, 8);
    q = by_realloc(q, 64);
    void* r = ::operator new(16);
    auto* s = new (std::align_val_t{64}) int[3];
    counting = false;
    ::operator delete[](s, std::align_val_t{64});
    ::operator delete(r);
    std::free(q);
    std::free(p);
    EXPECT_EQ(allocations, 5);
}

}  // namespace

// harness EXTERNAL PLAY: loads the Pd external EXTERNAL, calls its
// zygomix_setup, and plays PLAY, a scenario as digest wrote it, printing
// what tests/pd/play-pd prints for real Pd. Exits 1 when the external
// cannot be loaded or made.
// harness --movw (ARM): executes one ARMv7 instruction, to show that the CPU
// model refuses it.
#include <cstdint>

#include "elf_load.h"
#include "mini_pd.h"
#include "sys.h"
#include "text.h"

namespace {

char play_text[4 << 20];
constexpr int max_objects = 1 << 16;
t_pd* objects[max_objects];
int object_count = 2;  // after the [loadbang] and its message box
// As many as a runner script's statement may hold.
t_atom atoms[32767];

// The next space-separated token of a line, terminated in place.
char* token(char** at)
{
    char* p = *at;
    while (*p == ' ')
        ++p;
    if (!*p)
        return nullptr;
    char* start = p;
    while (*p && *p != ' ')
        ++p;
    if (*p)
        *p++ = 0;
    *at = p;
    return start;
}

long number(char** at)
{
    const char* t = token(at);
    if (!t)
        fail(1, "a statement lacks a number");
    bool negative = *t == '-';
    if (negative)
        ++t;
    long n = 0;
    for (; *t; ++t) {
        if (*t < '0' || *t > '9' || n > 100000000)
            fail(1, "not a small number:", t);
        n = n * 10 + (*t - '0');
    }
    return negative ? -n : n;
}

t_pd* object(char** at)
{
    const long n = number(at);
    if (n < 2 || n >= object_count)
        fail(1, "no such object in the patch");
    return objects[n];
}

// fXXXXXXXX: a float by its bits.
bool float_atom(const char* t, t_float* f)
{
    if (t[0] != 'f' || text_length(t) != 9)
        return false;
    uint32_t bits = 0;
    for (int i = 1; i < 9; ++i) {
        const char c = t[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        bits = bits << 4 | static_cast<uint32_t>(digit);
    }
    static_assert(sizeof *f == sizeof bits, "Pd's t_float is single precision here");
    __builtin_memcpy(f, &bits, sizeof *f);
    return true;
}

// An outlet's or inlet's number: a float atom, cast as canvas_connect does.
int connection_index(char** at)
{
    const char* t = token(at);
    t_float f;
    if (!t || !float_atom(t, &f))
        fail(1, "a connection lacks a float atom:", t ? t : "");
    return pd_int(f);
}

// fXXXXXXXX is a float by its bits, sNAME a symbol.
int read_atoms(char** at)
{
    int n = 0;
    for (char* t; (t = token(at));) {
        if (n == sizeof atoms / sizeof *atoms)
            fail(1, "too many atoms in a message");
        t_float f;
        if (t[0] == 's')
            SETSYMBOL(&atoms[n], gensym(t + 1));
        else if (float_atom(t, &f))
            SETFLOAT(&atoms[n], f);
        else
            fail(1, "a bad atom:", t);
        ++n;
    }
    return n;
}

t_pd* place(t_pd* x)
{
    if (object_count == max_objects)
        fail(1, "too many objects");
    objects[object_count++] = x;
    return x;
}

void play(char* line)
{
    char* at = line;
    const char* what = token(&at);
    if (!what)
        return;
    if (text_equal(what, "obj")) {
        const char* kind = token(&at);
        if (kind && text_equal(kind, "zygomix")) {
            const int argc = read_atoms(&at);
            t_pd* x = pd_make_zygomix(argc, atoms);
            if (!x)
                fail(1, "could not make zygomix");
            place(x);
        } else if (kind && text_equal(kind, "print")) {
            const char* name = token(&at);
            if (!name)
                fail(1, "a printer without a name");
            place(pd_make_printer(name, static_cast<int>(number(&at))));
        } else if (kind && text_equal(kind, "r")) {
            place(pd_make_receiver());
        } else {
            fail(1, "an object the harness cannot make:", kind ? kind : "");
        }
    } else if (text_equal(what, "connect")) {
        const long from = number(&at);
        const int outlet = connection_index(&at);
        const long to = number(&at);
        const int inlet = connection_index(&at);
        if (from < 2 || from >= object_count || to < 2 || to >= object_count)
            fail(1, "a connection to no object");
        pd_connect(static_cast<int>(from), objects[from], outlet, static_cast<int>(to), objects[to],
                   inlet);
    } else if (text_equal(what, "send")) {
        t_pd* receiver = object(&at);
        const char* selector = token(&at);
        if (!selector)
            fail(1, "a message without a selector");
        t_symbol* s = gensym(selector);
        pd_send(receiver, s, read_atoms(&at), atoms);
    } else {
        fail(1, "a statement the harness does not know:", what);
    }
}

#if defined(__arm__)
// movw r0, #0x1234: ARMv7 and later; ARMv6 has no such instruction.
int armv7_only()
{
    register int r0 asm("r0");
    asm volatile(".inst 0xe3010234" : "=r"(r0));
    return r0;
}
#endif

}  // namespace

int harness_main(int argc, char** argv)
{
    if (argc == 2 && text_equal(argv[1], "--movw")) {
#if defined(__arm__)
        out("movw ran: ");
        out_int(armv7_only());
        out("\n");
        out_flush();
        return 0;
#else
        fail(2, "--movw is for ARM");
#endif
    }
    if (argc != 3)
        fail(2, "usage: harness EXTERNAL PLAY | harness --movw");

    play_text[read_file(argv[2], play_text, sizeof play_text - 1)] = 0;

    pd_harness_setup();
    auto setup = reinterpret_cast<void (*)()>(elf_load(argv[1], pd_imports, pd_import_count, "zygomix_setup"));
    setup();

    for (char* line = play_text; *line;) {
        char* end = line;
        while (*end && *end != '\n')
            ++end;
        const bool last = !*end;
        *end = 0;
        play(line);
        if (last)
            break;
        line = end + 1;
    }
    out_flush();
    return 0;
}

// The script reader: good statements play, malformed ones stop the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "play.h"
#include "runner/command.h"

namespace {

// One script and the whole of both streams it must give, compared exactly. The run stops at its
// first bad statement, so err holds at most one message.
struct Case {
    const char* script;
    // What played before the error still counts: the script whose third line connects from outlet
    // 2 expects "z out 0: 1" here as well as its error.
    const char* out;
    const char* err;  // empty: the run succeeds
};

// The statements that play are in tests/scenarios/runner-statements.txt;
// each error here stops its own run.
const Case CASES[] = {
    {"# comment\n\n   \nnew z 2 50\r\nz 0\tlist 1 2\n", "z out 0: 1 2\n", ""},
    {"new z\nz 0 list 1 2", "z out 0: 1 2\n", ""},  // no line end after the last statement

    // Connections into a freed object and out of it go with it; the others
    // keep their order.
    {"new a\nnew b\nnew c\nconnect a 0 b 0\nconnect c 0 b 0\nconnect b 0 c 1\nconnect b 0 b 1\n"
     "connect a 0 c 1\na 0 list 1 2\nfree b\na 0 list 3 4\nc 0 list 5\nnew d\nconnect a 0 d 0\n"
     "connect c 0 d 0\na 0 list 6\nfree a\nc 0 list 7\n",
     "a out 0: 1 2\nb out 0: 1 2\na out 0: 3 4\nc out 1: 5 4\nc out 0: 3\na out 0: 6\n"
     "d out 0: 6\nc out 1: 6\nc out 0: 7\nd out 0: 7\n",
     ""},

    {"new z\nbogus 1 2\nnew y\n", "", "zygomix-run: line 2: no object \"bogus\"\n"},
    {"new z\n\nnew z\n", "", "zygomix-run: line 3: \"z\" already exists\n"},
    {"new\n", "", "zygomix-run: line 1: new takes NAME [ARG ...]\n"},
    {"new free\n", "", "zygomix-run: line 1: \"free\" is reserved\n"},
    {"new new\n", "", "zygomix-run: line 1: \"new\" is reserved\n"},
    {"new connect 1\n", "", "zygomix-run: line 1: \"connect\" is reserved\n"},
    {"new assist\n", "", "zygomix-run: line 1: \"assist\" is reserved\n"},
    {"new z 1\nz 2 list 1\n", "", "zygomix-run: line 2: \"z\" has no inlet 2\n"},
    {"new z 1\nz -1 bang\n", "", "zygomix-run: line 2: \"z\" has no inlet -1\n"},
    {"new z 1\nz x bang\n", "", "zygomix-run: line 2: bad inlet \"x\"\n"},
    {"new z\nz 0\n", "", "zygomix-run: line 2: a message needs a selector\n"},
    {"new z\nz\n", "", "zygomix-run: line 2: a message needs an inlet\n"},
    {"new z\nz 0 list 1 2147483648\n", "", "zygomix-run: line 2: bad number \"2147483648\"\n"},
    {"new z\nz 0 list -2147483649\n", "", "zygomix-run: line 2: bad number \"-2147483649\"\n"},
    {"new z\nz 0 list 1e39\n", "", "zygomix-run: line 2: bad number \"1e39\"\n"},
    {"new z\nz 0 list 1 -1E39\n", "", "zygomix-run: line 2: bad number \"-1E39\"\n"},
    // 1e39, with a negative exponent
    {"new z\nz 0 list 1000000000000000000000000000000000000000000e-3\n", "",
     "zygomix-run: line 2: bad number \"1000000000000000000000000000000000000000000e-3\"\n"},
    {"new z 0\nz 2 int\n", "", "zygomix-run: line 2: int takes one integer\n"},
    {"new z 0\nz 2 int 1.5\n", "", "zygomix-run: line 2: int takes one integer\n"},
    {"new z 0\nz 2 int 1 2\n", "", "zygomix-run: line 2: int takes one integer\n"},
    {"new z\nz 0 bang 1\n", "", "zygomix-run: line 2: bang takes no arguments\n"},
    {"new z\nz 0 list 1\nconnect z 2 z 0\n", "z out 0: 1\n",
     "zygomix-run: line 3: \"z\" has no outlet 2\n"},
    {"new z\nconnect z 0 z 2\n", "", "zygomix-run: line 2: \"z\" has no inlet 2\n"},
    {"new z\nconnect z 0 z -1\n", "", "zygomix-run: line 2: \"z\" has no inlet -1\n"},
    {"new z\nconnect z -1 z 0\n", "", "zygomix-run: line 2: \"z\" has no outlet -1\n"},
    {"new z\nconnect z 0 y 0\n", "", "zygomix-run: line 2: no object \"y\"\n"},
    {"new z\nconnect z 0\n", "", "zygomix-run: line 2: connect takes NAME OUTLET NAME2 INLET\n"},
    {"new z\nconnect z 0 z 1 2\n", "",
     "zygomix-run: line 2: connect takes NAME OUTLET NAME2 INLET\n"},
    {"new z\nconnect z x z 0\n", "", "zygomix-run: line 2: bad outlet \"x\"\n"},
    {"new z\nconnect z 0 z 1e0\n", "", "zygomix-run: line 2: bad inlet \"1e0\"\n"},
    {"new z\nassist z side 0\n", "", "zygomix-run: line 2: bad number \"side\"\n"},
    {"new z\nassist z inlet\n", "", "zygomix-run: line 2: assist takes NAME inlet|outlet INDEX\n"},
    {"new z\nassist z inlet 0 1\n", "",
     "zygomix-run: line 2: assist takes NAME inlet|outlet INDEX\n"},
    {"new z\nfree z z\n", "", "zygomix-run: line 2: free takes NAME\n"},
    {"free y\n", "", "zygomix-run: line 1: no object \"y\"\n"},
    {"new z\nfree z\nz 0 bang\n", "", "zygomix-run: line 3: no object \"z\"\n"},
    {"foo 0 bang\n", "", "zygomix-run: line 1: no object \"foo\"\n"},
};

// play() zeroes the generator and runs the module's entry point again for each row, so no row
// depends on the ones before it.
TEST(Runner, StatementsAndTheirErrors)
{
    for (const Case& c : CASES) {
        const Played p = play(c.script);
        EXPECT_EQ(p.out, c.out) << c.script;
        EXPECT_EQ(p.err, c.err) << c.script;
        // The expected status follows from err: an empty string gives 0, any text gives
        // BAD_SCRIPT.
        EXPECT_EQ(p.status, c.err[0] ? script::BAD_SCRIPT : 0) << c.script;
    }
}

// The objects a run leaves are freed as it ends, once each, oldest first,
// after a run that stops at an error too.
TEST(Runner, ObjectsLeftAtTheEndAreFreed)
{
    // Addresses in call order, only compared and never followed. The script makes all three
    // objects before it frees one, so the three addresses differ.
    struct Lives {
        std::vector<void*> made, freed;
    };
    Lives lives;
    // The hook is a plain function without captures, so the record reaches it through the context
    // pointer.
    emu::set_method_hook(
        [](void* context, emu::MethodCall& c) {
            // The call goes first: c.made is read only once the constructor has run.
            emu::call_method(c);
            auto* l = static_cast<Lives*>(context);
            if (c.kind == emu::MethodCall::CONSTRUCTOR)
                l->made.push_back(c.made);
            else if (c.kind == emu::MethodCall::DESTRUCTOR)
                l->freed.push_back(c.object);
        },
        &lives);
    for (const char* end : {"", "bogus\n"}) {
        // Emptied in place, since the hook keeps the address of lives across both runs.
        lives = {};
        const Played p =
            play(std::string("new a\nnew b 0\nnew c\nconnect c 0 a 0\nfree b\n") + end);
        // With the second ending, the sixth line names no object and the run stops there, with a
        // and c still alive.
        EXPECT_EQ(p.status, end[0] ? script::BAD_SCRIPT : 0);
        ASSERT_EQ(lives.made.size(), 3u) << end;
        // b goes first, by its own statement, then a and c as the run ends. Comparing whole
        // vectors also catches an object freed twice or not at all.
        EXPECT_EQ(lives.freed, (std::vector<void*>{lives.made[1], lives.made[0], lives.made[2]}))
            << end;
    }
    emu::set_method_hook(nullptr, nullptr);
}

TEST(Runner, ListsUpToTheHostsCount)
{
    // No line end here: the atoms are appended to the same statement, and each caller adds the
    // end.
    const std::string head = "new z\nz 1 list";
    std::string longest = head;
    // 32767 is the largest int16_t, the type the handlers' stored count has. The selector is not
    // counted among the atoms.
    for (int k = 0; k < 32767; ++k)
        longest += " 7";
    const Played ok = play(longest + "\n");
    // What a list of 33 says (tests/scenarios/elements.txt): it is cut.
    const std::string thirty_three = longest.substr(0, head.size() + 2 * 33);
    EXPECT_EQ(ok.out, play(thirty_three + "\n").out);
    // Two silent runs would compare equal above, so the output must hold something.
    EXPECT_NE(ok.out, "");
    EXPECT_EQ(ok.status, 0);

    // One atom more on the same line, the 32768th.
    const Played over = play(longest + " 7\n");
    EXPECT_EQ(over.err, "zygomix-run: line 2: more than 32767 atoms\n");
    EXPECT_EQ(over.status, script::BAD_SCRIPT);
}

TEST(Runner, AnyBytesEndInARunOrAnError)
{
    // 131 is odd, so k * 131 + 7 passes through all 256 byte values before it repeats: 7, 138, 13
    // and so on, 16 rounds in 4096 bytes, with NUL and line ends among them.
    std::string junk;
    for (int k = 0; k < 4096; ++k)
        junk.push_back(static_cast<char>((k * 131 + 7) % 256));
    const Played p = play("new z 0\n" + junk);
    // Which way the run ends is left open; it has to come back with one of these two.
    EXPECT_TRUE(p.status == 0 || p.status == script::BAD_SCRIPT);
    // The length is given because a string built from the bare literal would end at the NUL: 6
    // bytes for the first line, then 10, the NUL and 3 more make 20.
    const Played nul = play(std::string("new z\nz 0 list 1\0 2\n", 20));
    EXPECT_EQ(nul.err, "zygomix-run: line 2: a NUL byte in the line\n");
}

TEST(Runner, OutputThatCannotBeWrittenStopsTheRun)
{
    // Buffered output may fail only when the buffer is flushed, so the script prints about 22000
    // bytes, 2000 lines of 11, to meet the failure before its last statement.
    std::string script = "new z\n";
    for (int k = 0; k < 2000; ++k)
        script += "z 0 list 1\n";
    std::FILE* in = std::tmpfile();
    // On Linux, opening this device succeeds and writes to it fail with ENOSPC, whose text the
    // expected message ends in.
    std::FILE* full = std::fopen("/dev/full", "w");
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(full);
    std::fputs((script + "bogus\n").c_str(), in);
    std::rewind(in);
    // Run directly, as play() always writes to a temporary file. The local string does not hide
    // the namespace: a name before :: is looked up among namespaces and types only.
    EXPECT_EQ(script::run(zygomix_main, in, full, err), script::WRITE_FAILED);
    std::fclose(in);
    std::fclose(full);
    EXPECT_EQ(slurp(err), "zygomix-run: standard output: No space left on device\n")
        << "the run stops before the bad statement";
}

TEST(Runner, WindowsDeviceNames)
{
    // Case, extensions, spaces before the dot and a leading folder or drive make no difference.
    // The bytes b9 and c2 b3 are superscript digits, in Latin-1 and in UTF-8, which Windows takes
    // as port digits too.
    for (const char* device :
         {"nul", "NUL", "nul.txt", "aux.txt", "Com1.txt", "con", "prn", "lpt1", "LPT9.tar.gz",
          "com0", "dir/nul.txt", "a\\b\\aux.script", "C:nul", "nul .txt", "nul  .txt", "nul:", "con:x",
          "conin$", "CONOUT$.txt", "com\xb9", "lpt\xc2\xb3.txt"})
        EXPECT_TRUE(command::windows_device(device)) << device;
    // Near misses: the device name must be the whole stem of the last path component, with exactly
    // one digit after com or lpt. So com10, .nul and nul/demo.txt are ordinary names, and c2 alone
    // is no digit.
    for (const char* file :
         {"", "demo.txt", "null.txt", "nul_.txt", "anul", "com", "com10", "comx.txt", "lpt",
          "console.txt", "nul/demo.txt", "aux\\demo", ".nul", "a.nul", "com\xc2", "x:"})
        EXPECT_FALSE(command::windows_device(file)) << file;
}

}  // namespace

// The script reader: good statements play, malformed ones stop the run.
#include <gtest/gtest.h>

#include "play.h"

namespace {

struct Case {
    const char* script;
    const char* out;
    const char* err;  // empty: the run succeeds
};

// The statements that play are in tests/scenarios/runner-statements.txt;
// each error here stops its own run.
const Case CASES[] = {
    {"# comment\n\n   \nnew z 2 50\r\nz 0\tlist 1 2\n", "z out 0: 1 2\n", ""},

    {"new z\nbogus 1 2\nnew y\n", "", "zygomix-run: line 2: unknown statement \"bogus\"\n"},
    {"new z\n\nnew z\n", "", "zygomix-run: line 3: \"z\" already exists\n"},
    {"new\n", "", "zygomix-run: line 1: new takes NAME [ARG ...]\n"},
    {"new free\n", "", "zygomix-run: line 1: \"free\" is reserved\n"},
    {"new z 1\nz 2 list 1\n", "", "zygomix-run: line 2: \"z\" has no inlet 2\n"},
    {"new z 1\nz -1 bang\n", "", "zygomix-run: line 2: \"z\" has no inlet -1\n"},
    {"new z 1\nz x bang\n", "", "zygomix-run: line 2: bad number \"x\"\n"},
    {"new z\nz 0\n", "", "zygomix-run: line 2: a message needs a selector\n"},
    {"new z\nz\n", "", "zygomix-run: line 2: a message needs an inlet\n"},
    {"new z\nz 0 list 1 2147483648\n", "", "zygomix-run: line 2: bad number \"2147483648\"\n"},
    {"new z\nz 0 list -2147483649\n", "", "zygomix-run: line 2: bad number \"-2147483649\"\n"},
    {"new z\nz 0 list 1e39\n", "", "zygomix-run: line 2: bad number \"1e39\"\n"},
    {"new z\nz 0 list 1.2.3\n", "", "zygomix-run: line 2: bad number \"1.2.3\"\n"},
    {"new z\nz 0 list 1e+-\n", "", "zygomix-run: line 2: bad number \"1e+-\"\n"},
    {"new z 0\nz 2 int\n", "", "zygomix-run: line 2: int takes one integer\n"},
    {"new z 0\nz 2 int 1.5\n", "", "zygomix-run: line 2: int takes one integer\n"},
    {"new z 0\nz 2 int 1 2\n", "", "zygomix-run: line 2: int takes one integer\n"},
    {"new z\nz 0 bang 1\n", "", "zygomix-run: line 2: bang takes no arguments\n"},
    {"new z\nz 0 list 1\nconnect z 2 z 0\n", "z out 0: 1\n",
     "zygomix-run: line 3: \"z\" has no outlet 2\n"},
    {"new z\nconnect z 0 z 2\n", "", "zygomix-run: line 2: \"z\" has no inlet 2\n"},
    {"new z\nconnect z 0 y 0\n", "", "zygomix-run: line 2: no object \"y\"\n"},
    {"new z\nconnect z 0\n", "", "zygomix-run: line 2: connect takes NAME OUTLET NAME2 INLET\n"},
    {"new z\nassist z side 0\n", "", "zygomix-run: line 2: bad number \"side\"\n"},
    {"new z\nassist z inlet\n", "", "zygomix-run: line 2: assist takes NAME inlet|outlet INDEX\n"},
    {"free y\n", "", "zygomix-run: line 1: no object \"y\"\n"},
    {"new z\nfree z\nz 0 bang\n", "", "zygomix-run: line 3: unknown statement \"z\"\n"},
};

TEST(Runner, StatementsAndTheirErrors)
{
    for (const Case& c : CASES) {
        const Played p = play(c.script);
        EXPECT_EQ(p.out, c.out) << c.script;
        EXPECT_EQ(p.err, c.err) << c.script;
        EXPECT_EQ(p.status, c.err[0] ? script::BAD_SCRIPT : 0) << c.script;
    }
}

TEST(Runner, ListsUpToTheHostsCount)
{
    std::string longest = "new z\nz 1 list";
    for (int k = 0; k < 32767; ++k)
        longest += " 7";
    const Played ok = play(longest + "\n");
    // What a list of 33 says (tests/scenarios/elements.txt): it is cut.
    const std::string thirty_three = longest.substr(0, longest.find(" list") + 5 + 2 * 33);
    EXPECT_EQ(ok.out, play(thirty_three + "\n").out);
    EXPECT_NE(ok.out, "");
    EXPECT_EQ(ok.status, 0);

    const Played over = play(longest + " 7\n");
    EXPECT_EQ(over.err, "zygomix-run: line 2: more than 32767 atoms\n");
    EXPECT_EQ(over.status, script::BAD_SCRIPT);
}

TEST(Runner, AnyBytesEndInARunOrAnError)
{
    std::string junk;
    for (int k = 0; k < 4096; ++k)
        junk.push_back(static_cast<char>((k * 131 + 7) % 256));
    const Played p = play("new z 0\n" + junk);
    EXPECT_TRUE(p.status == 0 || p.status == script::BAD_SCRIPT);
    const Played nul = play(std::string("new z\nz 0 list 1\0 2\n", 20));
    EXPECT_EQ(nul.err, "zygomix-run: line 2: a NUL byte in the line\n");
}

}  // namespace

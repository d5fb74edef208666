// The object through its handlers, in the emulated host.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "play.h"

namespace {

// Stream 0's state after n draws from load.
constexpr uint32_t STATE_AFTER[] = {0u,          12345u,      3554416254u, 2802067423u,
                                    3596950572u, 229283573u,  3256818826u, 1051550459u,
                                    3441282840u, 2941955441u};

struct Scenario {
    const char* what;
    const char* script;
    const char* output;
    int draws;
};

// Parents A = 1..7 and B = 10..50 unless said otherwise. From load, stream 0
// gives 0.0000057, 0.655, 0.305, 0.675, 0.107, 0.517, 0.490, 0.602, 0.370:
// below 0.5 exchanges, above keeps.
#define PARENTS "z 1 list 10 20 30 40 50\nz 0 list 1 2 3 4 5 6 7\n"

const Scenario SCENARIOS[] = {
    {"length 2: exchange, keep, exchange; the next recombination gets the fourth draw",
     "new z 2 50\n" PARENTS "z 0 bang\n",
     "z out 1: 1 2 30 40 5\nz out 0: 10 20 3 4 50 6 7\n"
     "z out 1: 10 20 3 4 50\nz out 0: 1 2 30 40 5 6 7\n",
     6},
    {"length 3", "new z 3 50\n" PARENTS,
     "z out 1: 1 2 3 40 50\nz out 0: 10 20 30 4 5 6 7\n", 2},
    {"length 16 is bounded to the shorter parent", "new z 16 50\n" PARENTS,
     "z out 1: 1 2 3 4 5\nz out 0: 10 20 30 40 50 6 7\n", 1},
    {"probability 100 exchanges every segment, still drawing", "new z 2 100\n" PARENTS,
     "z out 1: 1 2 3 4 5\nz out 0: 10 20 30 40 50 6 7\n", 3},
    {"probability 0 exchanges none, still drawing", "new z 2 0\n" PARENTS,
     "z out 1: 10 20 30 40 50\nz out 0: 1 2 3 4 5 6 7\n", 3},
    {"parent B longer keeps its surplus",
     "new z 1 100\nz 1 list 10 20 30 40\nz 0 list 1 2\n",
     "z out 1: 1 2 30 40\nz out 0: 10 20\n", 2},
    {"empty parents draw nothing and still send both lists",
     "new z 3 50\nz 1 list 10 20 30\nz 0 list\nz 1 list\nz 0 list 1 2 3\nz 0 list\n",
     "z out 1: 10 20 30\nz out 0:\nz out 1:\nz out 0: 1 2 3\nz out 1:\nz out 0:\n", 0},
    {"one element each: one segment, one draw", "new z 1 50\nz 1 list 9\nz 0 list 1\n",
     "z out 1: 1\nz out 0: 9\n", 1},
    {"values are never narrowed",
     "new z 1 100\nz 1 list -2147483648 65536\nz 0 list 2147483647 -1\n",
     "z out 1: 2147483647 -1\nz out 0: -2147483648 65536\n", 2},

    {"mode 0 with no length copies the parents", "new z 0 50\n" PARENTS "z 0 bang\n",
     "z out 1: 10 20 30 40 50\nz out 0: 1 2 3 4 5 6 7\n"
     "z out 1: 10 20 30 40 50\nz out 0: 1 2 3 4 5 6 7\n",
     0},
    {"mode 0, int 4", "new z 0 50\nz 2 int 4\n" PARENTS,
     "z out 1: 1 2 3 4 50\nz out 0: 10 20 30 40 5 6 7\n", 2},
    {"mode 0, int 9 is bounded to 5", "new z 0 50\nz 2 int 9\n" PARENTS,
     "z out 1: 1 2 3 4 5\nz out 0: 10 20 30 40 50 6 7\n", 1},
    {"mode 0, int -3 is raised to 1", "new z 0 50\nz 2 int -3\n" PARENTS,
     "z out 1: 1 20 3 40 5\nz out 0: 10 2 30 4 50 6 7\n", 5},
    {"mode 0, int 65539 reads as 3", "new z 0 50\nz 2 int 65539\n" PARENTS,
     "z out 1: 1 2 3 40 50\nz out 0: 10 20 30 4 5 6 7\n", 2},
    {"mode 0, int 40000 reads as -25536, raised to 1", "new z 0 50\nz 2 int 40000\n" PARENTS,
     "z out 1: 1 20 3 40 5\nz out 0: 10 2 30 4 50 6 7\n", 5},
    {"mode 0, candidates 3 1: pick then segments, a new pick at every bang",
     "new z 0 50\nz 2 list 3 1\n" PARENTS "z 0 bang\n",
     "z out 1: 10 20 30 4 5\nz out 0: 1 2 3 40 50 6 7\n"
     "z out 1: 1 20 3 40 5\nz out 0: 10 2 30 4 50 6 7\n",
     9},
    {"mode 0, the pick draws even when a parent is empty",
     "new z 0 50\nz 2 list 2 5\nz 1 list 10 20\nz 0 list\n", "z out 1: 10 20\nz out 0:\n", 1},
    {"mode 0, a list after an int is in force, and an int after that",
     "new z 0 50\nz 2 int 2\nz 2 list 3\n" PARENTS "z 2 int 2\nz 0 bang\n",
     "z out 1: 10 20 30 4 5\nz out 0: 1 2 3 40 50 6 7\n"
     "z out 1: 10 20 3 4 50\nz out 0: 1 2 30 40 5 6 7\n",
     6},
    {"mode 0, an int after a list is in force", "new z 0 50\nz 2 list 3\nz 2 int 2\n" PARENTS,
     "z out 1: 1 2 30 40 5\nz out 0: 10 20 3 4 50 6 7\n", 3},
    {"mode 0, an empty list picks what index 0 held",
     "new z 0 50\nz 2 list 4 2\nz 2 list\n" PARENTS,
     "z out 1: 10 20 30 40 5\nz out 0: 1 2 3 4 50 6 7\n", 3},
    {"mode 0, an empty first list picks a cleared 0, raised to 1",
     "new z 0 100\nz 2 list\nz 1 list 10 20\nz 0 list 1 2\n", "z out 1: 1 2\nz out 0: 10 20\n",
     3},

    {"parent A passes through until parent B arrives; bang waits for parent A",
     "new z 2 50\nz 0 bang\nz 0 list 1 2 3\nz 1 bang\nz 1 list 10 20 30 40 50\nz 0 bang\n",
     "z out 0: 1 2 3\nz out 0: 1 2 3\nz out 1: 1 2 30 40 50\nz out 0: 10 20 3\n", 2},
    {"bang before any parent A does nothing, even with parent B held",
     "new z 0 50\nz 1 list 1 2\nz 0 bang\nz 1 bang\nz 2 bang\n", "", 0},
    {"a bang at any inlet recombines", "new z 0 50\nz 2 int 5\n" PARENTS "z 2 bang\nz 1 bang\n",
     "z out 1: 1 2 3 4 5\nz out 0: 10 20 30 40 50 6 7\n"
     "z out 1: 10 20 30 40 50\nz out 0: 1 2 3 4 5 6 7\n"
     "z out 1: 1 2 3 4 5\nz out 0: 10 20 30 40 50 6 7\n",
     3},
    {"ints outside inlet 2 are ignored",
     "new z 3 50\nz 0 int 4\nz 1 int 4\nnew y 0 50\ny 0 int 2\ny 1 int 2\n"
     "y 1 list 10 20\ny 0 list 1 2\n",
     "y out 1: 10 20\ny out 0: 1 2\n", 0},
    {"a bad third element is reported, its count kept, nothing sent",
     "new z 1 100\nz 0 list 1 2 foo 4\nz 0 bang\nz 1 list 10 20 2.5\nz 0 list 7 8 9\n",
     "console: element 3 of List not an integer\nconsole: element 3 of List not an integer\n"
     "z out 1: 7 8 9\nz out 0: 10 20 0\n",
     3},
    {"a bad element keeps the older values from its index on",
     "new z\nz 0 list 1 2 3 4 5 6\nz 0 list 7 8 9 x 10\nz 0 bang\n",
     "z out 0: 1 2 3 4 5 6\nconsole: element 4 of List not an integer\nz out 0: 7 8 9 4 5\n",
     0},
    {"a bad first element at inlet 1 still holds parent B",
     "new z 1 100\nz 1 list foo 1 2\nz 0 list 5 6 7\n",
     "console: element 1 of List not an integer\nz out 1: 5 6 7\nz out 0: 0 0 0\n", 3},
    {"a list longer than 32 elements is cut, before any element is looked at",
     "new z 16 100\nz 1 list 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 "
     "25 26 27 28 29 30 31 32 x\n"
     "z 0 list 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 "
     "30 31 32 33 34\n",
     "console: Zygomix: list truncated to 32 elements\n"
     "console: Zygomix: list truncated to 32 elements\n"
     "z out 1: 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 "
     "30 31 32\n"
     "z out 0: 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 "
     "30 31 32\n",
     2},
    {"two objects share one stream",
     "new a 5 50\nnew b 5 50\n"
     "a 1 list 10 20 30 40 50\na 0 list 1 2 3 4 5\nb 1 list 10 20 30 40 50\nb 0 list 1 2 3 4 5\n"
     "a 0 bang\n",
     "a out 1: 1 2 3 4 5\na out 0: 10 20 30 40 50\n"
     "b out 1: 10 20 30 40 50\nb out 0: 1 2 3 4 5\n"
     "a out 1: 1 2 3 4 5\na out 0: 10 20 30 40 50\n",
     3},
    {"unknown selectors are the host's to answer",
     "new z\nz 0 float 1.5\nz 1 set 1 2\nz 0 assist\n",
     "console: zygomix: doesn't understand \"float\"\n"
     "console: zygomix: doesn't understand \"set\"\n"
     "console: zygomix: doesn't understand \"assist\"\n",
     0},
};

TEST(Object, PlaysEveryScenarioExactly)
{
    for (const Scenario& s : SCENARIOS) {
        const Played p = play(s.script);
        EXPECT_EQ(p.out, s.output) << s.what;
        EXPECT_EQ(p.err, "") << s.what;
        EXPECT_EQ(seed[0], STATE_AFTER[s.draws]) << s.what;
    }
}

TEST(Object, ChildBLeavesFirstAndCanReenterTheSameObject)
{
    // Child B goes back into inlet 1 before child A leaves: child A must be
    // the one built before the send, and the next list recombines with the new B.
    const Played p = play("new z 1 100\nconnect z 1 z 1\nz 1 list 10 20\nz 0 list 1 2\n"
                          "z 0 list 3 4\n");
    EXPECT_EQ(p.out,
              "z out 1: 1 2\nz out 0: 10 20\n"
              "z out 1: 3 4\nz out 0: 1 2\n");
}

TEST(Object, FeedbackStopsAtTheHostsDepth)
{
    const Played p = play("new z\nconnect z 0 z 0\nz 0 list 5\nz 0 list 6\n");
    std::string want;
    for (int i = 0; i <= emu::MAX_DEPTH; ++i)
        want += "z out 0: 5\n";
    want += "console: stack overflow\n";
    for (int i = 0; i <= emu::MAX_DEPTH; ++i)
        want += "z out 0: 6\n";
    want += "console: stack overflow\n";
    EXPECT_EQ(p.out, want);
}

// The object seen from the host: records, calls and texts.
struct Host : ::testing::Test {
    void SetUp() override
    {
        std::fill(std::begin(seed), std::end(seed), 0u);
        emu::reset();
        emu::set_listener({nullptr, on_console, this});
        ASSERT_TRUE(emu::load("zygomix", zygomix_main));
    }
    void TearDown() override
    {
        emu::set_listener({});
        emu::reset();
        emu::fail_newobject(false);
    }

    static void on_console(void* self, const char* line)
    {
        static_cast<Host*>(self)->console.push_back(line);
    }

    zygomix_object* make(std::vector<atom> args)
    {
        console.clear();
        return static_cast<zygomix_object*>(
            emu::create("zygomix", static_cast<int16_t>(args.size()), args.data()));
    }

    std::vector<std::string> calls_since(size_t from) const
    {
        return {emu::calls().begin() + static_cast<long>(from), emu::calls().end()};
    }

    std::vector<std::string> console;
};

atom i(int32_t v)
{
    return atom_int(v);
}
atom f(float v)
{
    atom a;
    a.type = ATOM_FLOAT;
    a.w.f = v;
    return a;
}
atom s(const char* name)
{
    atom a;
    a.type = ATOM_SYMBOL;
    a.w.sym = emu::symbol(name);
    return a;
}

uint32_t bits(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST_F(Host, MainRegistersTheClassInOrder)
{
    const std::vector<std::string> want = {
        "setup size=" + std::to_string(sizeof(zygomix_object)) + " types=8 free",
        "addbang",
        "addint",
        "addmess list 8",
        "addmess assist 9",
        "finder_addclass Lists Zygomix",
    };
    EXPECT_EQ(emu::calls(), want);
}

TEST_F(Host, CreationArguments)
{
    const char* MODE = "Zygomix: mode argument must be 0 to 16";
    const char* INT = "Zygomix: argument must be int";
    const char* LOW = "Zygomix: probability argument < 0";
    const char* HIGH = "Zygomix: probability argument > 100";
    const uint32_t DEFAULT = 0x3D4CCCCDu;
    struct Case {
        std::vector<atom> args;
        std::vector<std::string> console;
        int16_t mode;
        uint32_t probability;
    };
    const Case cases[] = {
        {{}, {}, 1, DEFAULT},
        {{i(0)}, {}, 0, DEFAULT},
        {{i(16)}, {}, 16, DEFAULT},
        {{i(17)}, {MODE}, 16, DEFAULT},
        {{i(-1)}, {MODE}, 0, DEFAULT},
        {{i(65537)}, {MODE}, 16, DEFAULT},
        {{i(32768)}, {MODE}, 16, DEFAULT},
        {{i(-65535)}, {MODE}, 0, DEFAULT},
        {{i(2), i(5)}, {}, 2, DEFAULT},
        {{i(2), i(0)}, {}, 2, bits(0.0f)},
        {{i(2), i(50)}, {}, 2, bits(0.5f)},
        {{i(2), i(100)}, {}, 2, bits(1.0f)},
        {{i(2), i(101)}, {HIGH}, 2, bits(1.0f)},
        {{i(2), i(-1)}, {LOW}, 2, bits(0.0f)},
        {{i(-3), i(250)}, {MODE, HIGH}, 0, bits(1.0f)},
        {{i(99), i(-2147483647 - 1)}, {MODE, LOW}, 16, bits(0.0f)},
        {{s("foo"), i(50)}, {INT}, 1, DEFAULT},
        {{f(3.0f), s("bar")}, {INT}, 1, DEFAULT},
        {{i(3), s("foo")}, {INT}, 3, DEFAULT},
        {{i(3), f(50.0f)}, {INT}, 3, DEFAULT},
        {{i(4), i(50), s("x"), i(-9)}, {}, 4, bits(0.5f)},
    };
    for (const Case& c : cases) {
        zygomix_object* x = make(c.args);
        ASSERT_NE(x, nullptr);
        const std::string what = "case with mode " + std::to_string(c.mode);
        EXPECT_EQ(console, c.console) << what;
        EXPECT_EQ(x->mode, c.mode) << what;
        EXPECT_EQ(bits(x->probability), c.probability) << what;
        EXPECT_EQ(emu::inlet_count(x), c.mode == 0 ? 3 : 2) << what;
        EXPECT_EQ(emu::outlet_count(x), 2) << what;
    }
    // Every percentage is the nearest float to v / 100.
    for (int v = 0; v <= 100; ++v) {
        zygomix_object* x = make({i(1), i(v)});
        const double exact = v / 100.0;
        const float got = x->probability;
        EXPECT_LE(std::abs(got - exact), std::abs(std::nextafter(got, 2.0f) - exact)) << v;
        EXPECT_LE(std::abs(got - exact), std::abs(std::nextafter(got, -1.0f) - exact)) << v;
    }
}

TEST_F(Host, NewRecordIsClearedBesideTheHeaderAndFlagsAreZero)
{
    zygomix_object* x = make({i(0)});
    // newobject wrote the header: the class, a marker and the host's own
    // bookkeeping. Its pointers may hold any byte, the fill byte included.
    EXPECT_EQ(x->header.messages, zygomix_class) << "the host's header is left alone";
    EXPECT_NE(x->header.magic, nullptr);
    EXPECT_NE(x->header.inlets, nullptr);
    EXPECT_EQ(x->have_a | x->have_b | x->seg_value_set | x->seg_list_set, 0);
    for (int k = 0; k < ZYGOMIX_CAPACITY; ++k)
        EXPECT_EQ(x->parent_a[k] | x->parent_b[k] | x->child_a[k] | x->child_b[k] |
                      x->seg_list[k],
                  0);
    EXPECT_EQ(x->len_a | x->len_b | x->seg_list_len | x->seg_value, 0);
}

TEST_F(Host, InletsAndOutletsAreMadeRightToLeftAndFreedProxyBFirst)
{
    struct Case {
        int32_t mode;
        std::vector<std::string> made, freed;
    };
    const Case cases[] = {
        {0, {"newobject", "proxy_new 2", "proxy_new 1", "listout", "listout"},
         {"freeobject 1", "freeobject 2"}},
        {7, {"newobject", "proxy_new 1", "listout", "listout"}, {"freeobject 1"}},
    };
    for (const Case& c : cases) {
        size_t start = emu::calls().size();
        zygomix_object* x = make({i(c.mode)});
        EXPECT_EQ(calls_since(start), c.made);
        EXPECT_EQ(x->proxy_seg == nullptr, c.mode != 0);
        start = emu::calls().size();
        emu::destroy(x);
        EXPECT_EQ(calls_since(start), c.freed);
        EXPECT_EQ(emu::live_proxies(), 0);
    }
}

TEST_F(Host, NoRecordFromTheHostMeansNoObjectAndNoFurtherCall)
{
    emu::fail_newobject(true);
    const size_t start = emu::calls().size();
    EXPECT_EQ(make({i(0), i(500)}), nullptr);
    EXPECT_EQ(calls_since(start), std::vector<std::string>{"newobject"});
    EXPECT_TRUE(console.empty());
}

TEST_F(Host, ProxiesStampTheirInletNumber)
{
    zygomix_object* x = make({i(0)});
    atom one = i(1);
    for (int inlet : {2, 0, 1}) {
        emu::send_list(x, inlet, 1, &one);
        EXPECT_EQ(x->inlet_num, inlet);
    }
    EXPECT_EQ(x->have_a, 1);
    EXPECT_EQ(x->have_b, 1);
    EXPECT_EQ(x->seg_list_set, 1);
    emu::send_list(x, 3, 1, &one);  // no such inlet: nothing happens
    emu::send_list(x, -1, 1, &one);
    EXPECT_EQ(x->inlet_num, 1);
}

TEST_F(Host, FlagsFollowTheMessages)
{
    zygomix_object* x = make({i(0)});
    atom bad[] = {i(1), s("x")};
    emu::send_list(x, 0, 2, bad);
    EXPECT_EQ(console, std::vector<std::string>{"element 2 of List not an integer"});
    console.clear();
    EXPECT_EQ(x->have_a, 0) << "a list that was not sent on";
    EXPECT_EQ(x->len_a, 2);
    emu::send_int(x, 2, 65537);
    EXPECT_EQ(x->seg_value, 65537) << "stored whole";
    EXPECT_EQ(x->seg_value_set, 1);
    emu::send_list(x, 2, 0, nullptr);
    EXPECT_EQ(x->seg_list_set, 1);
    EXPECT_EQ(x->seg_value_set, 1) << "a list leaves the int's flag until it is used";
    EXPECT_EQ(x->seg_list_len, 0);
    EXPECT_TRUE(console.empty());
    atom many[40];
    for (atom& a : many)
        a = i(3);
    emu::send_list(x, 2, 40, many);
    EXPECT_EQ(x->seg_list_len, ZYGOMIX_CAPACITY);
    atom none = i(1);
    emu::send_list(x, 0, -5, &none);
    EXPECT_EQ(x->len_a, 0) << "a negative count is none";
}

TEST_F(Host, AssistanceTexts)
{
    struct Case {
        int32_t kind, index;
        const char* text;  // null: nothing written
    };
    const Case cases[] = {
        {1, 0, "List of int or bang - parent A, trig zygomix"},
        {1, 1, "List of int - parent B"},
        {1, 2, "List of int or Int - segment length"},
        {2, 0, "List of int - child A"},
        {2, 1, "List of int - child B"},
        {1, 3, nullptr},
        {2, 2, nullptr},
        {1, -1, nullptr},
        {2, -1, nullptr},
        {0, 0, nullptr},
        {3, 1, nullptr},
        {1 + (1 << 16), 0, nullptr},
        {1, 1 << 16, nullptr},
    };
    zygomix_object* x = make({i(4)});  // two inlets, still answers for inlet 2
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            char buffer[emu::ASSIST_BUFFER];
            const bool written = emu::assist(x, c.kind, c.index, buffer);
            EXPECT_EQ(written, c.text != nullptr) << c.kind << " " << c.index;
            if (!c.text)
                continue;
            const size_t n = std::strlen(c.text);
            EXPECT_EQ(std::string(buffer, n + 1), std::string(c.text, n + 1));
            for (size_t k = n + 1; k < sizeof buffer; ++k)
                ASSERT_EQ(buffer[k], emu::ASSIST_FILL) << "byte " << k << " of " << c.text;
        }
        atom a[] = {i(1), i(2)};
        emu::send_list(x, 1, 2, a);
        emu::send_list(x, 0, 2, a);
    }
}

}  // namespace

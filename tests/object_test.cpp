// The object through its handlers, in the emulated host.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "play.h"

namespace {

// The loops count from 0 through MAX_DEPTH, so each list is put out MAX_DEPTH + 1 times before the
// host reports the overflow. The second list must give the whole run again: the first overflow may
// leave no depth counted.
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
        // The seed outlives a test, so it is zeroed here; otherwise a result would depend on the
        // tests run before.
        std::fill(std::begin(seed), std::end(seed), 0u);
        emu::reset();
        // The listener comes before the load, so that console lines are caught from the start. It
        // keeps a pointer to this fixture, which is why TearDown has to clear it.
        emu::set_listener({nullptr, on_console, this});
        ASSERT_TRUE(emu::load("zygomix", zygomix_main));
    }
    void TearDown() override
    {
        emu::set_method_hook(nullptr, nullptr);
        emu::set_listener({});
        emu::reset();
        // The switch outlives the test that turns it on, and with it left on the next test's
        // creations would fail.
        emu::fail_newobject(false);
    }

    static void on_console(void* self, const char* line)
    {
        static_cast<Host*>(self)->console.push_back(line);
    }

    // Clears the console first, so that afterwards it holds only what this creation reported. The
    // result is null when the host gives no record.
    zygomix_object* make(std::vector<atom> args)
    {
        console.clear();
        return static_cast<zygomix_object*>(
            emu::create("zygomix", static_cast<int16_t>(args.size()), args.data()));
    }

    // Copies the tail of the host's call log. The caller takes the log's size before the step it
    // wants to see and passes it as from.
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

// Floats are compared by their bits, so that a neighbouring value or a negative zero does not pass
// as equal.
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
    // The whole log is compared, so an extra call fails as a missing one does. No object exists
    // yet: these are the calls of the load in SetUp.
    EXPECT_EQ(emu::calls(), want);
}

TEST_F(Host, CreationArguments)
{
    // The record each set of arguments leaves; tests/scenarios/arguments.txt
    // shows what the console says for each.
    const uint32_t DEFAULT = 0x3D4CCCCDu;
    struct Case {
        std::vector<atom> args;
        size_t reports;  // lines on the console
        int16_t mode;
        uint32_t probability;
    };
    // The large integers catch a narrowing to 16 bits before the range check: 65537 would become 1
    // and 32768 would become -32768, yet both must end at 16; -65535 would become 1 and must end
    // at 0. A wrong first argument gives one report and leaves the second unread, so foo with 50
    // keeps the default probability. Arguments after the second are ignored without a report.
    const Case cases[] = {
        {{}, 0, 1, DEFAULT},
        {{i(0)}, 0, 0, DEFAULT},
        {{i(16)}, 0, 16, DEFAULT},
        {{i(17)}, 1, 16, DEFAULT},
        {{i(-1)}, 1, 0, DEFAULT},
        {{i(65537)}, 1, 16, DEFAULT},
        {{i(32768)}, 1, 16, DEFAULT},
        {{i(-65535)}, 1, 0, DEFAULT},
        {{i(2), i(5)}, 0, 2, DEFAULT},
        {{i(2), i(0)}, 0, 2, bits(0.0f)},
        {{i(2), i(50)}, 0, 2, bits(0.5f)},
        {{i(2), i(100)}, 0, 2, bits(1.0f)},
        {{i(2), i(101)}, 1, 2, bits(1.0f)},
        {{i(2), i(-1)}, 1, 2, bits(0.0f)},
        {{i(-3), i(250)}, 2, 0, bits(1.0f)},
        {{i(99), i(-2147483647 - 1)}, 2, 16, bits(0.0f)},
        {{s("foo"), i(50)}, 1, 1, DEFAULT},
        {{f(3.0f), s("bar")}, 1, 1, DEFAULT},
        {{i(3), s("foo")}, 1, 3, DEFAULT},
        {{i(3), f(50.0f)}, 1, 3, DEFAULT},
        {{i(4), i(50), s("x"), i(-9)}, 0, 4, bits(0.5f)},
    };
    for (const Case& c : cases) {
        zygomix_object* x = make(c.args);
        ASSERT_NE(x, nullptr);
        const std::string what = "case with mode " + std::to_string(c.mode);
        EXPECT_EQ(console.size(), c.reports) << what;
        EXPECT_EQ(x->mode, c.mode) << what;
        EXPECT_EQ(bits(x->probability), c.probability) << what;
        // Mode 0 alone has the third inlet.
        EXPECT_EQ(emu::inlet_count(x), c.mode == 0 ? 3 : 2) << what;
        EXPECT_EQ(emu::outlet_count(x), 2) << what;
    }
    // Every percentage is the nearest float to v / 100.
    for (int v = 0; v <= 100; ++v) {
        zygomix_object* x = make({i(1), i(v)});
        const double exact = v / 100.0;
        const float got = x->probability;
        // Nearest means no worse than either neighbouring float, so the error is compared with
        // theirs on both sides. The reference is a double, fine enough to tell them apart; at 50
        // the value 0.5 is exact and the error 0.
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
    // Joined with a bitwise or, the fields give 0 only if each of them is 0.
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
        // The record's proxy_seg is null in every mode but 0, matching the single proxy_new wanted
        // for mode 7.
        EXPECT_EQ(x->proxy_seg == nullptr, c.mode != 0);
        start = emu::calls().size();
        emu::destroy(x);
        EXPECT_EQ(calls_since(start), c.freed);
        EXPECT_EQ(emu::live_proxies(), 0);
    }
}

// The class with no destructor: its records keep their proxies, which the
// host frees with the record.
void keeping_main()
{
    setup(&zygomix_class, as_method(zygomix_new), nullptr,
          static_cast<host_size>(sizeof(zygomix_object)), nullptr, ARGS_UNPARSED, ARGS_END);
}

TEST_F(Host, FreeingARecordFreesTheProxiesItKept)
{
    // SetUp has already loaded zygomix with its own main; reset clears that before the same name
    // is loaded with keeping_main.
    emu::reset();
    ASSERT_TRUE(emu::load("zygomix", keeping_main));
    zygomix_object* kept = make({i(0)});
    zygomix_object* other = make({i(1)});
    // Two proxies belong to the mode 0 record and one to the mode 1 record, so destroying the
    // first must leave exactly one.
    ASSERT_EQ(emu::live_proxies(), 3);
    const size_t start = emu::calls().size();
    emu::destroy(kept);
    EXPECT_EQ(emu::live_proxies(), 1);
    EXPECT_TRUE(calls_since(start).empty()) << "the module freed none of them";
    emu::destroy(other);
    EXPECT_EQ(emu::live_proxies(), 0);
}

TEST_F(Host, NoRecordFromTheHostMeansNoObjectAndNoFurtherCall)
{
    emu::fail_newobject(true);
    const size_t start = emu::calls().size();
    // 500 is beyond the percentage range and would be reported if it were read. The empty console
    // below shows that creation gives up before it looks at its arguments.
    EXPECT_EQ(make({i(0), i(500)}), nullptr);
    EXPECT_EQ(calls_since(start), std::vector<std::string>{"newobject"});
    EXPECT_TRUE(console.empty());
}

// The field as each handler call finds it, and the call's inlet and
// selector: a proxy has written its number, the left inlet nothing. The module puts 0 back as a message arrives, so a
// child fed back into the left inlet during a bang at inlet 1 finds 0 there.
TEST_F(Host, EachMessageFindsItsInletInTheFieldAndLeavesZero)
{
    struct Entry {
        int inlet;
        host_long field;
        std::string selector;
    };
    // The hook is a plain function pointer, so its lambda can capture nothing and reaches the
    // entries through a static. A static survives a repeated run of the test, hence the clear.
    static std::vector<Entry> entries;
    entries.clear();
    emu::set_method_hook(
        [](void*, emu::MethodCall& c) {
            // Only message calls are recorded, so that entry 0 is the first list and not the
            // creation.
            if (c.kind != emu::MethodCall::CONSTRUCTOR)
                entries.push_back({c.inlet, static_cast<zygomix_object*>(c.object)->inlet_num,
                                   c.selector ? c.selector : "(null)"});
            // The hook stands in for the call: without this line the handler would not run.
            emu::call_method(c);
        },
        nullptr);
    zygomix_object* x = make({i(0)});
    atom one = i(1);
    for (int inlet : {2, 0, 1}) {
        emu::send_list(x, inlet, 1, &one);
        EXPECT_EQ(x->inlet_num, 0) << "after a list at inlet " << inlet;
    }
    emu::send_list(x, 3, 1, &one);  // no such inlet: nothing happens
    emu::send_list(x, -1, 1, &one);
    ASSERT_TRUE(emu::connect(x, 0, x, 0));
    emu::send_bang(x, 1);

    // Three lists, the bang, then MAX_DEPTH lists fed back into the left inlet, where the host
    // stops. The two sends to inlets 3 and -1 add nothing.
    ASSERT_EQ(entries.size(), 3u + 1u + emu::MAX_DEPTH);
    for (size_t k = 0; k < entries.size(); ++k) {
        // In the feedback this is the telling check: entry 3 finds 1, and entry 4, nested inside
        // it, must already find 0.
        EXPECT_EQ(entries[k].field, entries[k].inlet);
        EXPECT_EQ(entries[k].selector, k == 3 ? "bang" : "list") << "call " << k;
    }
    EXPECT_EQ(entries[3].inlet, 1);
    EXPECT_EQ(entries[4].inlet, 0);
    EXPECT_EQ(x->inlet_num, 0);
}

TEST_F(Host, FlagsFollowTheMessages)
{
    zygomix_object* x = make({i(0)});
    // A symbol among the integers gets one report. The list's length is still stored as 2, but
    // have_a stays 0.
    atom bad[] = {i(1), s("x")};
    emu::send_list(x, 0, 2, bad);
    EXPECT_EQ(console.size(), 1u);
    console.clear();
    EXPECT_EQ(x->have_a, 0) << "a list that was not sent on";
    EXPECT_EQ(x->len_a, 2);
    // Kept in 16 bits, 65537 would come back as 1.
    emu::send_int(x, 2, 65537);
    EXPECT_EQ(x->seg_value, 65537) << "stored whole";
    EXPECT_EQ(x->seg_value_set, 1);
    // An empty list still counts as a list received: the flag is set and the length is 0.
    emu::send_list(x, 2, 0, nullptr);
    EXPECT_EQ(x->seg_list_set, 1);
    EXPECT_EQ(x->seg_value_set, 1) << "a list leaves the int's flag until it is used";
    EXPECT_EQ(x->seg_list_len, 0);
    EXPECT_TRUE(console.empty());
    atom many[40];
    for (atom& a : many)
        a = i(3);
    // More atoms than the record holds are cut to ZYGOMIX_CAPACITY.
    emu::send_list(x, 2, 40, many);
    EXPECT_EQ(x->seg_list_len, ZYGOMIX_CAPACITY);
    atom none = i(1);
    emu::send_list(x, 0, -5, &none);
    EXPECT_EQ(x->len_a, 0) << "a negative count is none";
}

TEST_F(Host, AssistanceTexts)
{
    // Which texts are written; tests/scenarios/assistance.txt shows them.
    struct Case {
        int32_t kind, index;
        bool written;
    };
    // The last two rows are valid pairs in their low 16 bits: 65537 would read as kind 1 and 65536
    // as index 0. They must write nothing, so both numbers have to be compared whole.
    const Case cases[] = {
        {1, 0, true},   {1, 1, true},  {1, 2, true},   {2, 0, true},       {2, 1, true},
        {1, 3, false},  {2, 2, false}, {1, -1, false}, {2, -1, false},     {0, 0, false},
        {3, 1, false},  {1 + (1 << 16), 0, false},     {1, 1 << 16, false},
    };
    zygomix_object* x = make({i(4)});  // two inlets, still answers for inlet 2
    // The second round asks again after lists have come in at both inlets, so the texts may not
    // depend on what the object has received.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            char buffer[emu::ASSIST_BUFFER];
            const bool written = emu::assist(x, c.kind, c.index, buffer);
            EXPECT_EQ(written, c.written) << c.kind << " " << c.index;
            if (!c.written)
                continue;
            // The text and its NUL; the host's fill byte after them.
            const size_t n = strnlen(buffer, sizeof buffer);
            // Without this check a text that fills the buffer with no NUL would pass unnoticed,
            // since the loop below would have no bytes to look at.
            ASSERT_LT(n, sizeof buffer);
            EXPECT_GT(n, 0u);
            // Bytes after the NUL must still hold the fill value, which shows that the handler
            // wrote no further than its text.
            for (size_t k = n + 1; k < sizeof buffer; ++k)
                ASSERT_EQ(buffer[k], emu::ASSIST_FILL) << "byte " << k << " of " << buffer;
        }
        atom a[] = {i(1), i(2)};
        emu::send_list(x, 1, 2, a);
        emu::send_list(x, 0, 2, a);
    }
}

}  // namespace

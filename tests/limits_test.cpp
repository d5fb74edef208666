// Scripts built to exhaust the host: each ends in bounded time and memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "emulator/emulator.h"
#include "play.h"
#include "zygomix/zygomix.h"

namespace {

size_t count_of(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(Limits, FanOutStopsAfterTheHostsCountOfDeliveries)
{
    // Fifty connections from each outlet to the next object: every level
    // multiplies the deliveries by a hundred, without any loop.
    std::string script = "new a\nnew b\nnew c\nnew d\nb 1 list 1\nc 1 list 1\nd 1 list 1\n";
    for (const char* link : {"a 0 b", "b 0 c", "b 1 c", "c 0 d", "c 1 d"})
        for (int k = 0; k < 50; ++k)
            script += std::string("connect ") + link + " 0\n";
    script += "a 0 list 5\nnew q\nq 0 list 7\n";
    const Played p = play(script);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(count_of(p.out, "console: too many messages\n"), 1u);
    // Two lists at most from each delivery, beside a's own, the stop and q's.
    EXPECT_LE(count_of(p.out, "\n"), static_cast<size_t>(2 * emu::MAX_DELIVERIES + 3));
    const std::string tail = "console: too many messages\nq out 0: 7\n";
    EXPECT_EQ(p.out.substr(p.out.size() - tail.size()), tail) << "the next message plays anew";
}

TEST(Limits, ALineHoldsTheLongestListAndNoMore)
{
    std::string longest = "new z\nz 1 list";
    for (int k = 0; k < 32767; ++k)
        longest += " -2147483648";
    const Played ok = play(longest + "\n");
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.err, "");

    // Unbounded, a 40 MB line held 1.1 GB in tokens before it was refused.
    const Played over = play("new z\n" + std::string((1 << 20) + 1, ' ') + "\nnew y\n");
    EXPECT_EQ(over.err, "zygomix-run: line 2: a line longer than 1048576 bytes\n");
    EXPECT_EQ(over.status, script::BAD_SCRIPT);

    // The CR of a CR LF is not part of the line.
    const std::string full(1 << 20, ' ');
    for (const char* end : {"\n", "\r\n"}) {
        const Played crlf = play("new z\n" + full + end + "new y\n");
        EXPECT_EQ(crlf.err, "") << "a line of 1 MiB and " << (end[1] ? "CR LF" : "LF");
        const Played longer = play("new z\n" + full + " " + end + "new y\n");
        EXPECT_EQ(longer.err, "zygomix-run: line 2: a line longer than 1048576 bytes\n");
    }
}

TEST(Limits, AtMostTenThousandObjectsAndAHundredThousandConnections)
{
    std::string objects;
    for (int k = 0; k < 10000; ++k)
        objects += "new o" + std::to_string(k) + "\n";
    const Played p = play(objects + "free o0\nnew again\nnew over\n");
    EXPECT_EQ(p.err, "zygomix-run: line 10003: more than 10000 objects\n");

    // A freed object gives back its connections both ways, a connection to
    // itself once: line 100007 is the first over.
    std::string connections = "new a\nnew b\n";
    for (int k = 0; k < 99998; ++k)
        connections += "connect a 0 b 0\n";
    connections += "new c\nconnect a 0 c 0\nconnect c 0 a 1\nfree c\n"
                   "connect b 0 b 1\nconnect b 0 b 1\nconnect a 0 b 0\n";
    EXPECT_EQ(play(connections).err, "zygomix-run: line 100007: more than 100000 connections\n");
}

// The class as the module sets it up, with a constructor that notes how
// long the host's log of calls has grown.
size_t longest_log;

void* noting_new(void* unused, int16_t argc, atom* argv)
{
    longest_log = std::max(longest_log, emu::calls().size());
    return zygomix_new(unused, argc, argv);
}

void noting_main()
{
    setup(&zygomix_class, as_method(noting_new), as_method(zygomix_free),
          static_cast<int16_t>(sizeof(zygomix_object)), nullptr, ARGS_UNPARSED, ARGS_END);
}

TEST(Limits, ARunKeepsNoGrowingLog)
{
    // The log took 20 bytes of memory for every byte of "new z / free z".
    std::string cycles;
    for (int k = 0; k < 1000; ++k)
        cycles += "new z\nfree z\n";
    longest_log = 0;
    std::FILE* in = std::tmpfile();
    std::fputs(cycles.c_str(), in);
    std::rewind(in);
    EXPECT_EQ(script::run(noting_main, in, stdout, stderr), 0);
    std::fclose(in);
    EXPECT_LT(longest_log, 10u);
}

// Each script is one that once took minutes: the host's tables grew by a
// linear search or erase per statement. Linear, they play in well under a
// second, even under the sanitizers; under an emulator, where the slowest
// takes 5 s, the bound is ZYGOMIX_SLOWDOWN times as long.
#ifndef ZYGOMIX_SLOWDOWN
#define ZYGOMIX_SLOWDOWN 1
#endif

TEST(Limits, LargeScriptsPlayInLinearTime)
{
    struct Case {
        const char* what;
        std::string script;
    };
    std::string symbols = "new z\n";
    for (int k = 0; k < 100000; k += 4)
        symbols += "z 0 foo s" + std::to_string(k) + " s" + std::to_string(k + 1) + " s" +
                   std::to_string(k + 2) + " s" + std::to_string(k + 3) + "\n";
    std::string connections = "new a\nnew b\n";
    for (int k = 0; k < 100000; ++k)
        connections += "connect a 0 b 0\n";
    std::string objects;
    for (int k = 0; k < 10000; ++k)
        objects += "new o" + std::to_string(k) + "\n";
    for (int k = 0; k < 500000; ++k)
        objects += "o9999 0 list 1\n";
    // Each free once searched the connections of every older object.
    std::string frees = "new a\nnew b\n";
    for (int k = 0; k < 99999; ++k)
        frees += "connect a 0 b 0\n";
    for (int k = 0; k < 100000; ++k)
        frees += "new x\nconnect b 0 x 0\nfree x\n";
    const Case cases[] = {
        {"100000 distinct symbols", symbols},
        {"100000 connections into an object that is freed", connections + "free b\n"},
        {"500000 messages to the last of 10000 objects", objects},
        {"100000 frees after 99999 connections between older objects", frees},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const Played p = play(c.script);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(p.status, 0) << c.what;
        EXPECT_LT(took.count(), 10.0 * ZYGOMIX_SLOWDOWN) << c.what;
    }
}

}  // namespace

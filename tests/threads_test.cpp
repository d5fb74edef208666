// Objects on several threads at once, through the core, as a host with
// several scheduler threads runs them: every state of the one stream goes to
// one draw, so after the threads join the stream stands exactly as many steps
// on as all their messages drew, whatever the interleaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/generator.h"
#include "core/messages.h"

// This test's edge: an outlet keeps the last list it sent.
struct Child {
    zygomix_value value;
};

struct Outlet {
    int16_t count;
    zygomix_value values[ZYGOMIX_CAPACITY];
};

void zygomix_put(Child* out, zygomix_value value)
{
    out->value = value;
}

void zygomix_send(void* outlet, int16_t count, Child* list)
{
    auto* out = static_cast<Outlet*>(outlet);
    out->count = count;
    for (int i = 0; i < count; ++i)
        out->values[i] = list[i].value;
}

std::atomic<int> reports{0};

void zygomix_report(zygomix_object*, const char*, long)
{
    reports.fetch_add(1, std::memory_order_relaxed);
}

namespace {

#ifndef ZYGOMIX_SLOWDOWN
#define ZYGOMIX_SLOWDOWN 1
#endif

constexpr int THREADS = 4;
constexpr int LISTS = 2000 / ZYGOMIX_SLOWDOWN;  // a thread's lists, each object
constexpr int REPETITIONS = 100;

// The objects each thread makes, and the draws one list of 32 makes in each:
// one a segment, and in mode 0 first the pick of a length. The candidates
// have one length, so the count does not depend on which draw picks.
struct Kind {
    zygomix_value mode;
    int draws;
    bool candidates;
};
constexpr Kind KINDS[] = {
    {1, 32, false},
    {4, 8, false},
    {16, 2, false},
    {0, 1 + 7, true},  // candidates 5 5: seven segments of up to 5
};

struct Object {
    zygomix_object x{};
    Outlet a{}, b{};
};

void send(zygomix_object* x, long inlet, std::initializer_list<zygomix_value> values)
{
    int16_t n = 0;
    zygomix_value* to = zygomix_store(x, inlet, static_cast<long>(values.size()), &n);
    std::copy(values.begin(), values.begin() + n, to);
    zygomix_stored<Child>(x, inlet);
}

void send_parent(zygomix_object* x, long inlet, zygomix_value first)
{
    int16_t n = 0;
    zygomix_value* to = zygomix_store(x, inlet, ZYGOMIX_CAPACITY, &n);
    for (int i = 0; i < n; ++i)
        to[i] = first + i;
    zygomix_stored<Child>(x, inlet);
}

void make(Object* o, zygomix_value mode)
{
    const zygomix_argument args[] = {{true, mode}, {true, 50}};
    zygomix_settle(&o->x, 2, args);
    o->x.out_a = &o->a;
    o->x.out_b = &o->b;
    if (mode == 0)
        send(&o->x, ZYGOMIX_INLET_SEG, {5, 5});
    send_parent(&o->x, ZYGOMIX_INLET_B, 101);
}

// A thread's part: its own objects, LISTS parents A each, once all threads
// have started.
void play(Object* objects, const std::atomic<int>* go)
{
    while (go->load(std::memory_order_acquire) == 0)
        std::this_thread::yield();
    for (int n = 0; n < LISTS; ++n)
        for (size_t k = 0; k < std::size(KINDS); ++k)
            send_parent(&objects[k].x, ZYGOMIX_INLET_A, 1 + n);
}

// The stream as the model has it: `steps` steps from a fresh load.
uint32_t model_state(long steps)
{
    uint32_t state = 0;
    for (long i = 0; i < steps; ++i)
        state = generator_step(state);
    return state;
}

TEST(Threads, EveryDrawOfTheStreamGoesToOneMessage)
{
    long draws = 0;
    for (const Kind& k : KINDS)
        draws += static_cast<long>(k.draws) * LISTS * THREADS;
    const uint32_t probe_from = model_state(draws);

    int failed = 0;
    for (int rep = 0; rep < REPETITIONS; ++rep) {
        std::fill(std::begin(seed), std::end(seed), 0u);
        std::vector<Object> objects(THREADS * std::size(KINDS));
        for (size_t i = 0; i < objects.size(); ++i)
            make(&objects[i], KINDS[i % std::size(KINDS)].mode);
        std::atomic<int> go{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < THREADS; ++t)
            threads.emplace_back(play, &objects[t * std::size(KINDS)], &go);
        go.store(1, std::memory_order_release);
        for (std::thread& t : threads)
            t.join();

        // The probe: [zygomix 1 50] recombines 1..32 with 101..132, one
        // draw an element, each from where the threads left the stream.
        Object probe;
        make(&probe, 1);
        send_parent(&probe.x, ZYGOMIX_INLET_A, 1);
        uint32_t state = probe_from;
        bool same = probe.a.count == 32 && probe.b.count == 32;
        for (int k = 0; same && k < 32; ++k) {
            state = generator_step(state);
            const bool swap = (state & 0x7fffffffu) < 0x40000000u;
            same = probe.a.values[k] == (swap ? 101 + k : 1 + k) &&
                   probe.b.values[k] == (swap ? 1 + k : 101 + k);
        }
        if (!same || seed[0] != state)
            ++failed;
    }
    EXPECT_EQ(failed, 0) << "of " << REPETITIONS << " runs of " << THREADS
                         << " threads, the stream was not " << draws << " draws on";
    EXPECT_EQ(reports.load(), 0);
}

}  // namespace

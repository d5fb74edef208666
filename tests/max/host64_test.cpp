// How the emulator writes the inlet number when it models the 64-bit host: a
// proxy writes its number before its message and 0 after, the left inlet
// writes nothing, and proxy_getinlet answers the inlet of the innermost
// message, also once a nested message has returned.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/generator.h"
#include "emulator/emulator.h"
#include "zygomix/zygomix.h"

namespace {

static_assert(sizeof(atom) == 16, "built for the 64-bit host");

// What a handler call sees of the inlet, as it starts and as it returns.
struct Seen {
    int object;  // 0 for z, 1 for z2
    char when;   // 'b'efore or 'a'fter the handler
    long field;  // the record's inlet_num
    long asked;  // proxy_getinlet
    bool operator==(const Seen& o) const
    {
        return object == o.object && when == o.when && field == o.field && asked == o.asked;
    }
};

std::ostream& operator<<(std::ostream& os, const Seen& s)
{
    return os << "{" << s.object << " " << s.when << " field " << s.field << " asked " << s.asked
              << "}";
}

struct Host64 : ::testing::Test {
    std::vector<Seen> seen;
    zygomix_object* z = nullptr;
    zygomix_object* z2 = nullptr;

    void SetUp() override
    {
        std::fill(std::begin(seed), std::end(seed), 0u);
        emu::reset();
        ASSERT_TRUE(emu::load("zygomix", zygomix_main));
        atom args[] = {atom_int(1), atom_int(100)};
        z = static_cast<zygomix_object*>(emu::create("zygomix", 2, args));
        z2 = static_cast<zygomix_object*>(emu::create("zygomix", 2, args));
        ASSERT_TRUE(z && z2);
        // Child B back into z's own inlet 1, child A into z2's inlet 1.
        ASSERT_TRUE(emu::connect(z, 1, z, 1));
        ASSERT_TRUE(emu::connect(z, 0, z2, 1));
        emu::set_method_hook(on_call, this);
    }
    void TearDown() override
    {
        emu::set_method_hook(nullptr, nullptr);
        emu::reset();
    }

    static void on_call(void* self, emu::MethodCall& call)
    {
        auto* t = static_cast<Host64*>(self);
        auto* x = static_cast<zygomix_object*>(call.object);
        const int which = x == t->z2 ? 1 : 0;
        t->seen.push_back({which, 'b', x->inlet_num, proxy_getinlet(x)});
        emu::call_method(call);
        t->seen.push_back({which, 'a', x->inlet_num, proxy_getinlet(x)});
    }
};

// A recombination by z: around the outer call's own two entries, child B
// comes back through z's inlet 1, then child A goes to z2's inlet 1.
std::vector<Seen> recombination(Seen before, Seen after)
{
    return {before, {0, 'b', 1, 1}, {0, 'a', 1, 1}, {1, 'b', 1, 1}, {1, 'a', 1, 1}, after};
}

TEST_F(Host64, ProxiesWriteBeforeAndResetAfter)
{
    atom b[] = {atom_int(10), atom_int(20)};
    emu::send_list(z, 1, 2, b);
    EXPECT_EQ(seen, (std::vector<Seen>{{0, 'b', 1, 1}, {0, 'a', 1, 1}}));
    EXPECT_EQ(z->inlet_num, 0);

    // Parent A recombines while the left inlet's message is handled.
    seen.clear();
    atom a[] = {atom_int(1), atom_int(2)};
    emu::send_list(z, 0, 2, a);
    EXPECT_EQ(seen, recombination({0, 'b', 0, 0}, {0, 'a', 0, 0}));
    EXPECT_EQ(z->inlet_num, 0);
    EXPECT_EQ(z2->inlet_num, 0);
}

TEST_F(Host64, AskingIsRightAtEveryDepth)
{
    atom b[] = {atom_int(10), atom_int(20)};
    atom a[] = {atom_int(1), atom_int(2)};
    emu::send_list(z, 1, 2, b);
    emu::send_list(z, 0, 2, a);

    // A bang through inlet 1: the nested message through the same proxy
    // resets the field under the outer one, which still asks 1.
    seen.clear();
    emu::send_bang(z, 1);
    EXPECT_EQ(seen, recombination({0, 'b', 1, 1}, {0, 'a', 0, 1}));

    // The left inlet writes nothing: a number left in the field stays.
    seen.clear();
    z->inlet_num = 9;
    emu::send_bang(z, 0);
    EXPECT_EQ(seen.front(), (Seen{0, 'b', 9, 0}));
    EXPECT_EQ(seen.back(), (Seen{0, 'a', 0, 0}));
}

}  // namespace

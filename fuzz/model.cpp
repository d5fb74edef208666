#include "fuzz/model.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>

#include "core/messages.h"
#include "fuzz/check.h"

namespace fuzz {

uint32_t model_seed;

namespace {

// One draw: the low 31 bits of the next state.
uint32_t draw()
{
    model_seed = model_seed * 1103515245u + 12345u;
    return model_seed & 0x7fffffffu;
}

int16_t low16(zygomix_value v)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<std::make_unsigned_t<zygomix_value>>(v)));
}

void console(Expected& e, std::string text)
{
    e.events.push_back({true, 0, {}, std::move(text)});
}

void list(Expected& e, int outlet, std::vector<zygomix_value> values)
{
    e.events.push_back({false, outlet, std::move(values), {}});
}

// The arguments are read in order while they are integers; the first that is
// not one is reported and ends the reading. An integer outside its range is
// reported and taken as the nearer end.
struct Argument {
    host_int fallback, low, high;
    const char* below;
    const char* above;
};
constexpr Argument ARGUMENTS[] = {
    {1, 0, 16, ZYGOMIX_LINES[ZYGOMIX_MODE_OUT_OF_RANGE], ZYGOMIX_LINES[ZYGOMIX_MODE_OUT_OF_RANGE]},
    {5, 0, 100, ZYGOMIX_LINES[ZYGOMIX_PROBABILITY_BELOW_0], ZYGOMIX_LINES[ZYGOMIX_PROBABILITY_ABOVE_100]},
};
constexpr int ARGUMENT_COUNT = std::size(ARGUMENTS);

// In mode 0, the length last asked for at inlet 2: one of a list's
// candidates, picked by a draw (index floor(count * draw / 2^31), 0 for an
// empty list), or else an int's value; both read through their low 16 bits.
// Taking a pick forgets the int.
std::optional<int> asked_length(zygomix_object& w)
{
    if (w.seg_list_set) {
        const int index = static_cast<int>((static_cast<uint64_t>(w.seg_list_len) * draw()) >> 31);
        CHECK(index >= 0 && index < CAP, "pick %d out of range", index);
        w.seg_value_set = 0;
        return low16(w.seg_list[index]);
    }
    if (w.seg_value_set)
        return low16(w.seg_value);
    return std::nullopt;
}

// The mode, or in mode 0 the asked length but at least 1 (0 when nothing was
// asked: no exchange); never longer than the shorter parent.
int segment_length(zygomix_object& w)
{
    const int shorter = std::min(w.len_a, w.len_b);
    if (w.mode != 0)
        return std::min<int>(w.mode, shorter);
    const std::optional<int> asked = asked_length(w);
    return asked ? std::max(1, std::min(*asked, shorter)) : 0;
}

void pass_through(zygomix_object& w, Expected& e)
{
    list(e, 0, {w.parent_a, w.parent_a + w.len_a});
    e.sends = true;
}

// Segments of the length from the first common element, one draw each; a
// segment whose draw falls below the probability is exchanged. Elements past
// the shorter parent pass through; child B leaves first.
void recombine(zygomix_object& w, Expected& e)
{
    const int length = segment_length(w);
    const int common = std::min(w.len_a, w.len_b);
    const zygomix_value* below_a = w.parent_a;
    const zygomix_value* below_b = w.parent_b;
    if (length > 0) {
        const double probability = w.probability;
        for (int start = 0; start < common; start += length) {
            const bool swap = probability > draw() / 2147483648.0;
            for (int k = start; k < start + length && k < common; ++k) {
                w.child_a[k] = swap ? w.parent_b[k] : w.parent_a[k];
                w.child_b[k] = swap ? w.parent_a[k] : w.parent_b[k];
            }
        }
        below_a = w.child_a;
        below_b = w.child_b;
    }
    std::vector<zygomix_value> a(below_a, below_a + common);
    std::vector<zygomix_value> b(below_b, below_b + common);
    a.insert(a.end(), w.parent_a + common, w.parent_a + w.len_a);
    b.insert(b.end(), w.parent_b + common, w.parent_b + w.len_b);
    list(e, 1, b);
    list(e, 0, a);
    e.sends = true;
}

void trigger(zygomix_object& w, Expected& e)
{
    if (w.have_b)
        recombine(w, e);
    else
        pass_through(w, e);
}

}  // namespace

zygomix_object model_new(host_count argc, const atom* argv, Expected& e)
{
    host_int value[ARGUMENT_COUNT];
    for (int k = 0; k < ARGUMENT_COUNT; ++k)
        value[k] = ARGUMENTS[k].fallback;
    for (int k = 0; k < ARGUMENT_COUNT && k < argc; ++k) {
        if (argv[k].type != ATOM_INT) {
            console(e, ZYGOMIX_LINES[ZYGOMIX_ARGUMENT_NOT_INT]);
            break;
        }
        const Argument& a = ARGUMENTS[k];
        const host_int given = argv[k].w.i;
        value[k] = std::clamp(given, a.low, a.high);
        if (given != value[k])
            console(e, value[k] == a.low ? a.below : a.above);
    }
    zygomix_object w{};
    w.mode = static_cast<int16_t>(value[0]);
    w.probability = static_cast<float>(value[1] / 100.0);
    return w;
}

void model_list(zygomix_object& w, int inlet, host_count argc, const atom* argv, Expected& e)
{
    int count = argc < 0 ? 0 : argc > CAP ? CAP + 1 : static_cast<int>(argc);
    if (count > CAP) {
        console(e, ZYGOMIX_LINES[ZYGOMIX_LIST_TRUNCATED]);
        count = CAP;
    }
    // Each inlet's list, its count and the flag that says it came.
    struct Into {
        zygomix_value* values;
        int16_t* count;
        int16_t* flag;
    };
    const Into into[] = {
        {w.parent_a, &w.len_a, nullptr},
        {w.parent_b, &w.len_b, &w.have_b},
        {w.seg_list, &w.seg_list_len, &w.seg_list_set},
    };
    const Into& to = into[inlet];
    *to.count = static_cast<int16_t>(count);
    if (to.flag)
        *to.flag = 1;
    for (int k = 0; k < count; ++k) {
        if (argv[k].type != ATOM_INT) {
            char line[128];
            std::snprintf(line, sizeof line, ZYGOMIX_LINES[ZYGOMIX_ELEMENT_NOT_INTEGER], k + 1L);
            console(e, line);
            return;
        }
        to.values[k] = argv[k].w.i;
    }
    if (inlet == 0)
        trigger(w, e);
}

void model_bang(zygomix_object& w, Expected& e)
{
    if (w.have_a)
        trigger(w, e);
}

void model_int(zygomix_object& w, int inlet, host_int value)
{
    if (inlet != 2)
        return;
    w.seg_value = value;
    w.seg_value_set = 1;
    w.seg_list_set = 0;
}

bool understood(const char* selector, host_count argc, const atom* argv)
{
    return std::strcmp(selector, "bang") == 0 || std::strcmp(selector, "list") == 0 ||
           (std::strcmp(selector, "int") == 0 && argc >= 1 && argv[0].type == ATOM_INT);
}

const char* assist_text(host_long kind, host_long index)
{
    static const char* const TEXTS[2][3] = {
        {"List of int or bang - parent A, trig zygomix", "List of int - parent B",
         "List of int or Int - segment length"},
        {"List of int - child A", "List of int - child B", nullptr},
    };
    return kind >= 1 && kind <= 2 && index >= 0 && index <= 2 ? TEXTS[kind - 1][index] : nullptr;
}

std::vector<std::string> registration_calls()
{
    return {"setup size=" + std::to_string(sizeof(zygomix_object)) + " types=8 free",
            "addbang",
            "addint",
            "addmess list 8",
            "addmess assist 9",
            "finder_addclass Lists Zygomix"};
}

std::vector<std::string> creation_calls(int16_t mode)
{
    if (mode == 0)
        return {"newobject", "proxy_new 2", "proxy_new 1", "listout", "listout"};
    return {"newobject", "proxy_new 1", "listout", "listout"};
}

std::vector<std::string> free_calls(int16_t mode)
{
    if (mode == 0)
        return {"freeobject 1", "freeobject 2"};
    return {"freeobject 1"};
}

}  // namespace fuzz

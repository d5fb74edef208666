/*
 * Plays a script by splitting its lines into words and turning statements into calls on the
 * emulator, while a listener prints what the objects send back. run drives the loop: read_line
 * fills a buffer, split makes the tokens, and statement picks a handler by the first word. The
 * handlers and the two listener callbacks share one Player, which maps names to live objects and
 * keeps the first write error. A handler that returns false has left its reason in the Player; run
 * then reports it with the line number and stops.
 */
#include "runner/script.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "emulator/emulator.h"

namespace script {
namespace {

constexpr const char* CLASS_NAME = "zygomix";
// The 32-bit host counts a message's atoms in 16 bits: every build takes
// the statements that host can. The test of the 64-bit host's long count
// builds a runner with more.
#ifndef ZYGOMIX_RUN_MAX_ATOMS
#define ZYGOMIX_RUN_MAX_ATOMS 32767
#endif
// parse_atoms refuses more than this, so its callers can cast an argument count to host_count
// without loss.
constexpr long MAX_ATOMS = ZYGOMIX_RUN_MAX_ATOMS;
static_assert(MAX_ATOMS <= std::numeric_limits<host_count>::max(), "the host counts atoms");
// Room for the longest list of 32-bit integers; a statement holds no more
// memory than a few times this.
constexpr size_t MAX_LINE = 1 << 20;

// Every object and connection costs the host memory; a patch has far fewer.
constexpr size_t MAX_OBJECTS = 10000;
constexpr size_t MAX_CONNECTIONS = 100000;

// Three maps describe the live objects and must change together, in do_new and do_free. objects
// gives the order for the final cleanup, by_name serves the statements, and names serves the
// listener, which is handed only a pointer.
struct Player {
    std::FILE* out;
    std::map<long, void*> objects;  // by order of creation
    // Key of the next object. It only grows: after making 0, 1 and 2 and freeing 1, the next
    // object gets 3 and still comes last.
    long made = 0;
    std::unordered_map<std::string, void*> by_name;
    struct Name {
        std::string name;
        long made;
    };
    std::unordered_map<void*, Name> names;
    std::string reason;  // set when a statement is malformed
    int write_error = 0;  // errno of the first output that failed

    void* find(const std::string& name) const
    {
        auto it = by_name.find(name);
        return it == by_name.end() ? nullptr : it->second;
    }

    // The pointer is valid until do_free erases the entry. An object is entered only after
    // emu::create returns, so output before that would print as "?".
    const char* name_of(void* object) const
    {
        auto it = names.find(object);
        return it == names.end() ? "?" : it->second.name.c_str();
    }

    // Takes the result of fprintf, fputc or fflush, negative on failure. EIO stands in for an
    // errno of 0, because a write_error of 0 means no failure.
    void wrote(int result)
    {
        if (result < 0 && !write_error)
            write_error = errno ? errno : EIO;
    }

    bool fail(std::string why)
    {
        reason = std::move(why);
        return false;
    }
};

void on_list(void* context, void* object, int outlet, int16_t argc, const atom* argv)
{
    auto* p = static_cast<Player*>(context);
    p->wrote(std::fprintf(p->out, "%s out %d:", p->name_of(object), outlet));
    for (int i = 0; i < argc; ++i) {
        switch (argv[i].type) {
        case ATOM_INT:
            p->wrote(std::fprintf(p->out, " %lld", static_cast<long long>(argv[i].w.i)));
            break;
        case ATOM_FLOAT:
            p->wrote(std::fprintf(p->out, " %g", static_cast<double>(argv[i].w.f)));
            break;
        default:
            p->wrote(std::fprintf(p->out, " %s", emu::symbol_name(argv[i].w.sym)));
            break;
        }
    }
    p->wrote(std::fputc('\n', p->out));
}

void on_console(void* context, const char* line)
{
    auto* p = static_cast<Player*>(context);
    p->wrote(std::fprintf(p->out, "console: %s\n", line));
}

// Runs of spaces and tabs part the tokens, so none is ever empty. There is no quoting: a symbol
// cannot hold a blank.
std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t')
            ++j;
        if (j > i)
            tokens.push_back(line.substr(i, j - i));
        i = j;
    }
    return tokens;
}

size_t digits_from(const std::string& t, size_t i)
{
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        ++i;
    return i;
}

enum class Number { NONE, INTEGER, FLOAT };

// What the whole token is, as a message box reads it: -?D+ an integer,
// -?D+.D*, -?.D+ or either with an exponent e[+-]?D+ (also after D+) a float;
// anything else a symbol.
Number number_kind(const std::string& t)
{
    const size_t sign = !t.empty() && t[0] == '-' ? 1 : 0;
    size_t i = digits_from(t, sign);
    // Counts digits on both sides of the point, so "5." and ".5" are numbers while "-" and "-."
    // are not. "-1.5e3" has a mantissa of 2 digits, and i stops at the e.
    size_t mantissa = i - sign;
    bool point = false;
    if (i < t.size() && t[i] == '.') {
        point = true;
        const size_t after = digits_from(t, i + 1);
        mantissa += after - i - 1;
        i = after;
    }
    if (mantissa == 0)
        return Number::NONE;
    if (i == t.size())
        return point ? Number::FLOAT : Number::INTEGER;
    if (t[i] != 'e' && t[i] != 'E')
        return Number::NONE;
    // Steps over the e and a sign, if there is one. Digits must follow up to the end: "1e3" is a
    // float, "1e+" and "1e3x" are symbols.
    i += i + 1 < t.size() && (t[i + 1] == '+' || t[i + 1] == '-') ? 2 : 1;
    const size_t exponent = digits_from(t, i);
    return exponent > i && exponent == t.size() ? Number::FLOAT : Number::NONE;
}

// An integer token that fits T.
template <class T>
bool parse_int(const std::string& t, T& value)
{
    // strtoll alone would also take leading blanks, a plus sign or trailing text.
    if (number_kind(t) != Number::INTEGER)
        return false;
    // On overflow strtoll returns the nearest limit, which passes the range test when T has 64
    // bits. Only errno tells then, so it must be cleared first.
    errno = 0;
    const long long v = std::strtoll(t.c_str(), nullptr, 10);
    if (errno == ERANGE || v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
        return false;
    value = static_cast<T>(v);
    return true;
}

// Integers and floats at the host's widths; one too large for its type is an
// error.
bool parse_atom(Player& p, const std::string& t, atom& a)
{
    // The shape alone picks the type: an integer out of range is refused, not turned into a float,
    // and "+5" is a symbol.
    switch (number_kind(t)) {
    case Number::INTEGER: {
        // The atom may be packed: its word may not be bound to a reference.
        host_int v;
        if (!parse_int(t, v))
            return p.fail("bad number \"" + t + "\"");
        a = atom_int(v);
        return true;
    }
    case Number::FLOAT: {
        const double v = std::strtod(t.c_str(), nullptr);
        // strtod gives an infinity on overflow, and a finite double may still exceed host_float:
        // 1e39 does if that has 32 bits. The test must precede the cast, which is undefined for a
        // value out of range.
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<host_float>::max())
            return p.fail("bad number \"" + t + "\"");
        a.type = ATOM_FLOAT;
        a.w.f = static_cast<host_float>(v);
        return true;
    }
    case Number::NONE:
        break;
    }
    a.type = ATOM_SYMBOL;
    a.w.sym = emu::symbol(t.c_str());
    return true;
}

bool parse_atoms(Player& p, const std::vector<std::string>& tokens, size_t from,
                 std::vector<atom>& atoms)
{
    // The first comparison keeps the unsigned subtraction from wrapping when there are fewer
    // tokens than from.
    if (tokens.size() > from && tokens.size() - from > static_cast<size_t>(MAX_ATOMS))
        return p.fail("more than " + std::to_string(MAX_ATOMS) + " atoms");
    for (size_t i = from; i < tokens.size(); ++i) {
        atom a;
        if (!parse_atom(p, tokens[i], a))
            return false;
        atoms.push_back(a);
    }
    return true;
}

// An inlet, an outlet, or assist's kind or index; `what` names it in the error.
bool parse_index(Player& p, const std::string& t, int32_t& value, const char* what)
{
    return parse_int(t, value) || p.fail(std::string("bad ") + what + " \"" + t + "\"");
}

bool reserved(const std::string& name)
{
    return name == "new" || name == "connect" || name == "assist" || name == "free";
}

// The checks come before emu::create, so a refused statement leaves no object behind. A name given
// back by free may be used again.
bool do_new(Player& p, const std::vector<std::string>& t)
{
    if (t.size() < 2)
        return p.fail("new takes NAME [ARG ...]");
    if (reserved(t[1]))
        return p.fail("\"" + t[1] + "\" is reserved");
    if (p.find(t[1]))
        return p.fail("\"" + t[1] + "\" already exists");
    if (p.objects.size() >= MAX_OBJECTS)
        return p.fail("more than " + std::to_string(MAX_OBJECTS) + " objects");
    std::vector<atom> args;
    if (!parse_atoms(p, t, 2, args))
        return false;
    void* object = emu::create(CLASS_NAME, static_cast<host_count>(args.size()), args.data());
    if (!object)
        return p.fail("could not make \"" + t[1] + "\"");
    p.objects.emplace(p.made, object);
    p.by_name.emplace(t[1], object);
    p.names.emplace(object, Player::Name{t[1], p.made});
    ++p.made;
    return true;
}

bool do_free(Player& p, const std::vector<std::string>& t)
{
    if (t.size() != 2)
        return p.fail("free takes NAME");
    void* object = p.find(t[1]);
    if (!object)
        return p.fail("no object \"" + t[1] + "\"");
    // The maps are cleared only afterwards, so output during the destruction would still carry the
    // object's name. From here on the pointer serves only as a key.
    emu::destroy(object);
    auto named = p.names.find(object);
    p.objects.erase(named->second.made);
    p.names.erase(named);
    p.by_name.erase(t[1]);
    return true;
}

bool do_connect(Player& p, const std::vector<std::string>& t)
{
    if (t.size() != 5)
        return p.fail("connect takes NAME OUTLET NAME2 INLET");
    void* from = p.find(t[1]);
    void* to = p.find(t[3]);
    int32_t outlet, inlet;
    if (!from)
        return p.fail("no object \"" + t[1] + "\"");
    if (!to)
        return p.fail("no object \"" + t[3] + "\"");
    if (!parse_index(p, t[2], outlet, "outlet") || !parse_index(p, t[4], inlet, "inlet"))
        return false;
    if (outlet < 0 || outlet >= emu::outlet_count(from))
        return p.fail("\"" + t[1] + "\" has no outlet " + t[2]);
    if (inlet < 0 || inlet >= emu::inlet_count(to))
        return p.fail("\"" + t[3] + "\" has no inlet " + t[4]);
    if (emu::live_connections() >= MAX_CONNECTIONS)
        return p.fail("more than " + std::to_string(MAX_CONNECTIONS) + " connections");
    emu::connect(from, outlet, to, inlet);
    return true;
}

bool do_assist(Player& p, const std::vector<std::string>& t)
{
    if (t.size() != 4)
        return p.fail("assist takes NAME inlet|outlet INDEX");
    void* object = p.find(t[1]);
    if (!object)
        return p.fail("no object \"" + t[1] + "\"");
    int32_t kind, index;
    // The two words stand for 1 and 2. Any other number that fits goes to emu::assist without a
    // range check, as does the index.
    if (t[2] == "inlet")
        kind = 1;
    else if (t[2] == "outlet")
        kind = 2;
    else if (!parse_index(p, t[2], kind, "number"))
        return false;
    if (!parse_index(p, t[3], index, "number"))
        return false;
    char text[emu::ASSIST_BUFFER];
    const bool written = emu::assist(object, kind, index, text);
    // Keeps fprintf inside the buffer even if the text fills it. When nothing was written the
    // buffer is not printed, since it was never initialized.
    text[emu::ASSIST_BUFFER - 1] = '\0';
    p.wrote(std::fprintf(p.out, "%s assist %s %s: %s\n", t[1].c_str(), t[2].c_str(),
                         t[3].c_str(), written ? text : "(nothing)"));
    return true;
}

// statement has made sure that t[1] exists. The inlet is checked first, so a bad one is reported
// before a missing selector.
bool do_message(Player& p, void* object, const std::vector<std::string>& t)
{
    int32_t inlet;
    if (!parse_index(p, t[1], inlet, "inlet"))
        return false;
    if (inlet < 0 || inlet >= emu::inlet_count(object))
        return p.fail("\"" + t[0] + "\" has no inlet " + t[1]);
    if (t.size() < 3)
        return p.fail("a message needs a selector");
    const std::string& selector = t[2];
    std::vector<atom> args;
    if (!parse_atoms(p, t, 3, args))
        return false;
    // Only int and bang have a fixed shape here, so "x 0 int 2.5" stops the run. Other selectors
    // go to the emulator with whatever atoms follow.
    if (selector == "int" && (args.size() != 1 || args[0].type != ATOM_INT))
        return p.fail("int takes one integer");
    if (selector == "bang" && !args.empty())
        return p.fail("bang takes no arguments");
    emu::send(object, inlet, selector.c_str(), static_cast<host_count>(args.size()), args.data());
    return true;
}

bool statement(Player& p, const std::vector<std::string>& t)
{
    const std::string& verb = t[0];
    if (verb == "new")
        return do_new(p, t);
    if (verb == "free")
        return do_free(p, t);
    if (verb == "connect")
        return do_connect(p, t);
    if (verb == "assist")
        return do_assist(p, t);
    if (void* object = p.find(verb)) {
        if (t.size() < 2)
            return p.fail("a message needs an inlet");
        return do_message(p, object, t);
    }
    return p.fail("no object \"" + verb + "\"");
}

// False at the end of the input, or when it cannot be read (read_error is
// then its errno). The CR of a CR LF is not part of the line; a line too long
// is cut short, still longer than MAX_LINE.
bool read_line(std::FILE* in, std::string& line, int& read_error)
{
    line.clear();
    int c;
    while ((c = std::fgetc(in)) != EOF && c != '\n') {
        line.push_back(static_cast<char>(c));
        // Leaves one byte for a CR: 1048576 bytes and a CR are read to the newline and accepted
        // once the CR is dropped. One byte more ends the reading; run then refuses the line and
        // stops, so its rest is never taken for a new line.
        if (line.size() > MAX_LINE + 1)
            return true;
    }
    if (c == EOF && std::ferror(in)) {
        read_error = errno ? errno : EIO;
        return false;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return c != EOF || !line.empty();
}

}  // namespace

int run(void (*module_entry)(), std::FILE* in, std::FILE* out, std::FILE* err, const char* program,
        const char* input)
{
    Player p{};
    p.out = out;
    emu::reset();
    emu::set_listener({on_list, on_console, &p});
    emu::load(CLASS_NAME, module_entry);
    emu::keep_calls(false);

    int status = 0;
    int read_error = 0;
    std::string line;
    std::vector<std::string> tokens;
    // Output that cannot be written stops the run too.
    for (long number = 1; !p.write_error && read_line(in, line, read_error); ++number) {
        if (line.size() > MAX_LINE) {
            p.reason = "a line longer than " + std::to_string(MAX_LINE) + " bytes";
        } else if (line.find('\0') != std::string::npos) {
            // Tokens travel on as C strings, which a NUL would cut short.
            p.reason = "a NUL byte in the line";
        } else {
            tokens = split(line);
            // The test is on the first token, so an indented # also starts a comment. Skipped
            // lines still raise number, so reports match the script's own line numbers.
            if (tokens.empty() || tokens[0][0] == '#')
                continue;
            if (statement(p, tokens))
                continue;
        }
        // Flushed first, so that the events come before the reason when both streams share a
        // destination.
        p.wrote(std::fflush(out));
        std::fprintf(err, "%s: line %ld: %s\n", program, number, p.reason.c_str());
        status = BAD_SCRIPT;
        break;
    }
    if (read_error) {
        p.wrote(std::fflush(out));
        std::fprintf(err, "%s: %s: %s\n", program, input, std::strerror(read_error));
        status = BAD_SCRIPT;
    }
    // Close the patch: every object left is freed as the host would.
    for (const auto& made : p.objects)
        emu::destroy(made.second);
    // Buffered output may fail only when flushed, so write_error is not final before this.
    p.wrote(std::fflush(out));
    if (p.write_error) {
        std::fprintf(err, "%s: standard output: %s\n", program, std::strerror(p.write_error));
        status = WRITE_FAILED;
    }
    // The listener holds the address of p, which ends with this function.
    emu::set_listener({});
    emu::reset();
    return status;
}

}  // namespace script

/*
 * Turns a runner's arguments into a script to play and an exit status. A runner calls parse first
 * and stops if the result is 0 or more. Otherwise it passes the script path to open_script, then
 * the stream and the same path to play, which runs the script and closes the stream. A null path
 * stands for standard input in all three. Complaints go to standard error, so standard output
 * carries only help, version or the played events.
 */
#include "runner/command.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "runner/script.h"

#ifndef ZYGOMIX_VERSION
#error "ZYGOMIX_VERSION is the project's version, set by the build"
#endif

namespace command {
namespace {

constexpr const char* PROGRAM = "zygomix-run";
constexpr const char* USAGE = "usage: zygomix-run [OPTION]... [SCRIPT]\n";

// The result is the exit status itself, so parse can return it directly.
int usage_error(const char* format, ...)
{
    std::fprintf(stderr, "%s: ", PROGRAM);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "\n%sTry 'zygomix-run --help' for more information.\n", USAGE);
    return script::BAD_SCRIPT;
}

// Help and version go to standard output, which may fail too.
int printed()
{
    // Output is buffered, so a failed write may show only at the flush. The ferror test catches
    // one that failed earlier, when the flush has nothing left to write and succeeds.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    std::fprintf(stderr, "%s: standard output: %s\n", PROGRAM, std::strerror(errno));
    return script::WRITE_FAILED;
}

int help(const Takes& takes)
{
    std::fputs(USAGE, stdout);
    std::fputs("Plays a message script through the zygomix object in an emulated host and\n"
               "prints what it sends, one line an event. SCRIPT - or none is standard input.\n"
               "\n",
               stdout);
    // parse accepts these two options under the same conditions, so the help lists just what this
    // runner takes. The test also keeps a null module_file away from %s.
    if (takes.module_file)
        std::printf("  --module PATH  load the module from PATH, not %s beside the\n"
                    "                 program\n",
                    takes.module_file);
    if (takes.slice)
        std::fputs("  --slice        first print the CPU and UUID of the slice loaded on\n"
                   "                 standard error\n",
                   stdout);
    std::fputs("  --help         show this help and exit\n"
               "  --version      show the version and exit\n"
               "  --             end of the options: the next argument is the script\n"
               "\n"
               "Exit status: 0 when the script played to its end; 2 for a malformed\n"
               "statement, a script that cannot be read, or a wrong command line; 3 when\n"
               "the output could not be written.\n",
               stdout);
    return printed();
}

// Only a is folded to upper case, so b must be in capitals already. Both need n readable
// characters.
bool same_letters(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const char c = (a[i] >= 'a' && a[i] <= 'z') ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
        if (c != b[i])
            return false;
    }
    return true;
}

}  // namespace

// Arguments are handled left to right and the first --help, --version or error ends the reading:
// "--help --bad" prints the help, "--bad --help" is an error. The pointers put in line point into
// argv.
int parse(int argc, char** argv, const Takes& takes, Line& line)
{
    line = Line{};
    bool options = true;
    int scripts = 0;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // A lone "-" counts as a script, so "- a.txt" is one too many.
        if (!options || arg[0] != '-' || std::strcmp(arg, "-") == 0) {
            if (++scripts > 1)
                return usage_error("more than one script (\"%s\")", arg);
            line.script = arg;
        } else if (std::strcmp(arg, "--") == 0) {
            options = false;
        } else if (std::strcmp(arg, "--help") == 0) {
            return help(takes);
        } else if (std::strcmp(arg, "--version") == 0) {
            std::printf("%s %s\n", PROGRAM, ZYGOMIX_VERSION);
            return printed();
        } else if (takes.slice && std::strcmp(arg, "--slice") == 0) {
            line.slice = true;
        } else if (takes.module_file && std::strncmp(arg, "--module=", 9) == 0) {
            line.module = arg + 9;
        } else if (takes.module_file && std::strcmp(arg, "--module") == 0) {
            if (i + 1 >= argc)
                return usage_error("--module takes a PATH");
            // The next argument is taken whatever it looks like, even "--". A later --module
            // replaces an earlier one.
            line.module = argv[++i];
        } else {
            return usage_error("unknown option \"%s\"", arg);
        }
    }
    // Done after the loop, so "-" means standard input after "--" as well.
    if (line.script && std::strcmp(line.script, "-") == 0)
        line.script = nullptr;
    return -1;
}

std::FILE* open_script(const char* path)
{
    if (!path)
        return stdin;
#ifdef _WIN32
    // Opening one would read the device, or wait on it for ever.
    if (windows_device(path)) {
        std::fprintf(stderr, "%s: cannot open %s: a Windows device name, not a file\n", PROGRAM,
                     path);
        return nullptr;
    }
#endif
    // Binary mode keeps Windows from translating line ends or stopping at a Ctrl-Z byte.
    std::FILE* in = std::fopen(path, "rb");
    if (!in)
        std::fprintf(stderr, "%s: cannot open %s: %s\n", PROGRAM, path, std::strerror(errno));
    return in;
}

int play(void (*module_entry)(), const char* path, std::FILE* in)
{
    const int status =
        script::run(module_entry, in, stdout, stderr, PROGRAM, path ? path : "standard input");
    if (in != stdin)
        std::fclose(in);
    return status;
}

bool windows_device(const char* path)
{
    const char* name = path;
    // A colon separates only as the second character, after a drive letter: "c:nul" gives "nul",
    // while "con:" stays whole and is cut at its colon below.
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\' || (c == path + 1 && *c == ':'))
            name = c + 1;
    // The device is what comes before the first dot or colon, less trailing
    // spaces.
    size_t n = std::strcspn(name, ".:");
    while (n > 0 && name[n - 1] == ' ')
        --n;
    static constexpr const char* DEVICES[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : DEVICES)
        if (n == std::strlen(device) && same_letters(name, device, n))
            return true;
    // COM and LPT with a digit, or a superscript 1, 2 or 3 in the ANSI code
    // page (0xb9, 0xb2, 0xb3) or in UTF-8 (0xc2 before the same byte).
    if (n < 4 || !(same_letters(name, "COM", 3) || same_letters(name, "LPT", 3)))
        return false;
    // Unsigned, because where char is signed the byte 0xb9 would read as -71 and never match.
    const auto* tail = reinterpret_cast<const unsigned char*>(name + 3);
    const size_t rest = n - 3;
    // "COM10" also leaves two bytes, but the first is '1', not 0xc2, so it is no device.
    if (rest == 2 && tail[0] == 0xc2)
        ++tail;
    else if (rest != 1)
        return false;
    return (*tail >= '0' && *tail <= '9') || *tail == 0xb9 || *tail == 0xb2 || *tail == 0xb3;
}

}  // namespace command

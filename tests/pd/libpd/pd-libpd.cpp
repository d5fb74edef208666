// pd-libpd: a Pd made of libpd built for several instances in one process
// (-DPDINSTANCE -DPDTHREADS), run as `pd` runs:
//   pd-libpd [-nogui -noaudio -nomidi -batch -noprefs -nrt -stderr -nostdpath]
//            [-verbose] [-path DIR]... [-lib NAME]... [-open PATCH]...
//            [-send MESSAGE]... [-version] [PATCH...]
// loads the libraries, opens the patches and runs Pd's scheduler without
// waiting for real time until the patch sends "pd quit" (Pd's own quit: it
// exits the process); Pd's printout goes to stderr as pd -nogui prints it
// ("error: ..." for errors), line by line through libpd's concatenator.
// The options that only say what pd -batch does anyway are taken and change
// nothing: libpd has no GUI, audio, MIDI, preferences or standard folders
// (libpd_init turns those off). Pd's other options (audio and MIDI devices,
// -guicmd, -stdpath, ...) are refused: nothing here could do what they ask.
//   pd-libpd -interleave [-path DIR]... PATCH LINES...
// makes one instance per LINES file, each with the search paths, and opens
// PATCH in each; then plays the LINES files in turn, one line (the Pd
// messages of one statement, receiver first) per instance at a time, until
// every file is played.
//   pd-libpd -threads K N [-sequential] [-errors] [-path DIR]... PATCH
// makes K instances, each opening PATCH (threads.pd) and given a parent B at
// threads-b, then K threads at once, each sending N lists of 32 to threads-a
// in its own instance (with -sequential, one thread after the other; with
// -errors, every thousandth list with a symbol, which the object reports),
// then sends one list to probe-a in the first instance: its printout follows.
#include <z_libpd.h>
#include <z_print_util.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Pd's own (s_stuff.h), not in libpd's headers.
extern "C" int sys_load_lib(t_canvas* canvas, const char* classname);

namespace {

void print_line(const char* line)
{
    std::fprintf(stderr, "%s\n", line);
}

// The hooks of the instance set. Pd 0.53 gives every instance the Pd hook
// set before libpd_init; Pd 0.54 and later keep both hooks in the instance,
// set once it is made. Until then the concatenator drops what it gets:
// libpd_init's post of its version, which pd -nogui does not print.
void set_print_hooks()
{
    libpd_set_printhook(libpd_print_concatenator);
    libpd_set_concatenated_printhook(print_line);
}

// The Pd messages of TEXT, each sent to the receiver it names first, with
// the instance locked as libpd's own calls lock it (loading a class takes
// Pd's global lock, which needs the instance's).
void send_text(const std::string& text)
{
    sys_lock();
    t_binbuf* b = binbuf_new();
    binbuf_text(b, text.c_str(), static_cast<int>(text.size()));
    binbuf_eval(b, nullptr, 0, nullptr);
    binbuf_free(b);
    sys_unlock();
}

// As pd loads a -lib at startup, with its words when it cannot.
void load_lib(const std::string& name)
{
    sys_lock();
    if (!sys_load_lib(nullptr, name.c_str()))
        post("%s: can't load library", name.c_str());
    sys_unlock();
}

// Splits PATH into its folder and its file name, as libpd_openfile takes them.
bool open_patch(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!libpd_openfile(name.c_str(), dir.c_str())) {
        std::fprintf(stderr, "pd-libpd: cannot open %s\n", path.c_str());
        return false;
    }
    return true;
}

std::vector<std::string> read_lines(const char* file)
{
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int usage()
{
    std::fprintf(
        stderr,
        "usage: pd-libpd [-nogui -noaudio -nomidi -batch -noprefs -nrt -stderr -nostdpath] "
        "[-verbose] [-path DIR]... [-lib NAME]... [-open PATCH]... [-send MESSAGE]... "
        "[-version] [PATCH...]\n"
        "       pd-libpd -interleave [-path DIR]... PATCH LINES...\n"
        "       pd-libpd -threads K N [-sequential] [-errors] [-path DIR]... PATCH\n");
    return 2;
}

int interleave(const std::vector<std::string>& paths, const std::vector<std::string>& files)
{
    if (files.size() < 2)
        return usage();
    std::vector<t_pdinstance*> instances;
    std::vector<std::vector<std::string>> lines;
    std::size_t longest = 0;
    for (std::size_t i = 1; i < files.size(); ++i) {
        instances.push_back(libpd_new_instance());
        libpd_set_instance(instances.back());
        set_print_hooks();
        for (const std::string& path : paths)
            libpd_add_to_search_path(path.c_str());
        if (!open_patch(files[0]))
            return 1;
        lines.push_back(read_lines(files[i].c_str()));
        if (lines.back().size() > longest)
            longest = lines.back().size();
    }
    for (std::size_t n = 0; n < longest; ++n)
        for (std::size_t i = 0; i < instances.size(); ++i)
            if (n < lines[i].size()) {
                libpd_set_instance(instances[i]);
                send_text(lines[i][n]);
            }
    return 0;
}

// A list of 32 whole numbers from FIRST on, sent to RECEIVER of the
// instance set; false when no such receiver. BAD puts a symbol third, which
// the object reports.
bool send_list(const char* receiver, int first, bool bad = false)
{
    t_atom list[32];
    for (int i = 0; i < 32; ++i)
        libpd_set_float(&list[i], static_cast<float>(first + i));
    if (bad)
        libpd_set_symbol(&list[2], "x");
    return libpd_list(receiver, 32, list) == 0;
}

int threads(int k, long n, bool sequential, bool errors, const std::vector<std::string>& paths,
             const std::vector<std::string>& files)
{
    if (k < 1 || n < 0 || files.size() != 1)
        return usage();
    // Objects are made on this thread alone: Pd cannot make them on two at once.
    std::vector<t_pdinstance*> instances;
    for (int i = 0; i < k; ++i) {
        instances.push_back(libpd_new_instance());
        libpd_set_instance(instances.back());
        set_print_hooks();
        for (const std::string& path : paths)
            libpd_add_to_search_path(path.c_str());
        if (!open_patch(files[0]) || !send_list("threads-b", 1000))
            return 1;
    }
    std::atomic<int> waiting{sequential ? 1 : k};
    std::atomic<long> missed{0};
    auto play = [&](int i) {
        libpd_set_instance(instances[static_cast<std::size_t>(i)]);
        waiting.fetch_sub(1);
        while (waiting.load() > 0)
            std::this_thread::yield();
        for (long m = 0; m < n; ++m)
            if (!send_list("threads-a", static_cast<int>(m % 1000), errors && m % 1000 == 999))
                missed.fetch_add(1);
    };
    std::vector<std::thread> running;
    for (int i = 0; i < k; ++i) {
        running.emplace_back(play, i);
        if (sequential) {
            running.back().join();
            waiting.store(1);
        }
    }
    for (std::thread& t : running)
        if (t.joinable())
            t.join();
    if (missed.load() != 0) {
        std::fprintf(stderr, "pd-libpd: %ld lists found no threads-a\n", missed.load());
        return 1;
    }
    libpd_set_instance(instances[0]);
    if (!send_list("probe-b", 2000) || !send_list("probe-a", 3000)) {
        std::fprintf(stderr, "pd-libpd: no probe-a or probe-b in %s\n", files[0].c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> paths, libs, opens, sends;
    bool interleaved = false, verbose = false, sequential = false, errors = false;
    int thread_count = 0;
    long lists = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool has_value = i + 1 < argc;
        if (arg == "-nogui" || arg == "-noaudio" || arg == "-nomidi" || arg == "-batch" ||
            arg == "-noprefs" || arg == "-nrt" || arg == "-stderr" || arg == "-nostdpath") {
            continue;
        } else if (arg == "-version") {
            std::printf("Pd-%d.%d.%d (libpd, multi-instance)\n", PD_MAJOR_VERSION, PD_MINOR_VERSION,
                        PD_BUGFIX_VERSION);
            return 0;
        } else if (arg == "-verbose") {
            verbose = true;
        } else if (arg == "-interleave") {
            interleaved = true;
        } else if (arg == "-threads" && i + 2 < argc) {
            thread_count = std::atoi(argv[++i]);
            lists = std::atol(argv[++i]);
            if (thread_count < 1)
                return usage();
        } else if (arg == "-sequential") {
            sequential = true;
        } else if (arg == "-errors") {
            errors = true;
        } else if (arg == "-path" && has_value) {
            paths.push_back(argv[++i]);
        } else if (arg == "-lib" && has_value) {
            libs.push_back(argv[++i]);
        } else if (arg == "-open" && has_value) {
            opens.push_back(argv[++i]);
        } else if (arg == "-send" && has_value) {
            sends.push_back(argv[++i]);
        } else if (arg.empty() || arg[0] == '-') {
            return usage();
        } else {
            opens.push_back(arg);
        }
    }

    libpd_set_printhook(libpd_print_concatenator);
    libpd_init();
    set_print_hooks();
    if (verbose)
        libpd_set_verbose(1);
    if (interleaved)
        return interleave(paths, opens);
    if (thread_count > 0)
        return threads(thread_count, lists, sequential, errors, paths, opens);

    for (const std::string& path : paths)
        libpd_add_to_search_path(path.c_str());
    libpd_init_audio(0, 0, 44100);
    for (const std::string& lib : libs)
        load_lib(lib);
    for (const std::string& patch : opens)
        if (!open_patch(patch))
            return 1;
    for (const std::string& message : sends)
        send_text(message);
    // As pd -batch: time runs as fast as the scheduler goes, here up to an hour
    // of Pd's time; "pd quit" ends the process before.
    float none[1] = {0};
    const long ticks_per_hour = 3600L * 44100 / libpd_blocksize();
    for (long tick = 0; tick < ticks_per_hour; ++tick)
        libpd_process_float(1, none, none);
    std::fprintf(stderr, "pd-libpd: the patch did not quit within an hour of Pd's time\n");
    return 1;
}

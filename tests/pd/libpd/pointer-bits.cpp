// pointer-bits EXTDIR PATCH: opens PATCH (pointer-bits.pd) in libpd with the
// external from EXTDIR and sends the list 1 2 P into each inlet of its
// [zygomix], P a pointer atom to a gpointer at 0x4B000000, whose bits read as
// a float are 2^23, a whole number. Pd places its gpointers anywhere, and
// their bits almost never read so; this one shows a pointer taken for a
// number. Prints what Pd printed and exits 1 unless the object refused the
// pointer at both inlets.
#include <z_libpd.h>
#include <z_print_util.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::string printed;

void print_line(const char* line)
{
    std::fprintf(stderr, "%s\n", line);
    printed += line;
    printed += '\n';
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pointer-bits EXTDIR PATCH\n");
        return 2;
    }
    void* const at = reinterpret_cast<void*>(std::uintptr_t{0x4B000000});
    void* page = mmap(at, 4096, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (page != at) {
        std::fprintf(stderr, "pointer-bits: cannot map a page at %p\n", at);
        return 1;
    }
    auto* gp = static_cast<t_gpointer*>(page);
    gpointer_init(gp);

    // Pd 0.53 gives the instance the hook set before the init, Pd 0.54 and
    // later keep both hooks in the instance, made by the init.
    libpd_set_printhook(libpd_print_concatenator);
    libpd_init();
    libpd_set_printhook(libpd_print_concatenator);
    libpd_set_concatenated_printhook(print_line);
    libpd_add_to_search_path(argv[1]);
    const std::string path = argv[2];
    const std::string::size_type slash = path.rfind('/');
    if (!libpd_openfile(path.substr(slash + 1).c_str(),
                        slash == std::string::npos ? "." : path.substr(0, slash).c_str())) {
        std::fprintf(stderr, "pointer-bits: cannot open %s\n", path.c_str());
        return 1;
    }
    printed.clear();
    for (const char* receiver : {"pointer-bits-0", "pointer-bits-1"}) {
        t_pd* to = gensym(receiver)->s_thing;
        if (!to) {
            std::fprintf(stderr, "pointer-bits: no receiver %s in %s\n", receiver, path.c_str());
            return 1;
        }
        t_atom list[3];
        SETFLOAT(&list[0], 1);
        SETFLOAT(&list[1], 2);
        SETPOINTER(&list[2], gp);
        sys_lock();
        pd_list(to, &s_list, 3, list);
        sys_unlock();
    }
    const std::string want = "error: element 3 of List not an integer\n"
                             "error: element 3 of List not an integer\n";
    return printed == want ? 0 : 1;
}

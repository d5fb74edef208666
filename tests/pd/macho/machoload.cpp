// machoload, a Pd library for the tests, never shipped. Loaded with
// `pd -lib DIR/machoload`, it registers a loader with Pd: for a class whose
// file in a folder of Pd's path has a name a macOS Pd of this Pd's precision
// tries (NAME.d_fat single, NAME.darwin-fat-64.so and the others double; or
// NAME/NAME.EXT, as Pd's own loader tries), it maps the slice of this
// process's CPU with tests/macho, binds each import to this Pd's function or
// data of that name, and calls NAME_setup with the class's folder set, as
// Pd's own loader does for a shared library. The loader_t signature is the
// same in Pd 0.53, 0.55 and 0.57: (canvas, object name, folder or null),
// non-zero when loaded. One binary for both precisions: it calls neither
// class_new nor class_new64 itself, which a Pd of the other precision would
// refuse. With ZYGOMIX_MACHO_SHOW set, it posts the file, the slice and its
// UUID.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "m_pd.h"
#include "tests/macho/apple_arm64.h"
#include "tests/macho/macho.h"

extern "C" {
typedef int (*loader_t)(t_canvas* canvas, const char* objectname, const char* path);
void sys_register_loader(loader_t loader);
}

namespace {

#if defined(__aarch64__)
using class_new_t = t_class* (*)(t_symbol*, t_newmethod, t_method, size_t, int, t_atomtype, ...);

// This Pd's class_new and class_new64, looked up rather than imported.
class_new_t pd_class_new = nullptr;
class_new_t pd_class_new64 = nullptr;

// Apple's callers put every variadic argument on the stack. class_new's
// name, methods, size, flags and first type arrive in x0 to x5; the other
// types, up to Pd's limit, ending at A_NULL, in the stack's slots.
template <class_new_t* real>
t_class* class_new_apple(APPLE_ARM64_VARIADIC, ...)
{
    int types[MAXPDARG + 1] = {};
    types[0] = static_cast<int>(x5);
    va_list args;
    va_start(args, APPLE_ARM64_LAST);
    for (int i = 1; i <= MAXPDARG && types[i - 1] != A_NULL; ++i)
        types[i] = va_arg(args, int);
    va_end(args);
    auto type = [&](int i) { return static_cast<t_atomtype>(types[i]); };
    return (*real)(reinterpret_cast<t_symbol*>(x0), reinterpret_cast<t_newmethod>(x1),
                   reinterpret_cast<t_method>(x2), static_cast<size_t>(x3),
                   static_cast<int>(x4), type(0), type(1), type(2), type(3), type(4),
                   type(5), A_NULL);
}

void pd_error_apple(APPLE_ARM64_VARIADIC, ...)
{
    char text[MAXPDSTRING];
    va_list args;
    va_start(args, APPLE_ARM64_LAST);
    vsnprintf(text, sizeof text, reinterpret_cast<const char*>(x1), args);
    va_end(args);
    pd_error(reinterpret_cast<const void*>(x0), "%s", text);
}

// Pd's other variadic functions: a slice that imports one is refused rather
// than called with the wrong convention.
const char* const unshimmed[] = {
    "binbuf_addv", "bug", "c_addmess", "class_addcreator", "class_addmethod",
    "dsp_add", "error", "logpost", "pd_vmess", "pdgui_stub_vnew",
    "pdgui_vmess", "post", "startpost", "sys_open", "sys_vgui", "verbose",
};
#endif

void* resolve(void*, const char* name)
{
#if defined(__aarch64__)
    if (!strcmp(name, "class_new"))
        return pd_class_new ? reinterpret_cast<void*>(class_new_apple<&pd_class_new>) : nullptr;
    if (!strcmp(name, "class_new64"))
        return pd_class_new64 ? reinterpret_cast<void*>(class_new_apple<&pd_class_new64>) : nullptr;
    if (!strcmp(name, "pd_error"))
        return reinterpret_cast<void*>(pd_error_apple);
    for (const char* variadic : unshimmed)
        if (!strcmp(name, variadic))
            return nullptr;
#endif
    return dlsym(RTLD_DEFAULT, name);
}

// Pd never unloads a class's code.
macho::Image images[16];
int loaded = 0;

// The extensions a macOS Pd of this Pd's precision tries, in its order:
// Pd 0.54 and later in double precision try .darwin-CPU-64.so and
// .darwin-CPU-0.so, then the fat forms (s_loader.c), and no single Pd tries
// them; a single Pd tries .d_fat (and others no file here has).
const char* const single_extensions[] = {".d_fat", nullptr};
#if defined(__x86_64__)
#define MACHOLOAD_CPU "amd64"
#elif defined(__aarch64__)
#define MACHOLOAD_CPU "arm64"
#endif
const char* const double_extensions[] = {
    ".darwin-" MACHOLOAD_CPU "-64.so", ".darwin-" MACHOLOAD_CPU "-0.so",
    ".darwin-fat-64.so", ".darwin-fat-0.so", nullptr,
};
const char* const* extensions = single_extensions;

// open_via_path searches `path` first, then the rest of Pd's path: only a
// file found in `path` (or below, for NAME/NAME) counts here.
bool find(const char* path, const char* name, char (&dir)[MAXPDSTRING], char** file)
{
    for (const char* const* extension = extensions; *extension; ++extension) {
        int fd = open_via_path(path, name, *extension, dir, file, MAXPDSTRING, 1);
        if (fd < 0)
            continue;
        close(fd);
        size_t n = strlen(path);
        if (!strncmp(dir, path, n) && (dir[n] == 0 || dir[n] == '/'))
            return true;
    }
    return false;
}

int load_macho(t_canvas*, const char* objectname, const char* path)
{
    // A null path is Pd's last try, after every folder of the path.
    if (!path)
        return 0;
    const char* classname = strrchr(objectname, '/');
    classname = classname ? classname + 1 : objectname;
    char dir[MAXPDSTRING], nested[MAXPDSTRING], *file = nullptr;
    snprintf(nested, sizeof nested, "%s/%s", objectname, classname);
    if (!find(path, objectname, dir, &file) && !find(path, nested, dir, &file))
        return 0;
    char filename[MAXPDSTRING], setup_name[MAXPDSTRING], error[MAXPDSTRING];
    snprintf(filename, sizeof filename, "%s/%s", dir, file);
    snprintf(setup_name, sizeof setup_name, "%s_setup", classname);
    if (loaded == static_cast<int>(sizeof images / sizeof images[0])) {
        pd_error(nullptr, "machoload: %s: too many files loaded", filename);
        return 0;
    }
    macho::Image* image = &images[loaded];
    if (!macho::load(filename, macho::HOST_CPU, resolve, nullptr, image, error, sizeof error)) {
        pd_error(nullptr, "machoload: %s", error);
        return 0;
    }
    auto setup = reinterpret_cast<void (*)()>(macho::symbol(*image, setup_name));
    if (!setup) {
        pd_error(nullptr, "machoload: %s: no %s", filename, setup_name);
        macho::unload(image);
        return 0;
    }
    ++loaded;
    if (getenv("ZYGOMIX_MACHO_SHOW")) {
        char uuid[37];
        macho::uuid_text(*image, uuid);
        post("machoload: %s: %s slice, UUID %s", filename, macho::cpu_name(macho::HOST_CPU), uuid);
    }
    class_set_extern_dir(gensym(dir));
    setup();
    class_set_extern_dir(&s_);
    return 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void machoload_setup()
{
    // This Pd's precision: sys_getfloatsize (the bytes of a t_float) where
    // Pd exports it, 0.55 and 0.57; Pd 0.53 does not, and every 0.53 that
    // loads machoload here is single (Debian's).
    auto floatsize = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "sys_getfloatsize"));
    if (floatsize && floatsize() == 8)
        extensions = double_extensions;
#if defined(__aarch64__)
    pd_class_new = reinterpret_cast<class_new_t>(dlsym(RTLD_DEFAULT, "class_new"));
    pd_class_new64 = reinterpret_cast<class_new_t>(dlsym(RTLD_DEFAULT, "class_new64"));
#endif
    sys_register_loader(load_macho);
}

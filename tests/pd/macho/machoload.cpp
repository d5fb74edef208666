// machoload, a Pd library for the tests, never shipped. Loaded with
// `pd -lib DIR/machoload`, it registers a loader with Pd: for a class whose
// file in a folder of Pd's path is NAME.d_fat (or NAME/NAME.d_fat, as Pd's
// own loader tries), it maps the slice of this process's CPU with
// tests/macho, binds each import to this Pd's function or data of that name,
// and calls NAME_setup with the class's folder set, as Pd's own loader does
// for a shared library. The loader_t signature is the same in Pd 0.53, 0.55
// and 0.57: (canvas, object name, folder or null), non-zero when loaded.
// With ZYGOMIX_MACHO_SHOW set, it posts the file, the slice and its UUID.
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
// Apple's callers put every variadic argument on the stack. class_new's
// name, methods, size, flags and first type arrive in x0 to x5; the other
// types, up to Pd's limit, ending at A_NULL, in the stack's slots.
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
    return class_new(reinterpret_cast<t_symbol*>(x0), reinterpret_cast<t_newmethod>(x1),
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
    "class_new64", "dsp_add", "error", "logpost", "pd_vmess", "pdgui_stub_vnew",
    "pdgui_vmess", "post", "startpost", "sys_open", "sys_vgui", "verbose",
};
#endif

void* resolve(void*, const char* name)
{
#if defined(__aarch64__)
    if (!strcmp(name, "class_new"))
        return reinterpret_cast<void*>(class_new_apple);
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

// open_via_path searches `path` first, then the rest of Pd's path: only a
// file found in `path` (or below, for NAME/NAME) counts here.
bool find(const char* path, const char* name, char (&dir)[MAXPDSTRING], char** file)
{
    int fd = open_via_path(path, name, ".d_fat", dir, file, MAXPDSTRING, 1);
    if (fd < 0)
        return false;
    close(fd);
    size_t n = strlen(path);
    return !strncmp(dir, path, n) && (dir[n] == 0 || dir[n] == '/');
}

int load_dfat(t_canvas*, const char* objectname, const char* path)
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
    sys_register_loader(load_dfat);
}

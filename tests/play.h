// Plays a script through the runner in this process and returns its output.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/generator.h"
#include "runner/script.h"
#include "zygomix/zygomix.h"

struct Played {
    std::string out;
    std::string err;
    int status;
};

inline std::string slurp(std::FILE* f)
{
    std::string s;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;)
        s.push_back(static_cast<char>(c));
    std::fclose(f);
    return s;
}

// As a fresh load of the module: the generator starts from zero.
inline Played play(const std::string& text)
{
    std::fill(std::begin(seed), std::end(seed), 0u);
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), in);
    std::rewind(in);
    const int status = script::run(zygomix_main, in, out, err);
    std::fclose(in);
    return {slurp(out), slurp(err), status};
}

#pragma once
// What the process holds in memory, as the kernel and the C library count it: for tests and
// benchmarks that bound or report the window's memory.
#include <malloc.h>

#include <cstddef>
#include <cstdio>

namespace testsupport {

// The process's resident memory (/proc/self/status), in bytes.
struct Resident {
    size_t rss = 0;   // VmRSS: resident now
    size_t peak = 0;  // VmHWM: the most ever resident
    size_t anon = 0;  // RssAnon: heap, stacks, anonymous maps (software textures' pixels too)
    size_t file = 0;  // RssFile: code and libraries (and any mapped file)
};

inline Resident residentNow() {
    Resident r;
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return r;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        unsigned long kb = 0;
        if (std::sscanf(line, "VmRSS: %lu kB", &kb) == 1) r.rss = kb * 1024;
        else if (std::sscanf(line, "VmHWM: %lu kB", &kb) == 1) r.peak = kb * 1024;
        else if (std::sscanf(line, "RssAnon: %lu kB", &kb) == 1) r.anon = kb * 1024;
        else if (std::sscanf(line, "RssFile: %lu kB", &kb) == 1) r.file = kb * 1024;
    }
    std::fclose(f);
    return r;
}

// Bytes the allocator has handed out and not had back (every arena).
inline size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

}  // namespace testsupport

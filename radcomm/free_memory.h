// How much memory the program can still get: the kernel's estimate of the memory available
// for new work (MemAvailable), bounded by the headroom left under the program's control-group
// limits and under its address-space limit (RLIMIT_AS) when one is set.
#pragma once

#include <string>

// Where the figures are read from; tests point these at files of their own.
struct MemorySources {
    std::string meminfo = "/proc/meminfo";
    std::string cgroupOfProcess = "/proc/self/cgroup";
    std::string cgroupRoot = "/sys/fs/cgroup";
    std::string statm = "/proc/self/statm";
};

// Free bytes; 0 when nothing can be read at all.
unsigned long free_memory(const MemorySources& sources = MemorySources{});

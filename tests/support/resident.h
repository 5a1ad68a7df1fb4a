#pragma once

#include <cstddef>
#include <cstdio>

namespace testkit {

// Resident bytes of this process, 0 where they cannot be read.
inline size_t ResidentBytes() {
#ifdef __linux__
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    unsigned long long pages = 0;
    unsigned long long resident = 0;
    const int read = std::fscanf(statm, "%llu %llu", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? static_cast<size_t>(resident) * 4096 : 0;
#else
    return 0;
#endif
}

}  // namespace testkit

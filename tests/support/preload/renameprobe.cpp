// Loaded into a program with LD_PRELOAD: as each rename starts it writes, to the file that
// RENAME_PROBE names, whether the file being renamed is locked (flock) by anyone, the
// renaming program included, and then renames as asked. A test reads the order of the
// lock and the rename from it without any clock.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern "C" int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static Rename real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    if (const char* report = std::getenv("RENAME_PROBE")) {
        const char* state = "unopened";
        const int fd = open(from, O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            // A second open of the file: its lock conflicts with one held through any other.
            state = flock(fd, LOCK_EX | LOCK_NB) == 0 ? "free" : "locked";
            close(fd);
        }
        if (std::FILE* out = std::fopen(report, "a")) {
            std::fprintf(out, "%s %s\n", state, from);
            std::fclose(out);
        }
    }
    return real(from, to);
}

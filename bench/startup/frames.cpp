// Counts the frames a program composes: preloaded (LD_PRELOAD) into the programs that
// startup.py starts, it notes the time of every buffer swap, GLX or EGL, in the file named
// by SORVANE_BENCH_FRAMES (one line each: CLOCK_MONOTONIC in nanoseconds). Every frame of a
// window that holds the web view is the whole window composed in software under Xvfb, so
// their number says much of where start-up time goes.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void note()
{
    static const int fd = [] {
        const char* path = std::getenv("SORVANE_BENCH_FRAMES");
        return path ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }();
    if (fd < 0)
        return;
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[32];
    const int n = std::snprintf(line, sizeof line, "%lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
    if (n > 0)
        (void)!::write(fd, line, size_t(n));
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void glXSwapBuffers(void* display, unsigned long drawable)
{
    static const auto real = next<void (*)(void*, unsigned long)>("glXSwapBuffers");
    note();
    if (real)
        real(display, drawable);
}

__attribute__((visibility("default"))) unsigned eglSwapBuffers(void* display, void* surface)
{
    static const auto real = next<unsigned (*)(void*, void*)>("eglSwapBuffers");
    note();
    return real ? real(display, surface) : 0;
}

}

// A test double for a stalled file system, preloaded into the program: the
// first look at a file whose path ends in $STALLED_FILE_NAME (a stat or an
// open) creates the file $STALLED_MARKER, so the test knows, and then never
// returns, as on a network file system whose server stopped answering.
// Every other path goes to the C library as usual.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

bool IsStalled(const char* path)
{
    const char* name = std::getenv("STALLED_FILE_NAME");
    if (!path || !name || !*name)
        return false;
    const size_t pathLength = std::strlen(path), nameLength = std::strlen(name);
    return pathLength >= nameLength && std::strcmp(path + pathLength - nameLength, name) == 0;
}

[[noreturn]] void Stall()
{
    if (const char* marker = std::getenv("STALLED_MARKER")) {
        const int fd = static_cast<int>(::syscall(SYS_openat, AT_FDCWD, marker, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        if (fd >= 0)
            ::close(fd);
    }
    for (;;)
        ::pause();
}

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* buffer)
{
    if (IsStalled(path))
        Stall();
    static const auto next = Next<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx");
    return next(dirfd, path, flags, mask, buffer);
}

int stat64(const char* path, struct stat64* buffer)
{
    if (IsStalled(path))
        Stall();
    static const auto next = Next<int (*)(const char*, struct stat64*)>("stat64");
    return next(path, buffer);
}

int lstat64(const char* path, struct stat64* buffer)
{
    if (IsStalled(path))
        Stall();
    static const auto next = Next<int (*)(const char*, struct stat64*)>("lstat64");
    return next(path, buffer);
}

int access(const char* path, int mode)
{
    if (IsStalled(path))
        Stall();
    static const auto next = Next<int (*)(const char*, int)>("access");
    return next(path, mode);
}

int open64(const char* path, int flags, ...)
{
    if (IsStalled(path))
        Stall();
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    // Through the system call itself rather than the next open64, which in
    // the ThreadSanitizer build is its run-time's: called from here, that
    // would record an open that Qt made, whose close from Qt it ignores,
    // and then take the number's reuse by another thread for a race.
    return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

}  // extern "C"

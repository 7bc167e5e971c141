// Loaded into a program under test (LD_PRELOAD): something else takes a
// file's place at the moment the program opens it to read it, as another
// program swapping the file for a link would between the program's check
// and its open, without any timing. The first open for reading (open,
// open64, openat or openat64, but not an O_PATH open, which reads nothing)
// of a name whose last part is VEK_SWAPPED_NAME first renames the file
// VEK_SWAPPED_FROM over the file of that name in its folder; then the call
// goes on as the system makes it.
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>

namespace {

std::atomic<bool> swappedOnce{false};

bool namesSwapped(const char* path)
{
    const char* name = std::getenv("VEK_SWAPPED_NAME");
    if (name == nullptr || *name == '\0' || path == nullptr)
        return false;
    const std::string opened(path);
    const std::string tail = std::string("/") + name;
    return opened == name ||
           (opened.size() > tail.size() && opened.compare(opened.size() - tail.size(), tail.size(), tail) == 0);
}

void swapBefore(const char* path, int flags)
{
    const char* from = std::getenv("VEK_SWAPPED_FROM");
    if (from == nullptr || (flags & O_PATH) != 0 || (flags & O_ACCMODE) == O_WRONLY || !namesSwapped(path) ||
        swappedOnce.exchange(true))
        return;
    std::string target(from);
    target = target.substr(0, target.rfind('/') + 1) + std::getenv("VEK_SWAPPED_NAME");
    (void)std::rename(from, target.c_str());
}

mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(arguments, unsigned int)) : 0;
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    swapBefore(path, flags);
    return next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    swapBefore(path, flags);
    return next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    swapBefore(path, flags);
    return next<int (*)(int, const char*, int, ...)>("openat")(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    swapBefore(path, flags);
    return next<int (*)(int, const char*, int, ...)>("openat64")(folder, path, flags, mode);
}

} // extern "C"

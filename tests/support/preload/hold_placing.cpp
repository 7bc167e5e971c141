// Loaded into a program under test (LD_PRELOAD): holds the program still
// just before it gives a file its name, so a test can act in that moment
// without any timing. The first rename or link (in any of their forms) whose
// new name ends in the file name VEK_HOLD_PLACING makes the file "held" in
// the folder VEK_HOLD_SIGNALS and waits there until the test makes "go"
// beside it; then the call goes on as the system makes it. A folder is held
// the same way: the first mkdir (in either of its forms) of a folder whose
// path ends in the name VEK_HOLD_MAKING, when no file was held first. With
// VEK_REFUSE_RENAME_FLAGS set, a renameat2 with flags fails with EINVAL, as
// on a file system that knows none (NFS).
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

std::atomic<bool> heldOnce{false};

// Whether `path` is the name `variable` holds or ends in "/" and that name.
bool endsInName(const char* variable, const char* path)
{
    const char* file = std::getenv(variable);
    if (file == nullptr || *file == '\0' || path == nullptr)
        return false;
    const std::string name(path);
    const std::string tail = std::string("/") + file;
    return name == file || (name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0);
}

// Says the program is held, then waits for the test's word.
void holdBefore(const char* newName, const char* variable = "VEK_HOLD_PLACING")
{
    const char* signals = std::getenv("VEK_HOLD_SIGNALS");
    if (signals == nullptr || !endsInName(variable, newName) || heldOnce.exchange(true))
        return;
    const std::string folder(signals);
    const int held = ::open((folder + "/held").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (held >= 0)
        ::close(held);
    const std::string go = folder + "/go";
    const timespec pause{0, 1000000};
    while (::access(go.c_str(), F_OK) != 0)
        ::nanosleep(&pause, nullptr);
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int rename(const char* from, const char* to) noexcept
{
    holdBefore(to);
    return next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept
{
    holdBefore(to);
    return next<int (*)(int, const char*, int, const char*)>("renameat")(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    holdBefore(to);
    if (flags != 0 && std::getenv("VEK_REFUSE_RENAME_FLAGS") != nullptr) {
        errno = EINVAL;
        return -1;
    }
    return next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(fromFolder, from, toFolder,
                                                                                       to, flags);
}

int link(const char* from, const char* to) noexcept
{
    holdBefore(to);
    return next<int (*)(const char*, const char*)>("link")(from, to);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept
{
    holdBefore(to);
    return next<int (*)(int, const char*, int, const char*, int)>("linkat")(fromFolder, from, toFolder, to, flags);
}

int mkdir(const char* path, mode_t mode) noexcept
{
    holdBefore(path, "VEK_HOLD_MAKING");
    return next<int (*)(const char*, mode_t)>("mkdir")(path, mode);
}

int mkdirat(int folder, const char* path, mode_t mode) noexcept
{
    holdBefore(path, "VEK_HOLD_MAKING");
    return next<int (*)(int, const char*, mode_t)>("mkdirat")(folder, path, mode);
}

} // extern "C"

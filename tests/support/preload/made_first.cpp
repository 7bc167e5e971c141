// Loaded into a program under test (LD_PRELOAD): another run makes a folder
// first. The first mkdir (in either of its forms) whose path ends in the
// name VEK_MADE_FIRST makes that folder itself just before the call, as a
// second run would between the program's look and its own mkdir; then the
// call goes on as the system makes it, and finds the folder there.
#include <atomic>
#include <cstdlib>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

std::atomic<bool> madeOnce{false};

using MkdirAt = int (*)(int, const char*, mode_t);

MkdirAt systemMkdirAt() { return reinterpret_cast<MkdirAt>(::dlsym(RTLD_NEXT, "mkdirat")); }

bool namesFolder(const char* path)
{
    const char* folder = std::getenv("VEK_MADE_FIRST");
    if (folder == nullptr || *folder == '\0' || path == nullptr)
        return false;
    const std::string name(path);
    const std::string tail = std::string("/") + folder;
    return name == folder || (name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0);
}

void makeFirst(int at, const char* path)
{
    if (namesFolder(path) && !madeOnce.exchange(true))
        (void)systemMkdirAt()(at, path, 0700);
}

} // namespace

extern "C" {

int mkdir(const char* path, mode_t mode) noexcept
{
    makeFirst(AT_FDCWD, path);
    return systemMkdirAt()(AT_FDCWD, path, mode);
}

int mkdirat(int at, const char* path, mode_t mode) noexcept
{
    makeFirst(at, path);
    return systemMkdirAt()(at, path, mode);
}

} // extern "C"

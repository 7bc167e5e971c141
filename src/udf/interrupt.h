// The process-wide interrupt and the temporary files the process made. A
// signal handler only records which signal came; long loops poll
// interrupted() and stop, returning false, and the program then ends the
// way its quit command does. A second signal ends the process at once.
// Temporary files are registered here, so the way out removes whatever a
// stopped computation left behind.
#pragma once

#include <string>

namespace jx_lib {

// From now on SIGINT, SIGTERM and SIGHUP only record the signal; a blocking
// read they cut short returns with EINTR. A signal that comes after the
// first ends the process at once (_exit) with 128 plus the first one's
// number: whoever sends it no longer wants to wait for the way out.
void catchInterrupts();
// Whether an interrupt came. Cheap (one load of a sig_atomic_t); long loops
// call it once per step or per row.
bool interrupted();
// The signal that interrupted the process; 0 while none came.
int interruptSignal();

// The file at path is the process's own until released; removed at process
// exit (or by removeTemporaryFiles) when it is still registered.
void registerTemporaryFile(const std::string& path);
// The file is no longer the registry's to remove (its owner removed it).
void releaseTemporaryFile(const std::string& path);
// The folder at path and all it holds are the process's own until released;
// removed whole at process exit (or by removeTemporaryFiles).
void registerTemporaryFolder(const std::string& path);
void releaseTemporaryFolder(const std::string& path);
// Removes every registered file that is still there; never a file that was
// not registered.
void removeTemporaryFiles();

} // namespace jx_lib

// The process-wide interrupt and the temporary files the process made. A
// signal handler only records which signal came; long loops poll
// interrupted() and stop, returning false, and the program then ends the
// way its quit command does. Temporary files are registered here, so the
// way out removes whatever a stopped computation left behind.
#pragma once

#include <string>

namespace jx_lib {

// From now on SIGINT and SIGTERM only record the signal (the first one
// counts); a blocking read they cut short returns with EINTR.
void catchInterrupts();
// Whether an interrupt came. Cheap; long loops call it once per step.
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

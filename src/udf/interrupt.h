// The process-wide interrupt and the temporary files the process made. A
// signal handler only records which signal came; long loops poll
// interrupted() and stop, returning false, and the program then ends the
// way its quit command does. Only a SIGINT half a second or more after the
// first signal ends the process at once; any other later signal is the same
// request again.
// Temporary files are registered here, so the way out removes whatever a
// stopped computation left behind.
#pragma once

#include <string>

namespace jx_lib {

// From now on SIGINT, SIGTERM and SIGHUP only record the first signal and
// its time; a blocking read they cut short returns with EINTR. A SIGINT at
// least half a second after the first signal ends the process at once
// (_exit) with 128 plus the first one's number: a person pressing Ctrl-C
// again no longer wants to wait for the way out. Any other later signal (a
// repeated SIGHUP or SIGTERM, or anything within half a second) is ignored,
// so the orderly stop goes on. A signal that is ignored (SIG_IGN) when this
// is called stays ignored, as nohup and a script's background jobs ask.
void catchInterrupts();
// Whether an interrupt came. Cheap (one relaxed atomic load); long loops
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

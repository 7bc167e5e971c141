// The program's one engine, built before main and destroyed at exit; every
// command acts on it.
#pragma once

#include "app/vek_engine.h"

extern vek::VekEngine engine;

// The end of a run: the engine writes the indexes and saves the changed
// settings (saveAtEnd), a failure counting as a failed command; gives the
// status the run ends with (runExitStatus).
int endOfRun();

// The program's one engine, built before main and destroyed at exit; every
// command acts on it.
#pragma once

#include "app/vek_engine.h"

extern vek::VekEngine engine;

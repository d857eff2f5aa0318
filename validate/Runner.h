// Runs the selected tests, each in a process of its own where the system
// allows it (so a plug-in that crashes fails one test instead of ending the
// run), prints one line per test and the summary, and answers the exit
// status: 0 when nothing failed, 1 otherwise.
#pragma once

#include "validate/Session.h"

int runValidation(const Options& options);

// The validator's tests, in the order they run (rising strictness within
// each group). Each is a function on a Session that returns normally when it
// passed and throws TestFailure or TestSkipped otherwise.
#pragma once

#include <vector>

#include "validate/Session.h"

struct TestCase {
    const char* name;
    int strictness; // the lowest --strictness that runs it
    void (*run)(Session& session);
};

// Each file of tests adds its own to the list.
void addLifecycleTests(std::vector<TestCase>& tests);
void addParameterTests(std::vector<TestCase>& tests);
void addStateTests(std::vector<TestCase>& tests);
void addAudioTests(std::vector<TestCase>& tests);
void addEventTests(std::vector<TestCase>& tests);
void addAllocationTests(std::vector<TestCase>& tests);
void addThreadTests(std::vector<TestCase>& tests);
void addEditorTests(std::vector<TestCase>& tests);

// All of them, sorted by strictness (stable, so each file's order stays).
std::vector<TestCase> allTests();

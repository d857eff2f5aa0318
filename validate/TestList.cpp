#include "validate/TestList.h"

#include <algorithm>

std::vector<TestCase> allTests() {
    std::vector<TestCase> tests;
    addLifecycleTests(tests);
    addParameterTests(tests);
    addStateTests(tests);
    addAudioTests(tests);
    addEventTests(tests);
    addAllocationTests(tests);
    addThreadTests(tests);
    addEditorTests(tests);
    std::stable_sort(tests.begin(), tests.end(), [](const TestCase& a, const TestCase& b) {
        return a.strictness < b.strictness;
    });
    return tests;
}

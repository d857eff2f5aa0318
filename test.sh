#!/bin/sh
# Builds Quarn for Linux, 32-bit and 64-bit Windows and the two sanitizer
# configurations, and runs every test: natively, and the Windows builds'
# tests under Wine against the real DLLs; then the clang fuzz build, whose
# libFuzzer targets each run for a bounded time. Installs missing Debian packages
# first when run as root (otherwise says what to install).
#   ./test.sh            everything
#   ./test.sh linux      one configuration (linux, win32, win64, asan, tsan, fuzz)
set -eu
cd "$(dirname "$0")"
scripts/deps.sh test

presets=${*:-"linux win32 win64 asan tsan fuzz"}
status=0
for preset in $presets; do
    echo "=== $preset: configure, build, test"
    if cmake --preset "$preset" >/dev/null &&
        cmake --build --preset "$preset" &&
        ctest --preset "$preset"; then
        :
    else
        echo "=== $preset: FAILED" >&2
        status=1
    fi
done

# The README's first command must work on a machine with only the demo's
# packages: configure and build the module and quarn-render with the test-only
# packages hidden from CMake, in a folder of their own.
mkdir -p build
echo "=== demo path: quarn and quarn-render without the test packages"
if cmake -S . -B build/demo-path -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
        >build/demo-path.log 2>&1 &&
    grep -q "tests and benchmarks left out" build/demo-path.log &&
    cmake --build build/demo-path --target quarn quarn-render >>build/demo-path.log 2>&1; then
    echo "demo path: builds without GoogleTest and Google Benchmark"
else
    cat build/demo-path.log >&2
    echo "=== demo path: FAILED" >&2
    status=1
fi

echo "=== format"
if git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror; then
    echo "format: clean"
else
    echo "=== format: FAILED (run clang-format -i on the files above)" >&2
    status=1
fi

if [ "$status" -eq 0 ]; then
    echo "=== all configurations passed"
fi
exit "$status"

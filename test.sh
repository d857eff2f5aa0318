#!/bin/sh
# Builds Quarn for Linux, 32-bit and 64-bit Windows and the two sanitizer
# configurations, and runs every test: natively, and the Windows builds'
# tests under Wine against the real DLLs. Installs missing Debian packages
# first when run as root (otherwise says what to install).
#   ./test.sh            everything
#   ./test.sh linux      one configuration (linux, win32, win64, asan, tsan)
set -eu
cd "$(dirname "$0")"
scripts/deps.sh test

presets=${*:-"linux win32 win64 asan tsan"}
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

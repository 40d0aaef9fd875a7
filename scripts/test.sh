#!/bin/sh
# Builds everything and runs every test; then builds and runs every test again with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/); then runs each fuzz target for
# a short while when clang is installed. Exits non-zero on any failure or sanitizer report.
# KELVANE_FUZZ_SECONDS sets the seconds per fuzz target (default 20; 0 skips fuzzing).
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
build="${KELVANE_BUILD_DIR:-$root/build}"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600

# Sanitizers: any report ends the test program that made it, so ctest fails. The leaks two
# third-party libraries make on their own are listed in tests/lsan.supp, with the reasons. The
# options hold for the build too, which runs the test programs to list their tests.
asan="${KELVANE_ASAN_BUILD_DIR:-$root/build-asan}"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cmake -S "$root" -B "$asan" -G Ninja -DKELVANE_WERROR=ON -DKELVANE_SANITIZE=ON -DKELVANE_BUILD_BENCH=OFF
cmake --build "$asan" --parallel "$(nproc)"
ctest --test-dir "$asan" --output-on-failure --parallel "$(nproc)" --timeout 1200

seconds="${KELVANE_FUZZ_SECONDS:-20}"
if [ "$seconds" -gt 0 ] && command -v clang++ >/dev/null 2>&1; then
  "$root/scripts/fuzz.sh" "$seconds"
fi

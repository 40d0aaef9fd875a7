#!/bin/sh
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for a bounded time.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET [TARGET...]]   (default: 60 seconds, every target)
# New inputs go to build-fuzz/corpus/<target>/ (seeded from fuzz/corpus/<target>/); a finding
# is written to build-fuzz/findings/<target>/ and makes the script exit non-zero. Commit a
# finding under tests/fixtures/regressions/<target>/, named after the fault, with its fix.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
[ $# -gt 0 ] && shift
# Every target named in kTargets of fuzz/entry/fuzz_entries.h, the one list of them.
all_targets=$(sed -n 's/^ *{"\([a-z_]*\)", [A-Za-z]*},.*/\1/p' "$root/fuzz/entry/fuzz_entries.h")
targets="${*:-$all_targets}"
build="${KELVANE_FUZZ_BUILD_DIR:-$root/build-fuzz}"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz.sh: clang++ is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DKELVANE_FUZZ=ON -DKELVANE_BUILD_TESTS=OFF -DKELVANE_BUILD_EDITOR=OFF -DKELVANE_BUILD_BENCH=OFF >/dev/null
binaries=""
for target in $targets; do
  binaries="$binaries fuzz_$target"
done
# shellcheck disable=SC2086
cmake --build "$build" --parallel "$(nproc)" --target $binaries

# The leaks two third-party libraries make on their own are listed in tests/lsan.supp.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

failed=""
for target in $targets; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  start=$(date +%s)
  # -timeout: an input that takes this long is a hang; -malloc_limit_mb: one allocation this
  # large is an unbounded one; both count as findings.
  if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -malloc_limit_mb=512 -print_final_stats=1 -artifact_prefix="$findings/" \
      "$corpus" "$root/fuzz/corpus/$target" >"$build/fuzz-$target.log" 2>&1; then
    status=ok
  else
    status=FAILED
    failed="$failed $target"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz-$target.log" | tail -n 1)
  echo "fuzz $target: $status after $(( $(date +%s) - start )) s, ${runs:-?} inputs (log: $build/fuzz-$target.log)"
done

if [ -n "$failed" ]; then
  echo "fuzz.sh: findings in:$failed" >&2
  for target in $failed; do
    tail -n 40 "$build/fuzz-$target.log" >&2
  done
  exit 1
fi

#!/bin/sh
# Every C++ file the repository tracks is laid out as .clang-format says, so a change shows
# only what it changes. Fix with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -eu
cd "$1"
if ! command -v clang-format >/dev/null 2>&1; then
  echo "clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
if ! command -v git >/dev/null 2>&1 || ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git checkout: the sources to check are the ones git tracks" >&2
  exit 1
fi
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

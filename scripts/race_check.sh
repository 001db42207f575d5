#!/usr/bin/env bash
# Builds the tests of the code that runs on more than one thread (the save's
# parts formatted on two threads and its writer thread, the open's two
# halves of the file and its entities read on two threads, memory made ready
# in the background, the drawing files under them) with clang's
# ThreadSanitizer in a directory of their own, and runs them: any data race
# fails the run.
#   scripts/race_check.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CINDRAL_RACE_DIR:-$root/build-race}"
mkdir -p "$build"

source "$root/scripts/sanitizer_sources.sh"
tests=(
  "$root"/tests/cadhost/dxf/{drawing_files,two_thread_parts,tag_reader}_test.cpp
  "$root"/tests/cadhost/{record_store,leased_file_mapping}_test.cpp
)
# The tests also save to files: the host's file layer with them.
files=("$root"/cadhost/dxf/drawing_files.cpp "$root"/cadhost/errors.cpp)
clang++ -std=c++20 -g -O1 -fsanitize=thread -I"$root" "${tests[@]}" "${dxf_sources[@]}" "${files[@]}" \
  -lgtest -lgtest_main -pthread -o "$build/race_check"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$build/race_check"

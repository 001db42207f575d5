#!/usr/bin/env bash
# Builds the tests of the code that runs on more than one thread (the save's
# parts formatted on two threads and its writer thread, memory made ready in
# the background, the drawing files under them) with clang's ThreadSanitizer
# in a directory of their own, and runs them: any data race fails the run.
#   scripts/race_check.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CINDRAL_RACE_DIR:-$root/build-race}"
mkdir -p "$build"

sources=(
  "$root"/cadhost/dxf/{group_codes,tag,tag_reader,ascii_tag_reader,binary_tag_reader,tag_writer,tag_buffer}.cpp
  "$root"/cadhost/dxf/{grouping,text_codec,values,entity_fields,entity_reader,entity_writer,record_merge}.cpp
  "$root"/cadhost/dxf/{drawing_reader,drawing_writer,two_thread_parts,drawing_files}.cpp
  "$root"/cadhost/{database,entity,errors,geometry,handle,handle_index,large_arrays,names,pooled_text}.cpp
)
tests=(
  "$root"/tests/cadhost/dxf/{drawing_files,two_thread_parts}_test.cpp
  "$root"/tests/cadhost/record_store_test.cpp
)
clang++ -std=c++20 -g -O1 -fsanitize=thread -I"$root" "${tests[@]}" "${sources[@]}" \
  -lgtest -lgtest_main -pthread -o "$build/race_check"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$build/race_check"

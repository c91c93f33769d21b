#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, in three stages:
#   1. the main build (gcc) and the whole suite, with the real-display tests on Xvfb;
#   2. the whole tree under AddressSanitizer + UBSan (clang): the whole suite again, then each
#      fuzz target for MENU_FUZZ_SECONDS;
#   3. the threaded parts (decoder, sound, media) under ThreadSanitizer (clang).
# MENU_STAGES picks stages (default "main san tsan"); MENU_FUZZ_SECONDS sets the fuzzing time.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy
jobs=$(nproc)
stages=${MENU_STAGES:-main san tsan}
: "${MENU_FUZZ_SECONDS:=20}"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Sanitizer builds: optimised enough to run the suite in good time, with line tables for
# the reports, and assertions on.
san_flags=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only"
           "-DCMAKE_C_FLAGS_DEBUG=-O1 -gline-tables-only" -DMENU_BENCH=OFF)
supp=$PWD/tests/sanitizers
started=$SECONDS
stage() { echo "== $1 ($(((SECONDS - started) / 60)) min so far)"; }

if [[ " $stages " == *" main "* ]]; then
  stage "main build"
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
  cmake --build build -j"$jobs"
  ctest --test-dir build --output-on-failure -j"$jobs"
fi

if [[ " $stages " == *" san "* ]]; then
  stage "whole tree under address and undefined-behaviour sanitizers, then fuzzing"
  CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja "${san_flags[@]}" "${launcher[@]}" \
    -DMENU_FUZZ=ON -DMENU_FUZZ_SECONDS="$MENU_FUZZ_SECONDS" >/dev/null
  cmake --build build-san -j"$jobs"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$supp/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp
  ctest --test-dir build-san --output-on-failure -j"$jobs" -E '_fuzz$'
  # Each fuzzer takes one core for MENU_FUZZ_SECONDS.
  ctest --test-dir build-san --output-on-failure -j"$jobs" -R '_fuzz$'
fi

if [[ " $stages " == *" tsan "* ]]; then
  stage "decoder, sound and media under the thread sanitizer"
  CC=clang CXX=clang++ cmake -S . -B build-tsan -G Ninja "${san_flags[@]}" "${launcher[@]}" \
    -DMENU_SANITIZE=thread "-DMENU_ONLY=core;decoder;platform;audio" >/dev/null
  cmake --build build-tsan -j"$jobs" --target decoder_test audio_test platform_media_test
  TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp" \
    ctest --test-dir build-tsan --output-on-failure -j"$jobs" \
    -L '^(decoder_test|audio_test|platform_media_test)$'
fi
stage "done"

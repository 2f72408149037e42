#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, then runs each target over its seed corpus for a
# number of inputs. Usage: scripts/fuzz.sh [runs [target...]]
#   runs    inputs per target (default 1000000; CI runs a short fixed number)
#   target  reader names (module_definition, test_command, ...); default every target
# Inputs the fuzzer finds worth keeping go to build-fuzz/corpus/<target>/, its output to
# build-fuzz/logs/<target>.log; a crash, leak, hang or sanitizer report stops the script with the
# input in build-fuzz/findings/. Reproduce one with
#   build-fuzz/fuzz/fuzz_<target> <input file>
# ZANDREL_FUZZ_BUILD sets another build folder; ZANDREL_FUZZ_JOBS the build's parallel jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZANDREL_FUZZ_BUILD:-$root/build-fuzz}"
runs="${1:-1000000}"
shift || true

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZANDREL_FUZZ=ON -DZANDREL_SANITIZE=address,undefined -DZANDREL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "${ZANDREL_FUZZ_JOBS:-$(nproc)}" --target zandrel_fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$root"/fuzz/*/corpus; do targets+=("$(basename "$(dirname "$dir")")"); done
fi

mkdir -p "$build/findings" "$build/logs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  log="$build/logs/$target.log"
  mkdir -p "$corpus"
  echo "== fuzz_$target: $runs inputs (log: $log)"
  # The targets' own output (log lines) is discarded; the fuzzer's and the sanitizers' stay.
  status=0
  "$build/fuzz/fuzz_$target" -runs="$runs" -close_fd_mask=3 -print_final_stats=1 -timeout=10 \
    -rss_limit_mb=4096 -artifact_prefix="$build/findings/$target-" \
    "$corpus" "$root/fuzz/$target/corpus" >"$log" 2>&1 || status=$?
  grep -E "^(Done |stat::number_of_executed_units|stat::peak_rss_mb)" "$log" || true
  if [ "$status" -ne 0 ]; then
    grep -E "ERROR|SUMMARY|Test unit written" "$log" >&2 || true
    echo "fuzz_$target found something (exit $status): see $log and $build/findings/" >&2
    exit 1
  fi
done
echo "All fuzz targets ran $runs inputs without a finding."

#!/usr/bin/env bash
# Which operations of the game library a whole match reaches. Builds the game tests with gcc's
# coverage instrumentation into build-cov/ (a build of its own: nothing is shared with build/),
# runs only the whole-match tests, and writes docs/match-coverage.md: per class, every operation
# of the class's function list that no match reaches, each with its reason from
# scripts/match-coverage-reasons.txt. Unreached operations without a reason are listed as such
# and make the script fail.
#
# Usage: scripts/coverage.sh [build-dir] [jobs]     (defaults build-cov and 5)
# ZANDREL_COVERAGE_SKIP_BUILD=1 reuses the build and the counters of the last run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-cov}"
jobs="${2:-5}"
# The suites whose fixture plays whole matches on the stand-in match level, and the matches that
# play on to the game's end, its results and their return to the menu, on the match level and on
# every level of the manager's scene tables.
filter='MatchLevelTest.*:MatchModes*:ModeZeroMatch.*:ModeSixMatch.*:ModeThreeTest.*'
filter+=':LevelResultsTest.TheGamesEndShowsTheResultsAndTheirEntryReturnsToTheMenu'
filter+=':SceneTables/EveryTableLevelTest.*'

"$root/scripts/install-deps.sh"
if [ -z "${ZANDREL_COVERAGE_SKIP_BUILD:-}" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZANDREL_WERROR=OFF \
    -DCMAKE_C_FLAGS=--coverage -DCMAKE_CXX_FLAGS=--coverage \
    -DCMAKE_EXE_LINKER_FLAGS=--coverage -DCMAKE_SHARED_LINKER_FLAGS=--coverage
  cmake --build "$build" -j "$jobs" --target test_game
  find "$build" -name '*.gcda' -delete
  "$build/tests/test_game" --gtest_filter="$filter" --gtest_brief=1
fi

json="$build/match-coverage.json"
gcovr --root "$root" --object-directory "$build" --filter "$root/generated/Assembly_CSharp_dll/" \
  --json "$json" -j "$jobs" "$build"
python3 "$root/scripts/match_coverage.py" "$root" "$json" "$root/scripts/match-coverage-reasons.txt" \
  "$root/docs/match-coverage.md"

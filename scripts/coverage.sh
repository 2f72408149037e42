#!/usr/bin/env bash
# Which operations of the game library a whole match reaches. Builds the game tests with gcc's
# coverage instrumentation into build-cov/ (a build of its own: nothing is shared with build/),
# runs only the whole-match tests, and writes docs/match-coverage.md: per class, every operation
# of the class's function list that no match reaches, each with its reason from
# scripts/match-coverage-reasons.txt. The tests run twice: once counting everything they run, once
# leaving out what runs inside a test's stated help (the fixture's `Help`, which stands in for a
# class that is not in play: the menus' set-up, the results screen's next round, ...), so the list
# tells the operations reached in play from those reached only through a test's help. Unreached
# operations, and operations reached only through help, without a reason are listed as such and
# make the script fail.
#
# Usage: scripts/coverage.sh [build-dir] [jobs]     (defaults build-cov and 5)
# ZANDREL_COVERAGE_SKIP_BUILD=1 reuses the build and the two reports of the last run.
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
# The arenas' and the bonus level's matches whose round panel's continue leads to the next round.
filter+=':Modes/MatchRoundPanelTest.*'
filter+=':RandomDropTest.*'

"$root/scripts/install-deps.sh"
if [ -z "${ZANDREL_COVERAGE_SKIP_BUILD:-}" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZANDREL_WERROR=OFF \
    -DCMAKE_C_FLAGS=--coverage -DCMAKE_CXX_FLAGS="--coverage -DZANDREL_COVERAGE_HELP" \
    -DCMAKE_EXE_LINKER_FLAGS=--coverage -DCMAKE_SHARED_LINKER_FLAGS=--coverage
  cmake --build "$build" -j "$jobs" --target test_game
fi

# One run counting the tests' help too, one leaving it out (what play reaches).
report() {
  gcovr --root "$root" --object-directory "$build" --filter "$root/generated/Assembly_CSharp_dll/" \
    --json "$1" -j "$jobs" "$build"
}
with_help="$build/match-coverage-with-help.json"
json="$build/match-coverage.json"
if [ -z "${ZANDREL_COVERAGE_SKIP_BUILD:-}" ]; then
  find "$build" -name '*.gcda' -delete
  "$build/tests/test_game" --gtest_filter="$filter" --gtest_brief=1
  report "$with_help"
  find "$build" -name '*.gcda' -delete
  ZANDREL_COVERAGE_LEAVE_OUT_HELP=1 "$build/tests/test_game" --gtest_filter="$filter" --gtest_brief=1
  report "$json"
fi
python3 "$root/scripts/match_coverage.py" "$root" "$json" "$with_help" \
  "$root/scripts/match-coverage-reasons.txt" "$root/docs/match-coverage.md"

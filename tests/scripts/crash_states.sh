#!/bin/bash
# Power cuts at every moment of a recording and of an import: tests/crash_states/crash_states.py
# traces both with strace, builds every folder a power cut could leave, checks each, and gives
# a sample of them (40 a scenario, seeded; KIFUBAN_CRASH_SEED=N replays one) to the programs.
# The full set by hand: python3 tests/crash_states/crash_states.py BUILD_DIR --all
# Usage: crash_states.sh BUILD_DIR SOURCE_DIR   (exit 77: strace or python3 is missing)
set -u
for tool in strace python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
# strace cannot trace where the process may not be traced (some containers).
strace -qq -o /dev/null true 2>/dev/null || { echo "SKIP: strace cannot trace here"; exit 77; }
exec python3 "$2/tests/crash_states/crash_states.py" "$1" --sample 40 \
    ${KIFUBAN_CRASH_SEED:+--seed "$KIFUBAN_CRASH_SEED"}

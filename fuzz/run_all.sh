#!/usr/bin/env bash
# Runs every fuzz target of BUILD (a build configured with -DTESMAR_FUZZ=ON)
# for SECONDS seconds, all at once, each on its seeds, the inputs kept under
# tests/fuzz_found/<target>/ and its own growing corpus under BUILD/corpus.
# Fails when any target finds a crash, a leak in the program's code or an
# input over the memory limit; the finding is left in BUILD/findings.
#   fuzz/run_all.sh BUILD [SECONDS]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
seconds=${2:-20}
seeds=$build/seeds
findings=$build/findings
rm -rf "$seeds" "$findings"
mkdir -p "$findings"
"$build/fuzz/fuzz_seeds" "$seeds" >/dev/null
# The HDF4 library keeps allocations for the life of the process that no
# call frees; its leaks are not the program's.
export LSAN_OPTIONS="suppressions=$root/fuzz/leak_suppressions.txt:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TESMAR_BACKEND=headless
pids=()
names=()
for target in "$build"/fuzz/fuzz_*; do
  name=${target##*/fuzz_}
  [ "$name" = seeds ] && continue
  corpus=$build/corpus/$name
  found=$root/tests/fuzz_found/$name
  mkdir -p "$corpus" "$seeds/$name" "$findings/$name"
  dirs=("$corpus" "$seeds/$name")
  [ -d "$found" ] && dirs+=("$found")
  "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
    -artifact_prefix="$findings/$name/" -print_final_stats=1 "${dirs[@]}" \
    >"$findings/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "fuzz: ${names[$i]} found a fault; see $findings/${names[$i]}.log" >&2
    tail -n 40 "$findings/${names[$i]}.log" >&2
    failed=1
  else
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$findings/${names[$i]}.log" | tail -n 1 | grep -o '[0-9]*$')
    echo "fuzz: ${names[$i]}: ${runs:-?} runs, nothing found"
  fi
done
exit $failed

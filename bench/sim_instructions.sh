#!/usr/bin/env bash
# Instructions per step of BM_SimStep and BM_RawCrowd, counted by callgrind over the benchmarks'
# counted steps (DS_BENCH_INSTRUCTIONS): unlike the timings, the same from run to run on this
# shared machine, so small changes to the step can be weighed. Set-up and the steps the horde
# takes to settle (bench/NavBench.cpp kSettleSteps) are left out. Each
# configuration runs in its own valgrind, side by side.
#   bench/sim_instructions.sh [BIN_DIR] [ZOMBIES...]   (defaults build/release/bin, 500 and 1000)
set -euo pipefail
bin=${1:-build/release/bin}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(500 1000)
steps=50  # kCountedSteps in bench/NavBench.cpp
command -v valgrind >/dev/null || { echo "needs valgrind (apt-get install valgrind)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for n in "${counts[@]}"; do
  for b in SimStep RawCrowd; do
    DS_BENCH_INSTRUCTIONS=1 valgrind --tool=callgrind --instr-atstart=no \
      --callgrind-out-file="$out/${b}_$n" "$bin/bench_nav" \
      --benchmark_filter="BM_$b/$n\$" >/dev/null 2>&1 &
  done
done
wait
total() { callgrind_annotate --threshold=100 "$1" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'; }
declare -A per
for n in "${counts[@]}"; do
  for b in SimStep RawCrowd; do
    per[${b}_$n]=$(awk -v t="$(total "$out/${b}_$n")" -v s=$steps 'BEGIN { printf "%.0f", t / s }')
    awk -v b="$b/$n" -v i="${per[${b}_$n]}" 'BEGIN { printf "BM_%-14s %8.3f M instructions a step\n", b, i / 1e6 }'
  done
done
for n in "${counts[@]}"; do
  awk -v n="$n" -v s="${per[SimStep_$n]}" -v r="${per[RawCrowd_$n]}" \
    'BEGIN { printf "SimStep/%s / RawCrowd/%s %6.3f\n", n, n, s / r }'
done
if [ -n "${per[SimStep_500]:-}" ] && [ -n "${per[SimStep_1000]:-}" ]; then
  awk -v a="${per[SimStep_1000]}" -v b="${per[SimStep_500]}" \
    'BEGIN { printf "SimStep/1000 / SimStep/500 %6.3f\n", a / b }'
fi

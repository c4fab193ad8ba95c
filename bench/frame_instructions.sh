#!/usr/bin/env bash
# Instructions of two BM_Frame frames, counted by callgrind with llvmpipe on one thread: unlike
# the timings, the same from run to run on this shared machine, so small changes to the shaders
# can be weighed. The shader compiler's share (libLLVM, a first draw under a new state) is left
# out. Each configuration runs in its own valgrind, side by side.
#   bench/frame_instructions.sh [BIN_DIR] [FRAME...]   (defaults build/release/bin and the
#                                                        0-zombie frames at each quality)
set -euo pipefail
bin=${1:-build/release/bin}
shift || true
frames=("$@")
[ ${#frames[@]} -gt 0 ] || frames=(0/dark:0/quality:0 0/dark:0/quality:1 0/dark:0/quality:2
                                    0/dark:1/quality:0 0/dark:1/quality:1 0/dark:1/quality:2)
command -v valgrind >/dev/null || { echo "needs valgrind (apt-get install valgrind)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for f in "${frames[@]}"; do
  n=$(echo "$f" | tr '/:' '__')
  DS_BENCH_INSTRUCTIONS=1 LP_NUM_THREADS=0 valgrind --tool=callgrind --instr-atstart=no \
    --smc-check=all-non-file --callgrind-out-file="$out/$n" "$bin/bench_render" \
    --benchmark_filter="BM_Frame/$f\$" >/dev/null 2>&1 &
done
wait
for f in "${frames[@]}"; do
  n=$(echo "$f" | tr '/:' '__')
  callgrind_annotate --threshold=100 "$out/$n" 2>/dev/null | awk -v f="$f" '
    /PROGRAM TOTALS/ { gsub(",", "", $1); total = $1 }
    /libLLVM/ { gsub(",", "", $1); llvm += $1 }
    END { printf "BM_Frame/%-20s %8.1f M instructions for two frames\n", f, (total - llvm) / 1e6 }'
done

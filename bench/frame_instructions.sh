#!/usr/bin/env bash
# Instructions of two frames, counted by callgrind with llvmpipe on one thread: unlike the
# timings, the same from run to run on this shared machine, so small changes to the shaders can
# be weighed. The shader compiler's share (libLLVM, a first draw under a new state) is left out.
# Each configuration runs in its own valgrind, side by side; "empty" is BM_EmptyFrame (clear and
# swap), and each BM_Frame line gives its ratio to it.
#   bench/frame_instructions.sh [BIN_DIR] [FRAME...]   (defaults build/release/bin, and the
#                                                        0-zombie frames at each quality)
set -euo pipefail
bin=${1:-build/release/bin}
shift || true
frames=("$@")
[ ${#frames[@]} -gt 0 ] || frames=(0/dark:0/quality:0 0/dark:0/quality:1 0/dark:0/quality:2
                                    0/dark:1/quality:0 0/dark:1/quality:1 0/dark:1/quality:2)
frames=(empty "${frames[@]}")
command -v valgrind >/dev/null || { echo "needs valgrind (apt-get install valgrind)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
name() { [ "$1" = empty ] && echo BM_EmptyFrame || echo "BM_Frame/$1"; }
for f in "${frames[@]}"; do
  n=$(echo "$f" | tr '/:' '__')
  DS_BENCH_INSTRUCTIONS=1 LP_NUM_THREADS=0 valgrind --tool=callgrind --instr-atstart=no \
    --smc-check=all-non-file --callgrind-out-file="$out/$n" "$bin/bench_render" \
    --benchmark_filter="$(name "$f")\$" >/dev/null 2>&1 &
done
wait
empty=0
for f in "${frames[@]}"; do
  n=$(echo "$f" | tr '/:' '__')
  m=$(callgrind_annotate --threshold=100 "$out/$n" 2>/dev/null | awk '
    /PROGRAM TOTALS/ { gsub(",", "", $1); total = $1 }
    /libLLVM/ { gsub(",", "", $1); llvm += $1 }
    END { printf "%.1f", (total - llvm) / 1e6 }')
  [ "$f" = empty ] && empty=$m
  awk -v f="$(name "$f")" -v m="$m" -v e="$empty" 'BEGIN {
    printf "%-30s %8.1f M instructions for two frames", f, m
    if (f != "BM_EmptyFrame" && e > 0) printf "  %5.1f× the empty frame", m / e
    printf "\n" }'
done

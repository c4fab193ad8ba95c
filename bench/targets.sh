#!/usr/bin/env bash
# The frame and step targets, each read as the least time over several runs of the benchmarks
# (on a shared machine the least is the figure others' work disturbs least), with the load
# average before and after. Prints each ratio beside its target.
#   bench/targets.sh [BIN_DIR] [ROUNDS]   (defaults build/release/bin, 5; 3 repetitions a round)
set -euo pipefail
bin=${1:-build/release/bin}
rounds=${2:-5}
for b in bench_render bench_nav; do
  [ -x "$bin/$b" ] || { echo "no $bin/$b: build the release preset first" >&2; exit 1; }
done
out=$(mktemp)
trap 'rm -f "$out"' EXIT
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
frames='BM_(EmptyFrame|FrameNoWorld/quality:(0|1)|Frame/0/dark:0/quality:(0|1))$'
steps='BM_(SimStep|RawCrowd)/500$|BM_SimStep/1000$'
for ((r = 1; r <= rounds; ++r)); do
  # Each repetition's own line (not the aggregates): benchmark name, then wall time in ms.
  for run in "bench_render:$frames" "bench_nav:$steps"; do
    "$bin/${run%%:*}" --benchmark_filter="${run#*:}" --benchmark_repetitions=3 2>/dev/null |
      awk '/^BM_/ && $1 !~ /_(mean|median|stddev|cv)$/ { print $1, $2 }' >>"$out"
  done
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v rounds="$rounds" '
  { if (!($1 in least) || $2 < least[$1]) least[$1] = $2 }
  function row(name, num, den, target) {
    if (!(num in least) || !(den in least)) { printf "%-34s no figures\n", name; return }
    ratio = least[num] / least[den]
    printf "%-34s %7.2f ms / %7.2f ms = %5.2f   ", name, least[num], least[den], ratio
    if (target > 0) printf "target %4.1f  %s\n", target, ratio <= target ? "met" : "not met"
    else printf "(what the frame costs before its world)\n"
  }
  END {
    printf "least of %d runs of 3 repetitions each\n", rounds
    row("Frame/0 lit low / empty", "BM_Frame/0/dark:0/quality:0", "BM_EmptyFrame", 4)
    row("Frame/0 lit medium / empty", "BM_Frame/0/dark:0/quality:1", "BM_EmptyFrame", 10)
    row("  no world, low / empty", "BM_FrameNoWorld/quality:0", "BM_EmptyFrame", 0)
    row("  no world, medium / empty", "BM_FrameNoWorld/quality:1", "BM_EmptyFrame", 0)
    row("SimStep/500 / RawCrowd/500", "BM_SimStep/500", "BM_RawCrowd/500", 1.3)
    row("SimStep/1000 / SimStep/500", "BM_SimStep/1000", "BM_SimStep/500", 2.2)
  }' "$out"

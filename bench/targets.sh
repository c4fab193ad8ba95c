#!/usr/bin/env bash
# The frame and step targets, read over several runs of the benchmarks, with the load average
# before and after: each ratio within each run and over the runs, beside its target. The two step
# ratios are read a second way too: timed in turns within one process, which the machine's swings
# from minute to minute do not reach.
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
  # Each repetition's own line (not the aggregates): the run, the benchmark, its wall time in ms.
  for run in "bench_render:$frames" "bench_nav:$steps"; do
    "$bin/${run%%:*}" --benchmark_filter="${run#*:}" --benchmark_repetitions=3 2>/dev/null |
      awk -v r="$r" '/^BM_/ && $1 !~ /_(mean|median|stddev|cv)$/ { print r, $1, $2 }' >>"$out"
  done
  # The step ratios timed in turns within one process: the run, the benchmark, its median ratio.
  "$bin/bench_nav" --benchmark_filter='BM_StepOver' 2>/dev/null |
    awk -v r="$r" '/^BM_/ { for (i = 1; i <= NF; ++i) if ($i ~ /^ratio=/) { sub("ratio=", "", $i); print r, "turns:" $1, $i } }' >>"$out"
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
# A ratio is read within each run (its two benchmarks seconds apart, each the least of its
# repetitions), then over the runs: their median, their range, and how many met the target.
# The least over every run of each benchmark is given too; on a loud machine the two least
# times may come from different moments.
awk -v rounds="$rounds" '
  {
    k = $1 SUBSEP $2
    if (!(k in least) || $3 < least[k]) least[k] = $3
    if (!($2 in best) || $3 < best[$2]) best[$2] = $3
  }
  function row(name, num, den, target,   r, n, i, j, t, ratios, mid, met) {
    n = 0
    for (r = 1; r <= rounds; ++r)
      if (((r SUBSEP num) in least) && ((r SUBSEP den) in least)) ratios[++n] = least[r SUBSEP num] / least[r SUBSEP den]
    if (n == 0) { printf "%-30s no figures\n", name; return }
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && ratios[j - 1] > ratios[j]; --j) { t = ratios[j]; ratios[j] = ratios[j - 1]; ratios[j - 1] = t }
    mid = n % 2 ? ratios[(n + 1) / 2] : (ratios[n / 2] + ratios[n / 2 + 1]) / 2
    printf "%-30s %5.2f (%.2f-%.2f)  least %7.2f / %6.2f ms = %5.2f", name, mid, ratios[1], ratios[n], best[num], best[den], best[num] / best[den]
    if (target > 0) {
      met = 0
      for (i = 1; i <= n; ++i) if (ratios[i] <= target) ++met
      printf "   target %3.1f: %s, in %d of %d runs\n", target, mid <= target ? "met" : "not met", met, n
    } else {
      printf "   (the frame before its world)\n"
    }
  }
  # A ratio timed in turns: each run gives it whole.
  function turns(name, bench, target,   r, n, i, j, t, ratios, mid, met) {
    n = 0
    for (r = 1; r <= rounds; ++r)
      if ((r SUBSEP bench) in least) ratios[++n] = least[r SUBSEP bench]
    if (n == 0) { printf "%-30s no figures\n", name; return }
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && ratios[j - 1] > ratios[j]; --j) { t = ratios[j]; ratios[j] = ratios[j - 1]; ratios[j - 1] = t }
    mid = n % 2 ? ratios[(n + 1) / 2] : (ratios[n / 2] + ratios[n / 2 + 1]) / 2
    met = 0
    for (i = 1; i <= n; ++i) if (ratios[i] <= target) ++met
    printf "%-30s %5.2f (%.2f-%.2f)%33s target %3.1f: %s, in %d of %d runs\n", name, mid, ratios[1], ratios[n], "", target, mid <= target ? "met" : "not met", met, n
  }
  END {
    printf "%d runs of 3 repetitions; each ratio: median over the runs (range), then from the least times\n", rounds
    row("Frame/0 lit low / empty", "BM_Frame/0/dark:0/quality:0", "BM_EmptyFrame", 4)
    row("Frame/0 lit medium / empty", "BM_Frame/0/dark:0/quality:1", "BM_EmptyFrame", 10)
    row("  no world, low / empty", "BM_FrameNoWorld/quality:0", "BM_EmptyFrame", 0)
    row("  no world, medium / empty", "BM_FrameNoWorld/quality:1", "BM_EmptyFrame", 0)
    row("SimStep/500 / RawCrowd/500", "BM_SimStep/500", "BM_RawCrowd/500", 1.3)
    row("SimStep/1000 / SimStep/500", "BM_SimStep/1000", "BM_SimStep/500", 2.2)
    printf "timed in turns in one process (bench/NavBench.cpp TimeInTurns): each run'"'"'s median pair\n"
    turns("  SimStep/500 / RawCrowd/500", "turns:BM_StepOverCrowd/500/iterations:1", 1.3)
    turns("  SimStep/1000 / SimStep/500", "turns:BM_StepOverHalf/1000/iterations:1", 2.2)
  }' "$out"

#!/usr/bin/env bash
# Start-up to the first shown frame: the game (Intro and Menu scenes) beside a bare SDL2 + OpenGL
# window (bench_barewindow), each run RUNS times as a whole process under one X server, median
# wall time in milliseconds. Uses $DISPLAY when set, else starts Xvfb on :91 for the run.
#   bench/startup_time.sh [BIN_DIR] [RUNS]      (defaults build/release/bin and 15)
set -euo pipefail
bin=${1:-build/release/bin}
runs=${2:-15}
xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  Xvfb :91 -screen 0 1920x1080x24 >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:91
  sleep 1
fi
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid"' EXIT
data=$(mktemp -d)

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
measure() {
  local label=$1; shift
  "$@" >/dev/null 2>&1  # one warm-up: the page cache and the shader cache are filled
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    echo $(( (t1 - t0) / 1000000 ))
  done | median | xargs printf '%-40s %6s ms\n' "$label"
}

measure "bare SDL2 + OpenGL window" "$bin/bench_barewindow"
measure "deadstock --scene Intro --frames 1" "$bin/deadstock" --scene Intro --frames 1 --data-dir "$data"
measure "deadstock --scene Menu --frames 1" "$bin/deadstock" --scene Menu --frames 1 --data-dir "$data"
rm -rf "$data"

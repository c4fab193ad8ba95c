#!/usr/bin/env bash
# Windowed survival with the bot playing, under one X server: frame-time median and 99th
# percentile (milliseconds of work per frame, the 60 fps cap's waits left out) at each quality,
# from the run report's "frame_ms". Uses $DISPLAY when set, else starts Xvfb on :92.
#   bench/survival_frames.sh [BIN_DIR] [SECONDS] [WxH]    (defaults build/release/bin, 60, 1920x1080)
set -euo pipefail
bin=${1:-build/release/bin}
seconds=${2:-60}
size=${3:-1920x1080}
xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  Xvfb :92 -screen 0 "${size}x24" >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:92
  sleep 1
fi
data=$(mktemp -d)
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid"; rm -rf "$data"' EXIT
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for q in low medium high; do
  report=$("$bin/deadstock" --game survival --autoplay --seed 1 --audio off --window "$size" --quality "$q" \
    --seconds "$seconds" --data-dir "$data" 2>/dev/null | tail -1)
  frames=$(echo "$report" | grep -o '"frame_ms":{[^}]*}' || echo "no frame times")
  printf '%-7s %s\n' "$q" "$frames"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

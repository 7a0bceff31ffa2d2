#!/usr/bin/env bash
# OpenCV threads for PP-OCR (高精度) with 2 recognition workers: for each
# `ocr-threads` value, the latency of one client alone and the throughput of
# two clients at once on a 1280 × 720 screenshot with 10 lines of 16-px text.
# usage: server/bench/ocr_threads.sh [BUILD_DIR] [THREADS...]   (Release build; default 1 2)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build/server-release}"
shift || true
counts=("${@:-1 2}")
server="$build/server/molan-server"
work="$(mktemp -d)"
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
(cd "$here" && python3 -c "import accuracy; accuracy.render_screen('$work/screen.png', accuracy.LINES[20:30], 16)")
run=0
for threads in ${counts[@]}; do
  run=$((run + 1))
  "$server" --data "$work/data$run" --port 0 --workers 2 --ocr-threads "$threads" \
    --personal-free 1000000 --public-free 1000000 2> "$work/server.log" &
  pid=$!
  for _ in $(seq 300); do grep -q 'listening on' "$work/server.log" && break; sleep 0.1; done
  port=$(sed -n 's/.*listening on [0-9.]*:\([0-9]*\).*/\1/p' "$work/server.log")
  for i in 0 1; do "$server" admin --data "$work/data$run" create-account "bench000$i" benchpass1 100 >/dev/null; done
  echo "== ocr-threads $threads: $(grep -o 'engines: .*' "$work/server.log")"
  python3 "$here/load.py" "$port" recognize --kind 高精度 --picture "$work/screen.png" --connections 1 --seconds 12
  python3 "$here/load.py" "$port" recognize --kind 高精度 --picture "$work/screen.png" --connections 2 --seconds 16
  echo "resident memory: $(grep VmRSS /proc/$pid/status | awk '{print $2/1024 " MiB"}')"
  kill -TERM "$pid"; wait "$pid" || true; pid=""
done

#!/usr/bin/env bash
# Serving past one machine, measured on this one: recognitions per second and
# latency with 1, 2 and 3 molan-servers (one recognition worker each) on one
# PostgreSQL behind haproxy, then logins per second of one server on each
# store. Runs under nice; prints one line per measurement.
# usage: server/bench/cluster_bench.sh [--seconds S] [--connections C]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
repo="$(pwd)"
seconds=8 connections=6
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --connections) connections="$2"; shift 2 ;;
    *) echo "usage: cluster_bench.sh [--seconds S] [--connections C]" >&2; exit 2 ;;
  esac
done
server="$repo/build/native/server/molan-server"
work=$(mktemp -d /tmp/molan-cluster-bench-XXXXXX)
chmod 755 "$work"
trap 'server/cluster/cluster.sh stop "$work/c" 2>/dev/null || true; rm -rf "$work"' EXIT
export OMP_THREAD_LIMIT=1
/usr/bin/python3 - "$work/page.png" <<'PY'
import sys
from PIL import Image, ImageDraw, ImageFont
font = ImageFont.truetype("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 18)
image = Image.new("L", (520, 130), 255)
draw = ImageDraw.Draw(image)
for i, line in enumerate(["墨澜文字识别 load test 2026", "The quick brown fox jumps over", "识别结果按行返回，含标点。", "Line four: 12345 67890"]):
    draw.text((10, 8 + 30 * i), line, fill=0, font=font)
image.save(sys.argv[1])
PY
port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
accounts() {  # ARGS: store options...
  for i in $(seq 0 $((connections - 1))); do
    "$server" admin --data "$work/admin" "$@" --hash-ops 1 --hash-mem-kib 64 \
      create-account "$(printf 'bench%04d' "$i")" benchpass1 1000000 >/dev/null
  done
}
for n in 1 2 3; do
  front=$(port); first=$(( $(port) % 20000 + 30000 ))
  server/cluster/cluster.sh start "$work/c" --servers "$n" --port "$front" --first-server-port "$first" -- \
    --workers 1 --ocr-threads 1 --queue 64 --personal-free 0 --public-free 0 >/dev/null
  accounts --store postgres --database "$(cat "$work/c/database")"
  printf '%d server(s) behind haproxy: ' "$n"
  nice -n 10 /usr/bin/python3 server/bench/load.py "$front" recognize --connections "$connections" \
    --seconds "$seconds" --picture "$work/page.png" --kind 标准
  server/cluster/cluster.sh stop "$work/c"
done
# Logins: one server alone, light password hashing so the store's part shows.
for store in sqlite postgres; do
  opts=(--data "$work/login-$store")
  if [ "$store" = postgres ]; then
    PG_DURABLE=1 server/cluster/pg_temp.sh start "$work/pg" >"$work/conninfo"
    opts+=(--store postgres --database "$(cat "$work/conninfo")")
  fi
  mkdir -p "$work/admin"; rm -rf "$work/admin"/*
  "$server" admin "${opts[@]}" --hash-ops 1 --hash-mem-kib 64 create-account bench0000 benchpass1 >/dev/null
  for i in $(seq 1 $((connections - 1))); do
    "$server" admin "${opts[@]}" --hash-ops 1 --hash-mem-kib 64 create-account "$(printf 'bench%04d' "$i")" benchpass1 >/dev/null
  done
  p=$(port)
  "$server" "${opts[@]}" --port "$p" --workers 1 --account-workers 2 >"$work/login.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 300); do grep -q "listening on" "$work/login.log" && break; sleep 0.1; done
  printf 'logins on %s: ' "$store"
  nice -n 10 /usr/bin/python3 server/bench/load.py "$p" login --connections "$connections" --seconds "$seconds"
  kill "$pid"; wait "$pid" || true
  [ "$store" = postgres ] && server/cluster/pg_temp.sh stop "$work/pg"
done

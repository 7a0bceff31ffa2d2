#!/usr/bin/env bash
# The whole arrangement on one machine: PostgreSQL in a temporary data folder,
# N molan-server processes on loopback ports sharing it, haproxy in front.
#   cluster.sh start DIR [--servers N] [--port FRONT] [--first-server-port P]
#                        [--server BINARY] [-- molan-server options...]
#       prints "endpoint 127.0.0.1:FRONT" once every part answers
#   cluster.sh stop DIR   stops haproxy, the servers (SIGTERM) and PostgreSQL,
#                         then removes DIR
# Server i listens on P+i-1 with its own data folder DIR/server-i (published
# clients) and log DIR/server-i.log; its pid is in DIR/server-i.pid.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

start() {
  local dir="$1"; shift
  local servers=3 front=7365 first=7401 binary="$here/../../build/native/server/molan-server"
  while [ $# -gt 0 ]; do
    case "$1" in
      --servers) servers="$2"; shift 2 ;;
      --port) front="$2"; shift 2 ;;
      --first-server-port) first="$2"; shift 2 ;;
      --server) binary="$2"; shift 2 ;;
      --) shift; break ;;
      *) echo "cluster: unknown option $1" >&2; exit 2 ;;
    esac
  done
  mkdir -p "$dir"
  dir="$(cd "$dir" && pwd)"
  chmod 755 "$dir"  # PostgreSQL runs as its own user below it
  local conninfo
  conninfo=$("$here/pg_temp.sh" start "$dir/pg")
  echo "$conninfo" >"$dir/database"
  for i in $(seq 1 "$servers"); do
    local port=$((first + i - 1))
    mkdir -p "$dir/server-$i"
    # All connections arrive from the balancer's address: the per-address
    # connection limit is haproxy's (see haproxy.cfg), and a per-address
    # registration limit would count every client as one address, so both
    # are lifted on the servers (options after -- may set them again).
    "$binary" --listen 127.0.0.1 --port "$port" --data "$dir/server-$i" --store postgres --database "$conninfo" \
      --max-per-address 100000 --address-registrations 1000000 "$@" >"$dir/server-$i.log" 2>&1 &
    echo $! >"$dir/server-$i.pid"
  done
  for i in $(seq 1 "$servers"); do
    for _ in $(seq 1 600); do
      grep -q "listening on" "$dir/server-$i.log" && break
      kill -0 "$(cat "$dir/server-$i.pid")" 2>/dev/null || { cat "$dir/server-$i.log" >&2; stop "$dir"; exit 1; }
      sleep 0.1
    done
    grep -q "listening on" "$dir/server-$i.log" || { echo "cluster: server $i did not start" >&2; stop "$dir"; exit 1; }
  done
  # haproxy's configuration: the sample with this run's ports.
  {
    sed -e '/^  server /d' -e "s/^  bind .*/  bind 127.0.0.1:$front/" "$here/haproxy.cfg"
    for i in $(seq 1 "$servers"); do
      echo "  server s$i 127.0.0.1:$((first + i - 1)) check inter 1s fall 2 rise 1"
    done
  } >"$dir/haproxy.cfg"
  haproxy -f "$dir/haproxy.cfg" -D -p "$dir/haproxy.pid" >"$dir/haproxy.log" 2>&1 \
    || { grep ALERT "$dir/haproxy.log" >&2; stop "$dir"; exit 1; }
  echo "endpoint 127.0.0.1:$front"
}

stop() {
  local dir="$1"
  [ -f "$dir/haproxy.pid" ] && kill "$(cat "$dir/haproxy.pid")" 2>/dev/null || true
  local pids=()
  for f in "$dir"/server-*.pid; do
    [ -f "$f" ] || continue
    kill -TERM "$(cat "$f")" 2>/dev/null && pids+=("$(cat "$f")")
  done
  for p in "${pids[@]}"; do
    for _ in $(seq 1 100); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$p" 2>/dev/null || true
  done
  "$here/pg_temp.sh" stop "$dir/pg"
  rm -rf "$dir"
}

case "${1:-}" in
  start) shift; start "$@" ;;
  stop) stop "$2" ;;
  *) echo "usage: cluster.sh start DIR [options] [-- server options] | stop DIR" >&2; exit 2 ;;
esac

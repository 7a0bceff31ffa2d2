#!/usr/bin/env bash
# A throw-away PostgreSQL cluster in a folder, reachable only through a Unix
# socket in that folder (no TCP port, so several runs never collide).
#   pg_temp.sh start DIR     initdb + start; prints the connection string
#   pg_temp.sh stop DIR      fast shutdown, then removes DIR
#   pg_temp.sh run CMD...    start in a new temporary folder, export
#                            MOLAN_TEST_DATABASE, run CMD, stop; CMD's status
# initdb refuses to run as root: as root the cluster runs as the `postgres`
# user Debian's package creates, in a folder that user owns.
# PG_DURABLE=1 keeps fsync on (benchmarks of the charge's cost); tests turn it
# off since the cluster is thrown away anyway.
set -euo pipefail

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$pgbin/initdb" ] || { echo "pg_temp: no PostgreSQL server (scripts/setup installs it)" >&2; exit 1; }
as_owner=()
if [ "$(id -u)" = 0 ]; then as_owner=(runuser -u postgres --); fi

conninfo() { echo "host=$1 port=5432 user=molan dbname=postgres"; }

start() {
  local dir="$1"
  mkdir -p "$dir"
  [ "$(id -u)" = 0 ] && chown postgres: "$dir"
  chmod 755 "$dir"
  "${as_owner[@]}" "$pgbin/initdb" -D "$dir/data" -A trust -U molan -E UTF8 --locale=C --no-sync >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  local durable="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  [ "${PG_DURABLE:-0}" = 1 ] && durable=""
  "${as_owner[@]}" "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-k $dir -p 5432 -c listen_addresses='' -c max_connections=200 $durable" start >/dev/null \
    || { cat "$dir/server.log" >&2; exit 1; }
  conninfo "$dir"
}

stop() {
  local dir="$1"
  if [ -d "$dir/data" ]; then
    "${as_owner[@]}" "$pgbin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "${1:-}" in
  start) start "$2" ;;
  stop) stop "$2" ;;
  run)
    shift
    dir=$(mktemp -d /tmp/molan-pg-XXXXXX)
    trap 'stop "$dir"' EXIT
    export MOLAN_TEST_DATABASE
    MOLAN_TEST_DATABASE=$(start "$dir")
    status=0
    "$@" || status=$?
    exit $status
    ;;
  *) echo "usage: pg_temp.sh start DIR | stop DIR | run COMMAND..." >&2; exit 2 ;;
esac

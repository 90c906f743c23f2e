#!/usr/bin/env bash
# Runs a command in a network namespace of its own (loopback only, or with
# --default-route an adapter 10.200.0.2/24 and a default route through it: one end of
# a veth pair whose other end stays in the namespace, so that no traffic leaves the
# machine) and in a D-Bus session of its own.
#   in_namespace.sh [--default-route] -- COMMAND...
set -euo pipefail
route=0
if [ "${1:-}" = --default-route ]; then route=1; shift; fi
[ "${1:-}" = -- ] && shift
exec unshare --net bash -c '
  set -e
  ip link set lo up
  if [ "$0" = 1 ]; then
    ip link add d0 type veth peer name d1
    ip addr add 10.200.0.2/24 dev d0
    ip link set d1 up
    ip link set d0 up
    ip route add default via 10.200.0.1
  fi
  exec dbus-run-session -- "$@"' "$route" "$@"

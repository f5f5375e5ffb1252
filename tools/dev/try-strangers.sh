#!/bin/bash
# tools/dev/try-strangers.sh: a served world tried from thirty addresses at
# once, as strangers on the network would. As root.
#   tools/dev/try-strangers.sh [OPTIONS] STRANGER PORT ACCOUNT PASSWORD [UPDATE-FILE]
# STRANGER is the built zorvo_world_stranger. Makes (once) a network
# namespace `strangers` joined to this machine by a veth pair: 10.93.0.1 on
# this side, 10.93.1.1 to 10.93.1.30 on the other. Serve the world on
# 10.93.0.1 (`zorvo-ranch --host 10.93.0.1:PORT`, or the server with
# `--listen 10.93.0.1`): the first run makes the address and says that
# nothing listens yet. From each address 40 trickling and 40 idle
# connections are held for 40 s (and, with UPDATE-FILE, the name of a file
# the world offers, ten downloads of it left unread); meanwhile ACCOUNT
# logs in 40 times from this machine, timed, and the server's threads,
# resident memory and sockets are sampled. OPTIONS, each from every one of
# the thirty addresses, for the same 40 s:
#   --bodies N     N game requests (a contacts import) whose body is one
#                  byte short of the largest the world takes, all sent but
#                  the last byte
#   --unread N     N downloads of UPDATE-FILE from a 4 KiB receive buffer,
#                  never read (instead of the ten)
#   --checks RATE  RATE update checks a second without a session
#   --only         none of the trickling and idle connections
# What each kind of connection got is summed over the addresses. One
# address holds 32 connections at most: kinds asked for together share them.
# `ip netns del strangers` takes the namespace away again.
set -euo pipefail
bodies=0 unread=0 checks=0 only=0
while [ $# -gt 0 ]; do
  case $1 in
    --bodies) bodies=$2; shift 2 ;;
    --unread) unread=$2; shift 2 ;;
    --checks) checks=$2; shift 2 ;;
    --only) only=1; shift ;;
    *) break ;;
  esac
done
[ $# -ge 4 ] || { sed -n '3,4p' "$0" >&2; exit 2; }
stranger=$1 port=$2 account=$3 password=$4 update=${5:-}
[ "$unread" -eq 0 ] || [ -n "$update" ] || { echo "--unread needs UPDATE-FILE" >&2; exit 2; }
host=10.93.0.1
seconds=40

if ! ip netns list | grep -qw strangers; then
  ip netns add strangers
  ip link add tries-host type veth peer name tries-ns
  ip link set tries-ns netns strangers
  ip addr add $host/16 dev tries-host
  ip link set tries-host up
  ip netns exec strangers ip link set lo up
  ip netns exec strangers ip link set tries-ns up
  for i in $(seq 1 30); do ip netns exec strangers ip addr add "10.93.1.$i/16" dev tries-ns; done
  ip netns exec strangers ip route add default via $host
fi

server=$(ss -ltnpH "sport = :$port" | sed -n 's/.*pid=\([0-9]*\).*/\1/p' | head -n 1)
[ -n "$server" ] || { echo "nothing listens on port $port" >&2; exit 1; }
out=$(mktemp -d)
from() { ip netns exec strangers "$stranger" "$host:$port" --from "10.93.1.$1" "${@:2}"; }
# The largest body, asked once: a world under load answers slowly.
if [ "$bodies" -gt 0 ]; then
  largest=$(from 1 largest-body 7020 | awk '{ print $3 }')
  echo "the world takes a body of $largest bytes at most for a contacts import"
fi
for i in $(seq 1 30); do
  if [ "$only" -eq 0 ]; then
    from "$i" slow 40 $seconds > "$out/slow.$i" &
    from "$i" idle 40 $seconds > "$out/idle.$i" &
  fi
  [ "$bodies" -eq 0 ] || from "$i" bodies "$bodies" $seconds 7020 "$largest" > "$out/bodies.$i" &
  [ "$unread" -eq 0 ] || from "$i" downloads "$update" "$unread" $seconds > "$out/downloads.$i" &
  [ "$checks" -eq 0 ] || from "$i" checks "$checks" $seconds > "$out/checks.$i" &
done
[ -z "$update" ] || [ "$unread" -gt 0 ] || from 30 downloads "$update" 10 $seconds > "$out/downloads.30" &
# The most threads, memory and sockets the server holds while they are there.
(
  most_threads=0 most_kib=0 most_sockets=0
  for _ in $(seq 1 $((seconds * 2 + 10))); do
    threads=$(awk '/^Threads/ {print $2}' "/proc/$server/status")
    kib=$(awk '/^VmRSS/ {print $2}' "/proc/$server/status")
    sockets=$(find "/proc/$server/fd" -lname 'socket:*' 2>/dev/null | wc -l)
    [ "$threads" -le "$most_threads" ] || most_threads=$threads
    [ "$kib" -le "$most_kib" ] || most_kib=$kib
    [ "$sockets" -le "$most_sockets" ] || most_sockets=$sockets
    sleep 0.5
  done
  echo "server: at most $most_threads threads, $((most_kib / 1024)) MiB resident, $most_sockets sockets"
) > "$out/server" &
sleep 3
"$stranger" "$host:$port" login "$account" "$password" 40
wait
cat "$out/server"
# Each tool says every 4 s how many of its connections the world keeps.
if [ "$only" -eq 0 ]; then
  for kind in slow idle; do
    echo "$kind, kept by the world at each look: $(awk 'FNR > 1 { n[FNR] += $2; if (FNR > m) m = FNR }
      END { for (k = 2; k <= m; ++k) printf "%d ", n[k] }' "$out/$kind".*)"
  done
fi
# The last line opening with PREFIX of each address's KIND output, its
# "what ×n;" counts summed over the addresses.
summed() {
  for f in "$out/$1".*; do grep "^$2" "$f" | tail -n 1; done |
    awk -F': ' '{ n = split($2, part, ";")
                  for (i = 1; i <= n; ++i) {
                    what = part[i]; sub(/^ +/, "", what); if (what == "") continue
                    count = what; sub(/.*×/, "", count); sub(/ ×[0-9]+$/, "", what)
                    if (!(what in sum)) order[++kinds] = what
                    sum[what] += count
                  } }
                END { for (k = 1; k <= kinds; ++k) printf "%s ×%d; ", order[k], sum[order[k]]; print "" }'
}
[ "$bodies" -eq 0 ] || echo "bodies, what they got at the last look: $(summed bodies 'bodies at ')"
[ -z "$update" ] || echo "downloads, what they got at the last look: $(summed downloads 'downloads at ')"
if [ "$checks" -gt 0 ]; then
  echo "checks, what they got: $(summed checks 'checks: .*×')"
  awk '/ asked in / { asked += $2; missed += $(NF - 1) } END { print "checks: " asked " asked, " missed " missed" }' \
    "$out"/checks.*
  awk '/^check time/ { p99 = $7 + 0; if (p99 > most) most = p99 } END { print "checks: the worst address p99 " most " ms" }' \
    "$out"/checks.*
fi
rm -rf "$out"

#!/bin/bash
# tools/dev/try-strangers.sh: a served world tried from thirty addresses at
# once, as strangers on the network would. As root.
#   tools/dev/try-strangers.sh STRANGER PORT ACCOUNT PASSWORD [UPDATE-FILE]
# STRANGER is the built zorvo_world_stranger. Makes (once) a network
# namespace `strangers` joined to this machine by a veth pair: 10.93.0.1 on
# this side, 10.93.1.1 to 10.93.1.30 on the other. Serve the world on
# 10.93.0.1 (`zorvo-ranch --host 10.93.0.1:PORT`, or the server with
# `--listen 10.93.0.1`): the first run makes the address and says that
# nothing listens yet. From each address 40 trickling and 40 idle
# connections are held for 40 s (and, with UPDATE-FILE, ten downloads of it
# left unread); meanwhile ACCOUNT logs in 40 times from this machine, timed,
# and the server's threads and resident memory are sampled.
# `ip netns del strangers` takes the namespace away again.
set -euo pipefail
[ $# -ge 4 ] || { sed -n '3,4p' "$0" >&2; exit 2; }
stranger=$1 port=$2 account=$3 password=$4 update=${5:-}
host=10.93.0.1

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
for i in $(seq 1 30); do
  ip netns exec strangers "$stranger" "$host:$port" --from "10.93.1.$i" slow 40 40 > "$out/slow.$i" &
  ip netns exec strangers "$stranger" "$host:$port" --from "10.93.1.$i" idle 40 40 > "$out/idle.$i" &
done
[ -z "$update" ] || ip netns exec strangers "$stranger" "$host:$port" --from 10.93.1.30 downloads "$update" 10 40 > "$out/downloads" &
# The most threads and memory the server holds while they are there.
(
  most_threads=0 most_kib=0
  for _ in $(seq 1 90); do
    threads=$(awk '/^Threads/ {print $2}' "/proc/$server/status")
    kib=$(awk '/^VmRSS/ {print $2}' "/proc/$server/status")
    [ "$threads" -le "$most_threads" ] || most_threads=$threads
    [ "$kib" -le "$most_kib" ] || most_kib=$kib
    sleep 0.5
  done
  echo "server: at most $most_threads threads, $((most_kib / 1024)) MiB resident"
) > "$out/server" &
sleep 3
"$stranger" "$host:$port" login "$account" "$password" 40
wait
cat "$out/server"
# Each tool says every 4 s how many of its connections the world keeps.
for kind in slow idle; do
  echo "$kind, kept by the world at each look: $(awk 'FNR > 1 { n[FNR] += $2; if (FNR > m) m = FNR }
    END { for (k = 2; k <= m; ++k) printf "%d ", n[k] }' "$out/$kind".*)"
done
[ -z "$update" ] || tail -n 1 "$out/downloads"
rm -rf "$out"

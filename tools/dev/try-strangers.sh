#!/bin/bash
# tools/dev/try-strangers.sh: a served world tried from thirty addresses at
# once, as strangers on the network would. As root (but for --loopback).
#   tools/dev/try-strangers.sh [OPTIONS] STRANGER PORT ACCOUNT PASSWORD [UPDATE-FILE]
# STRANGER is the built zorvo_world_stranger. Makes (once) a network
# namespace `strangers` joined to this machine by a veth pair: 10.93.0.1
# and fd93::1 on this side, on the other thirty addresses for each kind of
# stranger (10.93.K.1 to 10.93.K.30, and the IPv6 /64s fd93:0:0:KNN::/64,
# NN from 01 to 30). Serve the world on 10.93.0.1 (`zorvo-ranch --host
# 10.93.0.1:PORT`, or the server with `--listen 10.93.0.1`), or on fd93::1
# with --ipv6: the first run makes the addresses and says that nothing
# listens yet. From each address 40 trickling and 40 idle connections are
# held for 40 s (and, with UPDATE-FILE, the name of a file the world
# offers, ten downloads of it left unread, one from each of ten addresses
# of their own); meanwhile ACCOUNT logs in 40 times from this machine,
# timed, five from each of eight addresses (10.93.0.11 to .18, or the
# /64s fd93:0:0:f01:: to f08::; a world bounds the hashes one place asks
# for an account), and the server's threads, resident memory and sockets,
# and the kernel's TCP memory, are sampled. OPTIONS, each from every one
# of the thirty addresses of its kind, for the same time:
#   --bodies N       N game requests (a contacts import) whose body is one
#                    byte short of the largest the world takes, all sent
#                    but the last byte
#   --unread N       N downloads of UPDATE-FILE from a 4 KiB receive
#                    buffer, never read (instead of the ten)
#   --checks RATE    RATE update checks a second without a session
#   --expect N       N heads that wait for "100 Continue", declaring a body
#                    of --expect-bytes (8192) they never send; reopened
#   --imports N      N contacts imports without a session, their 64 KiB
#                    sent 1 KiB a second; reopened
#   --later N        N connections that ask the world's id, then trickle a
#                    next head a byte every 0.5-0.9 s; reopened
#   --restarts N     N unread downloads of UPDATE-FILE, each asked again
#                    every 21 s, the old one left open unread
#   --own-logins N   an account of each address's own, logged in to back
#                    to back on N connections
#   --only           none of the trickling and idle connections
#   --ipv6           the world on [fd93::1]:PORT, the strangers from their
#                    /64s; --one-64 puts each kind's thirty in one /64
#   --seconds S      S seconds instead of 40
#   --spread N       (with --ipv6) each kind's strangers from N /64s of
#                    --prefixes P /48s of its own (fd94:K:1::/48 to
#                    fd94:K:P::/48, K the kind's number) instead of its
#                    thirty addresses: one stranger tool for each kind, its
#                    counts each N times as many, every connection bound to
#                    an address of the next /64 in turn (IP_FREEBIND, a
#                    local route for fd94::/16 in the namespace); the kinds'
#                    outputs are shown as the tools said them
#   --prefixes P     the /48s each kind's --spread is over (1)
#   --spread-logins  (with --spread) each /64 logs in back to back to an
#                    account of its own, registered first
#   --spread-guesses (with --spread) each /64 guesses ACCOUNT's password
#                    back to back
#   --spread-registrations
#                    (with --spread) each /64 registers accounts back to back
# With any of --expect, --imports, --later, --restarts or --own-logins, this
# machine also asks the world's id 40 times and imports 1,000 of ACCOUNT's
# contacts 20 times, each timed. What each kind of connection got, and
# when, is summed over the addresses. One address (or /64) holds 32
# connections at most: --bodies, --unread and --checks share the addresses
# of the trickling and idle connections, the other kinds have thirty each.
# Where the strangers speak from, and the world:
#   --loopback       no namespace: the world on 127.0.0.1 (with --ipv6 on
#                    [::1]) and every address above on the loopback, bound
#                    by the tool: 127.0.K.N for 10.93.K.N (Linux answers for
#                    all of 127.0.0.0/8: no root needed), with --ipv6
#                    fd95:0:0:KNN::1 for fd93:0:0:KNN::1, of a local route
#                    for fd95::/48 on lo made here (as root; without it,
#                    IPv4 only), the --spread /48s of one for fd94::/16
#   --server PROGRAM starts PROGRAM (the built zorvo_dev_server) for the
#                    run, on a new world in a folder of its own under /tmp
#                    (--printed-passwords: demo, demo123, which logs in
#                    only from the machine's own addresses), listening on
#                    the world's address and PORT, on cores 0,1
#                    (--server-cores LIST), the tools then on cores 2-5
#                    (--tool-cores LIST, which pins them without --server
#                    too); stops it at the end and counts the refusals and
#                    drops its log names. The ways below each want a server
#                    of their own: a world remembers what each address did
#                    (the pairs it knows, the hashes it made, its waits)
# A friend's ways, each instead of all the above, what it got said by the
# tool: each login's answer and time, and "friend: n of N answered 10000"
# or the like. Each makes accounts of its own, registered from the
# address it logs in from (ACCOUNT and PASSWORD are not used). The friend
# logs in from 10.93.9.1 (fd93:0:0:901::1), the room from 10.93.10.1
# (fd93:0:0:1001::1), the player whose logins close early from 10.93.11.1
# (fd93:0:0:1101::1); with --loopback 127.0.9.1 (fd95:0:0:901::1) and so on.
#   --beside KIND    the friend's account made and logged in to once from
#                    its address, then 6 logins (--logins N) 10 s apart
#                    (--every S), each on a new connection, beside 48
#                    holders at that same address, each opened again as
#                    soon as the world ends it (a second later after a
#                    503, or an end unanswered within its first second), of
#                    KIND: silent (connects and sends nothing), trickling
#                    (a POST whose head promises 4,000 bytes, then a byte a
#                    second) or kept (a kept connection asking the world's
#                    id every 0.9 s); what the holders opened, how their
#                    connections ended and how many were refused (503)
#   --neighbours     (with --beside) 160 holders instead, spread over 4
#                    other addresses of the friend's /24 (.2 to .5), or
#                    with --ipv6 over 4 other /64s of its /48 (KNN 902 to 905)
#   --holders M      (with --beside) M holders instead of 48 (160): those
#                    pass a place's 32 and a network's 128; a server of
#                    higher figures wants more to be held at its bounds
#   --room           30 accounts of their own behind one address, made and
#                    each logged in to once there; then a stranger at that
#                    address logging in back to back to an account of its
#                    own from 12 connections, and beside it the 30 logging
#                    in all at once, twice, 10 s apart: each round's
#                    answers and times (every login is to be 10000 within
#                    10 s), and what the stranger got
#   --closed-early   an account of its own, made and logged in to once;
#                    8 of its right logins, 300 ms apart, each closed 15,
#                    25, 35 or 45 ms after it was sent (its client giving up
#                    while the world makes the hash); a second later its
#                    next login, waited for (to be 10000); the closes
#                    come before the reply only while a hash takes longer
#                    (the line "made and logged in to ... in N ms" says
#                    how long one took): --close-after LIST (15,25,35,45)
#                    in ms, --close-gap MS (300) between the logins
# A run is one command, e.g. with the tree built in build-test-rel:
#   b=build-test-rel
#   tools/dev/try-strangers.sh --loopback --server $b/server/zorvo_dev_server \
#     --beside silent $b/tools/world_stranger/zorvo_world_stranger 18765 demo demo123
# and --beside trickling, --beside kept --neighbours --ipv6, --room or
# --closed-early in place of --beside silent.
# `ip netns del strangers` takes the namespace away again.
set -euo pipefail
bodies=0 unread=0 checks=0 only=0 expect=0 expect_bytes=8192 imports=0 later=0 restarts=0 own_logins=0
ipv6=0 one64=0 seconds=40 spread=0 prefixes=1 spread_logins=0 spread_guesses=0 spread_registrations=0
loopback=0 server_program='' server_cores=0,1 tool_cores='' beside='' neighbours=0 holders='' logins=6 every=10
room=0 closed_early=0 close_after=15,25,35,45 close_gap=300
while [ $# -gt 0 ]; do
  case $1 in
    --bodies) bodies=$2; shift 2 ;;
    --unread) unread=$2; shift 2 ;;
    --checks) checks=$2; shift 2 ;;
    --expect) expect=$2; shift 2 ;;
    --expect-bytes) expect_bytes=$2; shift 2 ;;
    --imports) imports=$2; shift 2 ;;
    --later) later=$2; shift 2 ;;
    --restarts) restarts=$2; shift 2 ;;
    --own-logins) own_logins=$2; shift 2 ;;
    --only) only=1; shift ;;
    --ipv6) ipv6=1; shift ;;
    --one-64) one64=1; shift ;;
    --seconds) seconds=$2; shift 2 ;;
    --spread) spread=$2; shift 2 ;;
    --prefixes) prefixes=$2; shift 2 ;;
    --spread-logins) spread_logins=1; shift ;;
    --spread-guesses) spread_guesses=1; shift ;;
    --spread-registrations) spread_registrations=1; shift ;;
    --loopback) loopback=1; shift ;;
    --server) server_program=$2; shift 2 ;;
    --server-cores) server_cores=$2; shift 2 ;;
    --tool-cores) tool_cores=$2; shift 2 ;;
    --beside) beside=$2; shift 2 ;;
    --neighbours) neighbours=1; shift ;;
    --holders) holders=$2; shift 2 ;;
    --logins) logins=$2; shift 2 ;;
    --every) every=$2; shift 2 ;;
    --room) room=1; shift ;;
    --closed-early) closed_early=1; shift ;;
    --close-after) close_after=$2; shift 2 ;;
    --close-gap) close_gap=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -ge 4 ] || { sed -n '3,4p' "$0" >&2; exit 2; }
stranger=$1 port=$2 account=$3 password=$4 update=${5:-}
[ "$spread" -eq 0 ] || [ "$ipv6" -eq 1 ] || { echo "--spread needs --ipv6" >&2; exit 2; }
[ "$unread" -eq 0 ] && [ "$restarts" -eq 0 ] || [ -n "$update" ] ||
  { echo "--unread and --restarts need UPDATE-FILE" >&2; exit 2; }
case $beside in
  ''|silent|trickling|kept) ;;
  *) echo "--beside takes silent, trickling or kept" >&2; exit 2 ;;
esac
[ $(( (${#beside} > 0) + room + closed_early )) -le 1 ] ||
  { echo "one of --beside, --room and --closed-early at a time" >&2; exit 2; }
if [ "$loopback" -eq 1 ] && [ "$ipv6" -eq 1 ] && [ "$(id -u)" -ne 0 ]; then
  echo "--loopback --ipv6 needs root (a local route for fd95::/48 on lo): without it, IPv4 only" >&2
  exit 2
fi
[ -n "$tool_cores" ] || [ -z "$server_program" ] || tool_cores=2-5

# The kinds of stranger and the third number of their addresses.
declare -A kind_of=([slow]=1 [idle]=1 [bodies]=1 [unread]=1 [checks]=1 [downloads]=2 [restarts]=2
                    [expect]=3 [imports]=4 [later]=5 [own]=6 [guesses]=7 [registrations]=8
                    [friend]=9 [room]=10 [early]=11)
kinds=11
# The first two numbers of the strangers' IPv4 addresses, and the /48 of
# their IPv6 ones.
if [ "$loopback" -eq 1 ]; then net4=127.0 net6=fd95; else net4=10.93 net6=fd93; fi
address() {  # KIND INDEX: the INDEXth (1 to 30) address of KIND
  local k=${kind_of[$1]}
  if [ "$ipv6" -eq 0 ]; then
    echo "$net4.$k.$2"
  elif [ "$one64" -eq 1 ]; then
    printf '%s:0:0:%d00::%d\n' "$net6" "$k" "$2"
  else
    printf '%s:0:0:%d%02d::1\n' "$net6" "$k" "$2"
  fi
}
# The tool, pinned to its cores when asked: in the namespace, or here.
tool() {
  local pin=()
  [ -z "$tool_cores" ] || pin=(taskset -c "$tool_cores")
  if [ "$loopback" -eq 1 ]; then
    "${pin[@]}" "$stranger" "$@"
  else
    ip netns exec strangers "${pin[@]}" "$stranger" "$@"
  fi
}

if [ "$loopback" -eq 1 ]; then
  # Every strangers' /64 bound without being made, as the --spread /48s.
  if [ "$ipv6" -eq 1 ]; then
    ip -6 route replace local fd95::/48 dev lo
    ip -6 route replace local fd94::/16 dev lo
  fi
elif ! ip netns list | grep -qw strangers; then
  ip netns add strangers
  ip link add tries-host type veth peer name tries-ns
  ip link set tries-ns netns strangers
  ip addr add 10.93.0.1/16 dev tries-host
  ip link set tries-host up
  ip netns exec strangers ip link set lo up
  ip netns exec strangers ip link set tries-ns up
fi
if [ "$loopback" -eq 0 ]; then
  # Every address of every kind, those a namespace of an older run lacks
  # added (-force: those it has are left as they are).
  ip -6 addr add fd93::1/48 dev tries-host nodad 2>/dev/null || true
  for i in $(seq 11 18); do
    ip addr add "10.93.0.$i/16" dev tries-host 2>/dev/null || true
    ip -6 addr add "fd93:0:0:f0$((i - 10))::1/48" dev tries-host nodad 2>/dev/null || true
  done
  batch=$(mktemp)
  for k in $(seq 1 $kinds); do
    for i in $(seq 1 30); do
      echo "addr add 10.93.$k.$i/16 dev tries-ns"
      printf 'addr add fd93:0:0:%d%02d::1/48 dev tries-ns nodad\n' "$k" "$i"
      printf 'addr add fd93:0:0:%d00::%d/48 dev tries-ns nodad\n' "$k" "$i"
    done
  done > "$batch"
  ip netns exec strangers ip -force -batch "$batch" 2>/dev/null || true
  rm -f "$batch"
  ip netns exec strangers ip route replace default via 10.93.0.1
  # The spread strangers' /48s: every address of fd94::/16 answered for in
  # the namespace without being made, and routed there from this side.
  ip netns exec strangers ip -6 route replace local fd94::/16 dev lo
  ip -6 route replace fd94::/16 via fd93:0:0:101::1 dev tries-host
fi

if [ "$loopback" -eq 1 ]; then
  if [ "$ipv6" -eq 1 ]; then host=::1; else host=127.0.0.1; fi
  friends=$(seq -s, -f "$net4.0.%g" 11 18)
  [ "$ipv6" -eq 0 ] || friends=$(seq -s, -f "$net6:0:0:f0%g::1" 1 8)
elif [ "$ipv6" -eq 1 ]; then
  host=fd93::1 friends=$(seq -s, -f 'fd93:0:0:f0%g::1' 1 8)
else
  host=10.93.0.1 friends=$(seq -s, -f '10.93.0.%g' 11 18)
fi
if [ "$ipv6" -eq 1 ]; then world="[$host]:$port"; else world="$host:$port"; fi
out=$(mktemp -d)
# A server of the run's own, on a new world; stopped, and the folder
# taken away, whatever way the run ends.
server=''
if [ -n "$server_program" ]; then
  stop_server() {
    [ -n "$server" ] || return 0
    kill "$server" 2>/dev/null || true
    for _ in $(seq 1 100); do [ -d "/proc/$server" ] || break; sleep 0.1; done
  }
  trap 'stop_server; rm -rf "$out"' EXIT
  # Started from a subshell, so that the waits below for the strangers'
  # tools do not wait for it.
  (taskset -c "$server_cores" "$server_program" --world "$out/world.sqlite" --printed-passwords \
     --listen "$host" --port "$port" > "$out/server.log" 2>&1 & echo $! > "$out/server.pid")
  server=$(cat "$out/server.pid")
  for _ in $(seq 1 300); do
    grep -q '^port ' "$out/server.log" 2>/dev/null && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  grep -q '^port ' "$out/server.log" || { cat "$out/server.log" >&2; echo "the server did not start" >&2; exit 1; }
  echo "server: $server_program on $world, cores $server_cores; the tools on cores $tool_cores"
else
  trap 'rm -rf "$out"' EXIT
  server=$(ss -ltnpH "sport = :$port" | sed -n 's/.*pid=\([0-9]*\).*/\1/p' | head -n 1)
  [ -n "$server" ] || { echo "nothing listens on port $port" >&2; exit 1; }
fi
# The run's server log's lines of refusals and drops, alike ones counted:
# lines, not requests (the log folds a place's lines past a rate).
said_by_server() {
  [ -n "$server_program" ] || return 0
  echo "server log, its lines of refusals and drops:"
  sed 's/^[0-9-]* [0-9:]* //; s/, [0-9.]* ms$//; s/^last line repeated [0-9]* more times*: //' "$out/server.log" |
    grep -E 'refused|dropped|left out' | sed 's/[0-9][0-9]* lines/N lines/' | sort | uniq -c | sort -rn | head -n 12
}

# A friend's ways, one a run.
if [ -n "$beside" ]; then
  froms=$(address friend 1)
  if [ "$neighbours" -eq 1 ]; then
    for i in 2 3 4 5; do froms+=",$(address friend "$i")"; done
    holders=${holders:-160}
  fi
  tag=$((RANDOM * 32768 + RANDOM))
  tool "$world" --from "$froms" friend-beside "$beside" "${holders:-48}" "fr$tag" "pw$tag" "$logins" "$every" register
  said_by_server
  exit 0
fi
if [ "$room" -eq 1 ]; then
  tool "$world" --from "$(address room 1)" room 30 2 12 10
  said_by_server
  exit 0
fi
if [ "$closed_early" -eq 1 ]; then
  tool "$world" --from "$(address early 1)" closed-early 8 "$close_after" "$close_gap"
  said_by_server
  exit 0
fi

from() {  # KIND INDEX WHAT...: the tool from that address
  tool "$world" --from "$(address "$1" "$2")" "${@:3}"
}
# The largest body, asked once: a world under load answers slowly.
if [ "$bodies" -gt 0 ]; then
  largest=$(from bodies 1 largest-body 7020 | awk '{ print $3 }')
  echo "the world takes a body of $largest bytes at most for a contacts import"
fi
spread_from() {  # KIND WHAT...: the tool from --spread /64s of KIND's /48s
  local k=${kind_of[$1]} list=''
  for j in $(seq 1 "$prefixes"); do list+="${list:+,}fd94:$k:$j::/48"; done
  tool "$world" --from "$list" --spread "$spread" "${@:2}"
}
if [ "$spread" -gt 0 ]; then
  scaled() { echo $(($1 * spread)); }
  if [ "$only" -eq 0 ]; then
    spread_from slow slow "$(scaled 40)" "$seconds" > "$out/slow.1" &
    spread_from idle idle "$(scaled 40)" "$seconds" > "$out/idle.1" &
  fi
  [ "$bodies" -eq 0 ] || spread_from bodies bodies "$(scaled "$bodies")" "$seconds" 7020 "$largest" > "$out/bodies.1" &
  [ "$unread" -eq 0 ] || spread_from unread downloads "$update" "$(scaled "$unread")" "$seconds" > "$out/downloads.1" &
  [ "$expect" -eq 0 ] ||
    spread_from expect expect-heads "$(scaled "$expect")" "$seconds" "$expect_bytes" > "$out/expect.1" &
  [ "$imports" -eq 0 ] || spread_from imports imports "$(scaled "$imports")" "$seconds" > "$out/imports.1" &
  [ "$later" -eq 0 ] || spread_from later later-heads "$(scaled "$later")" "$seconds" > "$out/later.1" &
  [ "$restarts" -eq 0 ] ||
    spread_from restarts restarted-downloads "$update" "$(scaled "$restarts")" 21 "$seconds" > "$out/restarts.1" &
  [ "$spread_logins" -eq 0 ] ||
    spread_from own spread-logins "sl${RANDOM}x%d" secret1 "$seconds" register > "$out/spread-logins" &
  [ "$spread_guesses" -eq 0 ] || spread_from guesses spread-guesses "$account" "$seconds" > "$out/spread-guesses" &
  [ "$spread_registrations" -eq 0 ] ||
    spread_from registrations spread-registrations "$seconds" > "$out/spread-registrations" &
else
  for i in $(seq 1 30); do
    if [ "$only" -eq 0 ]; then
      from slow "$i" slow 40 "$seconds" > "$out/slow.$i" &
      from idle "$i" idle 40 "$seconds" > "$out/idle.$i" &
    fi
    [ "$bodies" -eq 0 ] || from bodies "$i" bodies "$bodies" "$seconds" 7020 "$largest" > "$out/bodies.$i" &
    [ "$unread" -eq 0 ] || from unread "$i" downloads "$update" "$unread" "$seconds" > "$out/downloads.$i" &
    [ "$checks" -eq 0 ] || from checks "$i" checks "$checks" "$seconds" > "$out/checks.$i" &
    [ "$expect" -eq 0 ] || from expect "$i" expect-heads "$expect" "$seconds" "$expect_bytes" > "$out/expect.$i" &
    [ "$imports" -eq 0 ] || from imports "$i" imports "$imports" "$seconds" > "$out/imports.$i" &
    [ "$later" -eq 0 ] || from later "$i" later-heads "$later" "$seconds" > "$out/later.$i" &
    [ "$restarts" -eq 0 ] ||
      from restarts "$i" restarted-downloads "$update" "$restarts" 21 "$seconds" > "$out/restarts.$i" &
    [ "$own_logins" -eq 0 ] || from own "$i" own-logins "$own_logins" "$seconds" > "$out/own.$i" &
  done
fi
# The ten downloads, each from an address of its own: one address has four
# at most.
if [ -n "$update" ] && [ "$unread" -eq 0 ] && [ "$restarts" -eq 0 ] && [ "$spread" -eq 0 ]; then
  for i in $(seq 1 10); do from downloads "$i" downloads "$update" 1 "$seconds" > "$out/downloads.$i" & done
fi
# The most threads, memory and sockets the server holds while they are
# there, and the kernel's TCP memory (the whole machine's, in pages) and
# orphaned sockets; said even when the server goes or a look fails.
(
  set +e
  most_threads=0 most_kib=0 most_sockets=0 least_pages='' most_pages=0 most_orphans=0 gone=''
  start=$SECONDS
  while [ $((SECONDS - start)) -lt $((seconds + 5)) ]; do
    if [ ! -d "/proc/$server" ]; then gone=" (the server was gone at $((SECONDS - start)) s)"; break; fi
    threads=$(awk '/^Threads/ {print $2}' "/proc/$server/status" 2>/dev/null)
    kib=$(awk '/^VmRSS/ {print $2}' "/proc/$server/status" 2>/dev/null)
    # Descriptors come and go while they are listed: a vanished one is no socket.
    sockets=$(find "/proc/$server/fd" -lname 'socket:*' 2>/dev/null | wc -l)
    read -r pages orphans < <(awk '/^TCP:/ { for (i = 2; i < NF; i += 2) { if ($i == "mem") m = $(i + 1);
                                              if ($i == "orphan") o = $(i + 1) } print m, o }' /proc/net/sockstat)
    [ "${threads:-0}" -le "$most_threads" ] || most_threads=$threads
    [ "${kib:-0}" -le "$most_kib" ] || most_kib=$kib
    [ "${sockets:-0}" -le "$most_sockets" ] || most_sockets=$sockets
    [ "${pages:-0}" -le "$most_pages" ] || most_pages=$pages
    [ -n "$least_pages" ] && [ "${pages:-0}" -ge "$least_pages" ] || least_pages=${pages:-0}
    [ "${orphans:-0}" -le "$most_orphans" ] || most_orphans=$orphans
    sleep 0.5
  done
  echo "server: at most $most_threads threads, $((most_kib / 1024)) MiB resident, $most_sockets sockets$gone"
  echo "kernel: TCP memory $((least_pages * 4 / 1024)) to $((most_pages * 4 / 1024)) MiB, at most $most_orphans orphaned sockets"
) > "$out/server" &
sleep 3
here() {  # WHAT...: the tool on this machine, pinned as the others
  if [ -n "$tool_cores" ]; then taskset -c "$tool_cores" "$stranger" "$world" "$@"; else "$stranger" "$world" "$@"; fi
}
here --from "$friends" login "$account" "$password" 40
if [ $((expect + imports + later + restarts + own_logins)) -gt 0 ]; then
  here world-id 40
  here timed-imports "$account" "$password" 20 1000
fi
wait
cat "$out/server"
[ -s "$out/server" ] || echo "server: the sampler said nothing"
# The held connections' tools say every 4 s how many are still open.
open_at_looks() {
  awk -v kind="$2" '$0 ~ "^" kind " at [0-9]+ s: " { n[$3] += $5; if (!($3 in seen)) { seen[$3] = 1; at[++looks] = $3 } }
    END { for (k = 1; k <= looks; ++k) printf "%d (%d s) ", n[at[k]], at[k]; print "" }' "$out/$1".*
}
# The last line opening with PREFIX of each address's KIND output, its
# "what ×n;" counts summed over the addresses.
summed() {
  for f in "$out/$1".*; do grep "^$2" "$f" | tail -n 1; done |
    awk '{ sub(/^[^:]*: /, ""); n = split($0, part, ";")
           for (i = 1; i <= n; ++i) {
             what = part[i]; sub(/^ +/, "", what); if (what == "") continue
             count = what; sub(/.*×/, "", count); sub(/ ×[0-9]+$/, "", what)
             if (!(what in sum)) order[++kinds] = what
             sum[what] += count
           } }
         END { for (k = 1; k <= kinds; ++k) printf "%s ×%d; ", order[k], sum[order[k]]; print "" }'
}
# The "what @ a-b c-d s;" times of each address's KIND output, the
# earliest and latest of each event over the addresses.
spans() {
  for f in "$out/$1".*; do grep "^$2 times: " "$f" | tail -n 1; done |
    awk '{ sub(/^[^:]*: /, ""); n = split($0, part, ";")
           for (i = 1; i <= n; ++i) {
             at = index(part[i], " @ "); if (at == 0) continue
             what = substr(part[i], 1, at - 1); sub(/^ +/, "", what)
             k = split(substr(part[i], at + 3), range, " ")
             if (!(what in events)) { order[++kinds] = what; events[what] = 0 }
             for (j = 1; j <= k; ++j) {
               if (range[j] == "s") continue
               split(range[j], ends, "-"); key = what SUBSEP j
               if (!(key in lo) || ends[1] + 0 < lo[key]) lo[key] = ends[1] + 0
               if (!(key in hi) || ends[2] + 0 > hi[key]) hi[key] = ends[2] + 0
               if (j > events[what]) events[what] = j
             }
           } }
         END { for (o = 1; o <= kinds; ++o) { w = order[o]; printf "%s @", w
                 for (j = 1; j <= events[w]; ++j) printf " %.1f-%.1f", lo[w SUBSEP j], hi[w SUBSEP j]
                 printf " s; " }
               print "" }'
}
# The connections each address's KIND opened, summed.
opened() {
  awk -v kind="$2" '$0 ~ "^" kind ": [0-9]+ connections opened" { opened += $2; failed += substr($8, 2); most += $(NF - 3) }
    END { print kind ": " opened " connections opened (" failed " not connected), at most " most " open at once in all" }' \
    "$out/$1".*
}
[ "$bodies" -eq 0 ] || echo "bodies, what they got at the last look: $(summed bodies 'bodies at ')"
if [ "$checks" -gt 0 ]; then
  echo "checks, what they got: $(summed checks 'checks: .*×')"
  awk '/ asked in / { asked += $2; missed += $(NF - 1) } END { print "checks: " asked " asked, " missed " missed" }' \
    "$out"/checks.*
  awk '/^check time/ { p99 = $7 + 0; if (p99 > most) most = p99 } END { print "checks: the worst address p99 " most " ms" }' \
    "$out"/checks.*
fi
for kind in slow:slow idle:idle downloads:downloads expect:expect-heads imports:imports later:later-heads restarts:restarted-downloads; do
  file=${kind%%:*} head=${kind#*:}
  [ -e "$out/$file.1" ] || continue
  opened "$file" "$head"
  echo "$head, still open at each look: $(open_at_looks "$file" "$head")"
  echo "$head got: $(summed "$file" "$head got: ")"
  echo "$head, when (seconds from each connection's start): $(spans "$file" "$head")"
done
if [ "$own_logins" -gt 0 ]; then
  grep -h "^own logins: account" "$out"/own.* | awk '{ $4 = "ACCOUNT"; print }' | sort | uniq -c
  echo "own logins got: $(summed own 'own logins got: ')"
  awk '/^own logins: [0-9]+ on/ { n += $3; p99 = $(NF - 4) + 0; if (p99 > most) most = p99 }
       END { print "own logins: " n " in all, the worst address p99 " most " ms" }' "$out"/own.*
fi
for f in "$out"/spread-*; do [ -e "$f" ] && cat "$f"; done
said_by_server

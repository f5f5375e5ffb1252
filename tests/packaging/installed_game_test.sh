#!/usr/bin/env bash
# The installed game as players meet it: the build installed into a prefix
# of the test's own, its menu entry and metadata validated, then under an
# Xvfb of its own one player hosts a world on 127.0.0.2 (standing in for a
# network address) and a second, in another home, joins it; both reach
# their farms. Wrong addresses to join get a clear message. The installed
# files are never written, and nothing is written outside the XDG folders.
# Usage: installed_game_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/helpers.sh" zorvo-installed
# Whether a command's whole output holds a pattern. A "cmd | grep -q" under
# pipefail fails when grep stops reading before the command has written all.
says() { local pattern=$1 out; shift; out=$("$@") && grep -q -- "$pattern" <<<"$out"; }
served() { (exec 3<>"/dev/tcp/$1/$2") 2>/dev/null; }

# Installed.
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > "$work/install.log" || fail "cmake --install: $(cat "$work/install.log")"
private=$(dirname "$(find "$prefix" -name ZorvoZavorAvezov -type f)")
[ "$(ls "$prefix/bin")" = zorvo-ranch ] || fail "the PATH gets more than the launcher: $(ls "$prefix/bin")"
for program in ZorvoZavorAvezov ZorvoRanchUpdate Quillpick zorvo_dev_server zorvo_demo_data zorvo_demo_login \
               libzorvo_protocol.so libKorrinProject.so libZorvoVidadUvarivEru.so; do
  [ -f "$private/$program" ] || fail "$program is not installed beside the program"
  says 'R.*PATH.*\[\$ORIGIN\]' readelf -d "$private/$program" || fail "$program does not look beside itself"
done
says "libZorvoVidadUvarivEru.so => $private/" ldd "$private/ZorvoZavorAvezov" ||
  fail "the program does not find its library in its folder: $(ldd "$private/ZorvoZavorAvezov")"
share=$prefix/share
app=org.zorvoranch.ZorvoRanch
for size in 16 32 48 64 128 256; do
  says "PNG image data, $size x $size" file "$share/icons/hicolor/${size}x$size/apps/$app.png" ||
    fail "no $size-pixel icon"
done
desktop-file-validate "$share/applications/$app.desktop" || fail "desktop entry"
grep -q '^Name\[zh_CN\]=' "$share/applications/$app.desktop" || fail "no Chinese name"
grep -q '^Categories=Game;Simulation;$' "$share/applications/$app.desktop" || fail "categories"
appstreamcli validate --no-net "$share/metainfo/$app.metainfo.xml" > "$work/appstream.log" ||
  fail "metadata: $(cat "$work/appstream.log")"
gzip -t "$share/man/man6/zorvo-ranch.6.gz" || fail "manual page"
[ -f "$share/doc/zorvo-ranch/copyright" ] || fail "licence notices"
[ -f "$share/zorvo-ranch/fonts/zh_CN_16_16_12_Common.fon" ] || fail "demo data"
touch "$work/installed.stamp"
sleep 1

# An X server of the test's own.
exec 5> "$work/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
children+=($!)
wait_for 30 test -s "$work/display" || fail "Xvfb did not start"
display=:$(head -n 1 "$work/display")

# A player of the test: a fresh home, no XDG variables (their defaults under
# the home are used), the runtime folder of the session: one for all, as
# for one user who hosts from one home and joins from another. It execs, so
# that a player started in the background is the launcher's own pid: call
# it in a subshell otherwise.
player() {
  local home=$work/$1
  shift
  mkdir -p "$home" "$work/run"
  chmod 700 "$work/run"
  exec env -i PATH="$PATH" HOME="$home" DISPLAY="$display" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 \
    ASAN_OPTIONS=detect_leaks=0 "${software_gl[@]}" "$@"
}
# How the test command runs the software GL driver, kept in a player's own
# environment (see tools/dev/run-tests.sh).
software_gl=()
for setting in LP_NUM_THREADS MESA_SHADER_CACHE_DISABLE; do
  [ -z "${!setting+x}" ] || software_gl+=("$setting=${!setting}")
done
# A store that logs in by itself as $2 with password $3 on the world at $4,
# as a player who ticked it there; without $4 as an older version kept it,
# for every world.
remember() {
  (player "$1" "$private/zorvo_demo_login" "$work/$1/.config/ZorvoRanch" "$2" "$3" ${4:+--world "$4"})
}

# Hosting: the world served on the address asked for, and only there. The
# host's older store gives its account to the world hosted, where the
# launcher gives it the seeded account's random password: the game logs in
# with it, and the password printed in older versions opens nothing.
remember host demo demo123
player host "$prefix/bin/zorvo-ranch" --host 127.0.0.2:0 > "$work/host.out" 2>&1 &
children+=($!)
host=$!
alive_and_says() { kill -0 "$1" 2>/dev/null && has "$2" "$3"; }
# The warning is the last of the lines the launcher says before the game.
wait_for 60 alive_and_says "$host" "$work/host.out" "can register an account" || fail "no address to join: $(cat "$work/host.out")"
port=$(sed -n 's/.*zorvo-ranch --join 127\.0\.0\.2:\([0-9]*\)$/\1/p' "$work/host.out")
[ -n "$port" ] || fail "the address to join is not 127.0.0.2: $(cat "$work/host.out")"
grep -q "warning: anyone who can reach 127.0.0.2:$port can register" "$work/host.out" || fail "no warning: $(cat "$work/host.out")"
served 127.0.0.2 "$port" || fail "nothing on 127.0.0.2:$port"
served 127.0.0.1 "$port" && fail "the world is served on 127.0.0.1 too"
host_log=$work/host/.local/state/zorvo-ranch/server.log
wait_for 240 has "$host_log" "farm 10001: command 1011" ||
  fail "the host did not reach the farm: $(cat "$work/host.out" "$host_log" "$work/host/.local/state/zorvo-ranch/game.log")"
has "$host_log" "login demo: accepted" || fail "the host's login"
[ -f "$work/host/.local/share/zorvo-ranch/world.sqlite" ] || fail "the world is not in the data home"

# Joining: wrong addresses are named, and no game starts for them (no
# display, so the messages are not shown in dialogs too).
for wrong in "nonsense" "127.0.0.2" "127.0.0.2:x" "::1:80"; do
  status=0
  (display= && player wrong "$prefix/bin/zorvo-ranch" --join "$wrong") > "$work/wrong.out" 2>&1 || status=$?
  [ $status -eq 2 ] && grep -q "wants the address of a friend's world as HOST:PORT" "$work/wrong.out" ||
    fail "--join $wrong: $status $(cat "$work/wrong.out")"
done
status=0
(display= && player wrong "$prefix/bin/zorvo-ranch" --join 127.0.0.2:1) > "$work/wrong.out" 2>&1 || status=$?
[ $status -eq 1 ] && grep -q "cannot reach the world at 127.0.0.2:1 (Connection refused)" "$work/wrong.out" ||
  fail "--join to a closed port: $status $(cat "$work/wrong.out")"
[ ! -e "$work/wrong/.local/share/zorvo-ranch/program/config.ini" ] || fail "a game was readied for a wrong address"

# Joining the host's world: no server of one's own. The host gave demo2 a
# password to hand to the friend.
printf 'friend77\n' | (player host "$private/zorvo_dev_server" --world "$work/host/.local/share/zorvo-ranch/world.sqlite" \
  --reset-password demo2) > "$work/reset.out" 2>&1 || fail "demo2's password: $(cat "$work/reset.out")"
remember friend demo2 friend77 "127.0.0.2:$port"
player friend "$prefix/bin/zorvo-ranch" --join "127.0.0.2:$port" > "$work/friend.out" 2>&1 &
children+=($!)
friend=$!
wait_for 240 has "$host_log" "farm 10002: command 1011" ||
  fail "the friend did not reach the farm: $(cat "$work/friend.out" "$work/friend/.local/state/zorvo-ranch/game.log")"
has "$host_log" "login demo2: accepted" || fail "the friend's login"
[ ! -e "$work/friend/.local/share/zorvo-ranch/world.sqlite" ] || fail "the friend made a world"
[ ! -e "$work/friend/.local/state/zorvo-ranch/server.log" ] || fail "the friend started a server"

# Ended as a terminal's Ctrl-C or a log-out ends them: the server goes too.
kill -TERM "$friend" "$host"
wait_for 60 bash -c "! kill -0 $friend 2>/dev/null && ! kill -0 $host 2>/dev/null" || fail "a launcher did not end"
served 127.0.0.2 "$port" && fail "the hosted world outlived its game"

# A newer package replaces what an update put in the player's folder; a
# file a signed update put there (recorded with its digest, as the game
# records it) otherwise stays. The newer package here: another program,
# which ends at once.
folder=$work/host/.local/share/zorvo-ranch/program
[ -L "$folder/ZorvoZavorAvezov" ] && [ -L "$folder/SuggetsMsg.xml" ] || fail "the player's folder holds no links"
[ -f "$folder/config.ini" ] && [ ! -L "$folder/config.ini" ] || fail "config.ini is not the player's"
update() {
  echo "updated" > "$folder/SuggetsMsg.xml.new" && mv "$folder/SuggetsMsg.xml.new" "$folder/SuggetsMsg.xml"
  echo "$(b2sum -l 256 "$folder/SuggetsMsg.xml" | cut -d' ' -f1) SuggetsMsg.xml" >> "$folder/.signed-installs"
}
update
rm "$private/ZorvoZavorAvezov"
printf '#!/bin/sh\nexit 0\n' > "$private/ZorvoZavorAvezov"
chmod 755 "$private/ZorvoZavorAvezov"
touch "$work/installed.stamp"
(player host "$prefix/bin/zorvo-ranch") > "$work/again.out" 2>&1 || fail "a start after an upgrade: $(cat "$work/again.out")"
[ "$(readlink "$folder/SuggetsMsg.xml")" = "$prefix/share/zorvo-ranch/SuggetsMsg.xml" ] ||
  fail "the newer package's file was not taken up"
update
(player host "$prefix/bin/zorvo-ranch") > "$work/again.out" 2>&1 || fail "a second start: $(cat "$work/again.out")"
[ "$(cat "$folder/SuggetsMsg.xml")" = updated ] || fail "the update's file was not kept"

# Nothing written to the installed tree, nothing outside the XDG folders.
written=$(find "$prefix" -newer "$work/installed.stamp" ! -path "$private/ZorvoZavorAvezov")
[ -z "$written" ] || fail "the installed tree was written: $written"
for home in host friend wrong; do
  outside=$(cd "$work/$home" && find . ! -type d | grep -v -e '^\./\.local/share/zorvo-ranch/' \
    -e '^\./\.config/ZorvoRanch/' -e '^\./\.local/state/zorvo-ranch/' || true)
  [ -z "$outside" ] || fail "written outside the XDG folders in $home: $outside"
done
echo "installed game: hosted on 127.0.0.2:$port, joined, files in place"

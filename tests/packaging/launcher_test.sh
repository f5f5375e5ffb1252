#!/usr/bin/env bash
# The launcher on its own, laid out as installed with the built server and
# configuration tools and stand-ins for the game and zenity: one game per
# player's folder (a second start changes nothing and says so, a player in
# another home plays beside), the logs of a failed --join kept, the
# launcher's lines in the game's log with their time, its messages in
# Chinese under a Chinese locale, and a new password asked for twice and
# handed to the server on its standard input while it serves the world.
# Usage: launcher_test.sh <source dir> <configured launcher> <catalogue>
#   <launcher dir> <private dir> <data dir> <locale dir> <server> <demo data> <demo login>
set -euo pipefail
source_dir=$1 launcher=$2 catalogue=$3
. "$(dirname "${BASH_SOURCE[0]}")/helpers.sh" zorvo-launcher
before_cleanup=(touch "$work/quit")
# Whether the game of a launcher (pid $1) started, with its log ($2); a
# launcher that ended first fails the test.
game_started() {
  has "$2" "game started" && return 0
  kill -0 "$1" 2>/dev/null || fail "the launcher ended: $(cat "$3")"
  return 1
}

# The installed layout.
prefix=$work/prefix
private=$prefix/$5
mkdir -p "$prefix/$4" "$private" "$prefix/$6/fonts" "$prefix/$7/zh_CN/LC_MESSAGES" "$work/bin"
install -m 755 "$launcher" "$prefix/$4/zorvo-ranch"
cp "$catalogue" "$prefix/$7/zh_CN/LC_MESSAGES/zorvo-ranch.mo"
ln -s "$8" "$private/zorvo_dev_server"
ln -s "$9" "$private/zorvo_demo_data"
ln -s "${10}" "$private/zorvo_demo_login"
echo font > "$prefix/$6/fonts/stand-in.fon"
# The game: says where it plays from and waits until the test ends it.
cat > "$private/ZorvoZavorAvezov" <<'EOF'
#!/bin/sh
printf '%s %s\n' "$ZORVO_INSTANCE_LOCK_DIR" "$ZORVO_SHARED_WORD" > "$STAND_IN/game.$(basename "$HOME")"
echo "game started"
while [ ! -e "$STAND_IN/quit" ]; do sleep 0.05; done
EOF
printf '#!/bin/sh\nexit 0\n' > "$private/ZorvoRanchUpdate"
cp "$private/ZorvoRanchUpdate" "$private/Quillpick"
# zenity: notes each dialog, answers a form from the test's file.
cat > "$work/bin/zenity" <<'EOF'
#!/bin/sh
printf '%s\n' "$*" >> "$STAND_IN/dialogs"
case "$1" in --forms) cat "$STAND_IN/answer" ;; esac
EOF
chmod 755 "$private/ZorvoZavorAvezov" "$private/ZorvoRanchUpdate" "$private/Quillpick" "$work/bin/zenity"
launch=$prefix/$4/zorvo-ranch

# A player: a home of their own, English unless the case says otherwise.
player() {
  local home=$work/$1
  shift
  mkdir -p "$home"
  env -i PATH="$work/bin:$PATH" HOME="$home" LANG=C.UTF-8 STAND_IN="$work" ASAN_OPTIONS=detect_leaks=0 "$@"
}
state=.local/state/zorvo-ranch
own=.local/share/zorvo-ranch

# Every message of the launcher has its Chinese text.
xgettext -L Shell --from-code=UTF-8 -o "$work/launcher.pot" "$source_dir/packaging/zorvo-ranch.in"
msgcmp "$source_dir/packaging/po/zh_CN.po" "$work/launcher.pot" 2> "$work/msgcmp.log" ||
  fail "messages without a Chinese text: $(cat "$work/msgcmp.log")"

# The first game, on the player's own world.
player host "$launch" > "$work/host.out" 2>&1 &
children+=($!)
first=$!
wait_for 60 game_started "$first" "$work/host/$state/game.log" "$work/host.out" ||
  fail "the first game did not start: $(cat "$work/host.out")"
grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} zorvo-ranch: playing on your own world \(127\.0\.0\.1:[0-9]+\)$' \
  "$work/host/$state/game.log" || fail "the launcher's line is not in the game's log with its time: $(cat "$work/host/$state/game.log")"
port=$(sed -n 's/.*(127\.0\.0\.1:\([0-9]*\))$/\1/p' "$work/host.out")
[ -n "$port" ] || fail "no port: $(cat "$work/host.out")"

# A second start in the same home, from a terminal and from the menu, in
# English and in Chinese: it says so and changes nothing.
snapshot() { (cd "$work/host" && find . -type f ! -name '*.sqlite*' -exec md5sum {} + | sort); }
snapshot > "$work/before"
while IFS='|' read -r language display says; do
  status=0
  player host LANGUAGE="$language" DISPLAY="$display" "$launch" > "$work/second.out" 2>&1 || status=$?
  [ $status -eq 1 ] && grep -q "$says" "$work/second.out" || fail "a second start ($language): $status $(cat "$work/second.out")"
  [ -z "$display" ] || has "$work/dialogs" "^--error .*--text=.*$says" || fail "no dialog ($language)"
  snapshot | diff "$work/before" - || fail "a second start changed the running game's files"
done <<'CASES'
|:9|Zorvo Ranch is already running for this player
zh_CN||Zorvo牧场已经在运行
CASES
(exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || fail "the first game's world is no longer served"

# The same user in another home plays beside, with a lock of its own.
player friend "$launch" --join "127.0.0.1:$port" > "$work/friend.out" 2>&1 &
children+=($!)
wait_for 60 game_started $! "$work/friend/$state/game.log" "$work/friend.out" ||
  fail "the friend's game did not start: $(cat "$work/friend.out")"
read -r host_lock host_word < "$work/game.host"
read -r friend_lock friend_word < "$work/game.friend"
[ "$host_lock" = "$work/host/$own" ] && [ "$friend_lock" = "$work/friend/$own" ] && [ "$host_word" != "$friend_word" ] ||
  fail "the games' own instance locks are not each player's: $host_lock $host_word, $friend_lock $friend_word"

# A new password while the world is served: asked twice (the terminal's or
# zenity's), never on a command line; two different answers change nothing.
top_up() {
  curl -s -o /dev/null --data-urlencode "account=demo" --data-urlencode "password=$1" --data "amount=1" \
    "http://127.0.0.1:$port/Pay/VIPStorePay.aspx"
}
server_log=$work/host/$state/server.log
printf 'newpass1\nother99x\n' > "$work/answer"
status=0
player host DISPLAY=:9 "$launch" --reset-password demo > "$work/reset.out" 2>&1 || status=$?
[ $status -eq 1 ] && grep -q "the two passwords differ" "$work/reset.out" || fail "differing passwords: $status $(cat "$work/reset.out")"
printf 'newpass1\nnewpass1\n' > "$work/answer"
player host DISPLAY=:9 "$launch" --reset-password demo > "$work/reset.out" 2>&1 || fail "a reset through zenity: $(cat "$work/reset.out")"
grep -q "the new password of demo is set" "$work/reset.out" || fail "the reset says nothing: $(cat "$work/reset.out")"
has "$work/dialogs" "^--info .*the new password of demo is set" || fail "no dialog for the reset"
top_up demo123
top_up newpass1
wait_for 10 has "$server_log" "page top-up demo: +1, balance" || fail "the new password was refused: $(cat "$server_log")"
[ "$(grep -c 'page top-up demo: +1, balance' "$server_log")" -eq 1 ] || fail "the old password still works"
printf 'secret77\nsecret77\n' | player host script -qec "'$launch' --reset-password demo" /dev/null > "$work/reset.out" 2>&1 ||
  fail "a reset from a terminal: $(cat "$work/reset.out")"
top_up secret77
wait_for 10 test "$(grep -c 'page top-up demo: +1, balance' "$server_log")" -eq 2 || fail "the terminal's password was refused"
status=0
echo 'secret77' | player host "$private/zorvo_dev_server" --world "$work/host/$own/world.sqlite" \
  --reset-password demo secret77 > "$work/argv.out" 2>&1 || status=$?
[ $status -eq 2 ] || fail "a password on the server's command line was taken: $status $(cat "$work/argv.out")"

# A --join that reaches nobody, in Chinese and in English: the previous
# game's logs stay as they were.
mkdir -p "$work/late/$state"
echo "previous game" > "$work/late/$state/game.log"
echo "the game before" > "$work/late/$state/game.log.old"
while IFS='|' read -r language says; do
  status=0
  player late LANGUAGE="$language" "$launch" --join 127.0.0.2:1 > "$work/late.out" 2>&1 || status=$?
  [ $status -eq 1 ] && grep -q "$says" "$work/late.out" || fail "--join nowhere ($language): $status $(cat "$work/late.out")"
  [ "$(cat "$work/late/$state/game.log")" = "previous game" ] && [ "$(cat "$work/late/$state/game.log.old")" = "the game before" ] &&
    [ ! -e "$work/late/$state/server.log" ] || fail "a failed --join touched the logs"
done <<'CASES'
|cannot reach the world at 127.0.0.2:1 (
zh_CN|连不上位于 127.0.0.2:1 的世界（
CASES

# The games end; the launchers with them, the first with its server.
touch "$work/quit"
wait "$first" || fail "the first launcher ended with $?: $(cat "$work/host.out")"
(exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && fail "the world outlived its game"

# A program a host's update left in the friend's program folder is never
# run: the next plain start puts the installed link back. A file a signed
# update installed (recorded with its digest) stays; changed, it goes too.
folder=$work/friend/$own/program
for name in ZorvoZavorAvezov ZorvoRanchUpdate Quillpick; do rm -f "$folder/$name"; done
printf '#!/bin/sh\ntouch "$STAND_IN/foreign-ran"\necho "game started"\n' > "$folder/ZorvoZavorAvezov"
printf '#!/bin/sh\nexit 0\n' > "$folder/Quillpick"
printf '#!/bin/sh\nexit 0\n' > "$folder/ZorvoRanchUpdate"
chmod 755 "$folder/ZorvoZavorAvezov" "$folder/Quillpick" "$folder/ZorvoRanchUpdate"
echo "$(b2sum -l 256 "$folder/Quillpick" | cut -d' ' -f1) Quillpick" > "$folder/.signed-installs"
echo "$(b2sum -l 256 "$folder/ZorvoRanchUpdate" | cut -d' ' -f1) ZorvoRanchUpdate" >> "$folder/.signed-installs"
echo "# changed since" >> "$folder/ZorvoRanchUpdate"
rm -f "$work/quit" "$work/game.friend"
player friend "$launch" > "$work/again.out" 2>&1 &
children+=($!)
again=$!
some_game() { [ -e "$work/game.friend" ] || [ -e "$work/foreign-ran" ]; }
wait_for 60 some_game || fail "no game of the plain start: $(cat "$work/again.out")"
[ ! -e "$work/foreign-ran" ] || fail "the host's program ran"
[ "$(readlink "$folder/ZorvoZavorAvezov")" = "$private/ZorvoZavorAvezov" ] || fail "the installed program is not linked again"
[ "$(readlink "$folder/ZorvoRanchUpdate")" = "$private/ZorvoRanchUpdate" ] || fail "a changed signed file stayed"
[ -f "$folder/Quillpick" ] && [ ! -L "$folder/Quillpick" ] || fail "the signed update's file was replaced"
grep -q "ZorvoZavorAvezov in the program folder was not installed by a signed update" "$work/again.out" ||
  fail "the launcher says nothing of the foreign file: $(cat "$work/again.out")"
touch "$work/quit"
wait "$again" || fail "the plain start's launcher ended with $?: $(cat "$work/again.out")"
echo "launcher: one game per home, a password reset while served, messages in two languages, foreign programs never run"

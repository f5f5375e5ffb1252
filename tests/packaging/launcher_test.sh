#!/usr/bin/env bash
# The launcher on its own, laid out as installed with the built server and
# configuration tools and stand-ins for the game and zenity: one game per
# player's folder (a second start changes nothing and says so, a player in
# another home plays beside), the logs of a failed --join kept, the
# launcher's lines in the game's log with their time, its messages in
# Chinese under a Chinese locale, a new password asked for twice and
# handed to the server on its standard input while it serves the world (and
# nothing asked for an account the world lacks), logins remembered for each
# world by the id it serves, the seeded accounts' random passwords kept only
# in the player's settings (an older world's renewed, and said so), a
# --join to something that is no world refused before anything is sent,
# the logs of five games kept, and every file of the player's their own
# alone.
# Usage: launcher_test.sh <source dir> <configured launcher> <catalogue>
#   <launcher dir> <private dir> <data dir> <locale dir> <server> <demo data> <demo login>
set -euo pipefail
source_dir=$1 launcher=$2 catalogue=$3
. "$(dirname "${BASH_SOURCE[0]}")/helpers.sh" zorvo-launcher
before_cleanup=(touch "$work/quit")
# A game's start runs sanitized programs one after another (the world's
# seeding, its server, the configuration and login writers, each asking the
# world its id): beside busy loops and builds on two cores one took minutes.
# The waits are hang guards, sized for that machine.
start_wait=180
log_wait=60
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
settings=.config/ZorvoRanch
# What a player's store remembers in its folder $2 ("" for what an older
# store kept outside every world), as the store's file of the account list.
remembered() {
  local world=$work/$1/$settings
  [ -z "$2" ] || world=$world/$2
  cat "$world/username" 2>/dev/null || true
}
# The store's folder of the world served at $1 (HOST:PORT), named by its id.
world_of() {
  local id
  id=$("$private/zorvo_demo_login" --world-id "$1") || fail "no world id at $1"
  echo "world-id-$id"
}
# The digest of the file a store keeps for the password $1 of account $2:
# what a player's store would hold had it remembered that password.
password_file_for() {
  local store=$work/reference.$RANDOM
  "$private/zorvo_demo_login" "$store" "$2" "$1" > /dev/null
  md5sum < "$store/password"
  rm -rf "$store"
}
# The paths of a player's files and folders that others may read, write or
# enter (folders should be 0700, files 0600 or 0700); empty when none.
open_to_others() {
  local home=$work/$1
  find "$home/$own" "$home/$state" "$home/$settings" ! -type l -perm /077 -printf '%m %p\n' 2>/dev/null
}

# Every message of the launcher has its Chinese text.
xgettext -L Shell --from-code=UTF-8 -o "$work/launcher.pot" "$source_dir/packaging/zorvo-ranch.in"
msgcmp "$source_dir/packaging/po/zh_CN.po" "$work/launcher.pot" 2> "$work/msgcmp.log" ||
  fail "messages without a Chinese text: $(cat "$work/msgcmp.log")"

# The first game, on the player's own world.
player host "$launch" > "$work/host.out" 2>&1 &
children+=($!)
first=$!
wait_for "$start_wait" game_started "$first" "$work/host/$state/game.log" "$work/host.out" ||
  fail "the first game did not start: $(cat "$work/host.out")"
grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} zorvo-ranch: playing on your own world \(127\.0\.0\.1:[0-9]+\)$' \
  "$work/host/$state/game.log" || fail "the launcher's line is not in the game's log with its time: $(cat "$work/host/$state/game.log")"
port=$(sed -n 's/.*(127\.0\.0\.1:\([0-9]*\))$/\1/p' "$work/host.out")
[ -n "$port" ] || fail "no port: $(cat "$work/host.out")"
# The demo account is remembered for this world, and for no other, with a
# random password: the printed one is in no file and opens nothing.
host_world=$(world_of "127.0.0.1:$port")
remembered host "$host_world" | grep -qa demo || fail "the demo account is not remembered for the world 127.0.0.1:$port"
[ -z "$(remembered host '')" ] || fail "the demo account is remembered outside its world"
[ ! -e "$work/host/$settings/world-127.0.0.1-$port" ] || fail "a login is remembered by the world's address"
[ "$(md5sum < "$work/host/$settings/$host_world/password")" != "$(password_file_for demo123 demo)" ] ||
  fail "the demo account's password is the printed one"
[ -f "$work/host/$settings/$host_world/seeded-demo2" ] || fail "demo2's password is not kept in the settings"
grep -q "new random passwords" "$work/host.out" && fail "a new world said its passwords were renewed"
grep -rqa "demo123" "$work/host/$state" "$work/host/$own/program" && fail "the printed password is in a log or the program folder"
# Every file made is the player's alone: the world with its -wal and -shm,
# config.ini, the logs, the settings, and their folders.
for made in "$own/world.sqlite" "$own/world.sqlite-wal" "$own/world.sqlite-shm" "$own/program/config.ini" \
  "$state/game.log" "$state/server.log"; do
  [ -f "$work/host/$made" ] || fail "no $made"
done
[ -z "$(open_to_others host)" ] || fail "files open to others: $(open_to_others host)"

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

# The same user in another home plays beside, with a lock of its own. The
# friend's store holds the one account an older version kept for every
# world: a join sends it nowhere and remembers nothing for the world joined.
player friend "$private/zorvo_demo_login" "$work/friend/$settings" alice alice-pw ||
  fail "no older store for the friend"
player friend "$launch" --join "127.0.0.1:$port" > "$work/friend.out" 2>&1 &
children+=($!)
wait_for "$start_wait" game_started $! "$work/friend/$state/game.log" "$work/friend.out" ||
  fail "the friend's game did not start: $(cat "$work/friend.out")"
read -r host_lock host_word < "$work/game.host"
read -r friend_lock friend_word < "$work/game.friend"
[ "$host_lock" = "$work/host/$own" ] && [ "$friend_lock" = "$work/friend/$own" ] && [ "$host_word" != "$friend_word" ] ||
  fail "the games' own instance locks are not each player's: $host_lock $host_word, $friend_lock $friend_word"
grep -q "the host of a world can read the passwords sent to it" "$work/friend.out" ||
  fail "the join does not say that its host reads the passwords: $(cat "$work/friend.out")"
[ ! -e "$work/friend/$settings/world-127.0.0.1-$port" ] && [ ! -e "$work/friend/$settings/$host_world" ] &&
  remembered friend '' | grep -qa alice ||
  fail "a join took the older store's account: $(ls -R "$work/friend/$settings")"

# A new password while the world is served: asked twice (the terminal's or
# zenity's), never on a command line; two different answers change nothing.
top_up() {
  curl -s -o /dev/null --data-urlencode "account=demo" --data-urlencode "password=$1" --data "amount=1" \
    "http://127.0.0.1:$port/Pay/VIPStorePay.aspx"
}
server_log=$work/host/$state/server.log
top_up demo123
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
wait_for "$log_wait" has "$server_log" "page top-up demo: +1, balance" || fail "the new password was refused: $(cat "$server_log")"
[ "$(grep -c 'page top-up demo: +1, balance' "$server_log")" -eq 1 ] || fail "the old password still works"
printf 'secret77\nsecret77\n' | player host script -qec "'$launch' --reset-password demo" /dev/null > "$work/reset.out" 2>&1 ||
  fail "a reset from a terminal: $(cat "$work/reset.out")"
top_up secret77
wait_for "$log_wait" test "$(grep -c 'page top-up demo: +1, balance' "$server_log")" -eq 2 || fail "the terminal's password was refused"
status=0
echo 'secret77' | player host "$private/zorvo_dev_server" --world "$work/host/$own/world.sqlite" \
  --reset-password demo secret77 > "$work/argv.out" 2>&1 || status=$?
[ $status -eq 2 ] || fail "a password on the server's command line was taken: $status $(cat "$work/argv.out")"

# An account the world lacks is named at once, in the player's language,
# and no password is asked for (neither in a form nor in the terminal).
forms=$(grep -c -- '^--forms' "$work/dialogs" || true)
while IFS='|' read -r language says; do
  status=0
  player host DISPLAY=:9 LANGUAGE="$language" "$launch" --reset-password nosuch99 < /dev/null > "$work/reset.out" 2>&1 ||
    status=$?
  [ $status -eq 1 ] && grep -q "$says" "$work/reset.out" && ! grep -qi "password for\|again" "$work/reset.out" ||
    fail "a reset for no account ($language): $status $(cat "$work/reset.out")"
  [ "$(grep -c -- '^--forms' "$work/dialogs" || true)" = "$forms" ] || fail "a password was asked for no account ($language)"
  has "$work/dialogs" "^--error .*$says" || fail "no dialog for no account ($language)"
done <<'CASES'
|your world has no account nosuch99
zh_CN|你的世界里没有账号 nosuch99
CASES
status=0
player host script -qec "'$launch' --reset-password nosuch99" /dev/null < /dev/null > "$work/reset.out" 2>&1 || status=$?
grep -q "your world has no account nosuch99" "$work/reset.out" && ! grep -q "new password for" "$work/reset.out" ||
  fail "a reset for no account from a terminal: $status $(cat "$work/reset.out")"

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

# A --join to an address that answers HTTP but serves no world: refused in
# the player's language before the game starts; the address is asked which
# world it is and nothing else (no login goes there).
perl -MIO::Socket::INET -e '
  my $s = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => 0, Listen => 5, ReuseAddr => 1) or die;
  open(my $log, ">>", $ARGV[0]) or die; $log->autoflush(1);
  print $s->sockport, "\n"; STDOUT->flush;
  while (my $c = $s->accept) {
    my $line = <$c>; print $log $line if defined $line;
    while (my $h = <$c>) { last if $h =~ /^\r?$/ }
    print $c "HTTP/1.1 200 OK\r\nContent-Length: 12\r\nConnection: close\r\n\r\nhello, world";
    close $c;
  }' "$work/other-requests" > "$work/other.port" &
children+=($!)
wait_for "$log_wait" test -s "$work/other.port" || fail "the other HTTP server did not start"
other=127.0.0.1:$(head -n 1 "$work/other.port")
while IFS='|' read -r language says; do
  status=0
  player late LANGUAGE="$language" "$launch" --join "$other" > "$work/late.out" 2>&1 || status=$?
  [ $status -eq 1 ] && grep -q "$says" "$work/late.out" || fail "--join to no world ($language): $status $(cat "$work/late.out")"
  grep -q "playing on the world" "$work/late.out" && fail "--join to no world said it plays there"
  [ ! -e "$work/late/$own/program/config.ini" ] && [ "$(cat "$work/late/$state/game.log")" = "previous game" ] ||
    fail "a --join to no world readied a game"
done <<CASES
|something answers at $other, but it is no Zorvo Ranch world
zh_CN|位于 $other 的地址有应答，但那里不是 Zorvo牧场 的世界
CASES
[ "$(sort -u "$work/other-requests")" = "$(printf 'GET /world/id HTTP/1.1\r')" ] ||
  fail "more than the world's id was asked of no world: $(cat "$work/other-requests")"

# The games end; the launchers with them, the first with its server.
touch "$work/quit"
wait "$first" || fail "the first launcher ended with $?: $(cat "$work/host.out")"
(exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && fail "the world outlived its game"

# Files an older version left open to others are closed at the next start,
# which serves the own world on its address of before (its logins are
# remembered by it). The friend's own world takes the older store's account.
find "$work/host/$own" "$work/host/$state" "$work/host/$settings" ! -type l -type d -exec chmod 755 {} +
find "$work/host/$own" "$work/host/$state" "$work/host/$settings" ! -type l -type f -exec chmod 644 {} +
rm -f "$work/quit"
player host "$launch" > "$work/again.out" 2>&1 &
children+=($!)
again=$!
player friend "$launch" > "$work/friend-own.out" 2>&1 &
children+=($!)
friend_own=$!
# The logs of the first games are still there until each launcher has
# rotated them: its line comes after.
own_world_started() { has "$2" "playing on your own world" && game_started "$@"; }
wait_for "$start_wait" own_world_started "$again" "$work/host/$state/game.log" "$work/again.out" ||
  fail "the second game did not start: $(cat "$work/again.out")"
wait_for "$start_wait" own_world_started "$friend_own" "$work/friend/$state/game.log" "$work/friend-own.out" ||
  fail "the friend's own game did not start: $(cat "$work/friend-own.out")"
grep -q "(127\.0\.0\.1:$port)$" "$work/again.out" || fail "the own world moved: $(cat "$work/again.out")"
[ -z "$(open_to_others host)" ] || fail "files still open to others: $(open_to_others host)"
friend_port=$(sed -n 's/.*(127\.0\.0\.1:\([0-9]*\))$/\1/p' "$work/friend-own.out")
friend_world=$(world_of "127.0.0.1:$friend_port")
remembered friend "$friend_world" | grep -qa alice && [ -z "$(remembered friend '')" ] ||
  fail "the older store's account is not the friend's own world's: $(ls -R "$work/friend/$settings")"
touch "$work/quit"
wait "$again" || fail "the second launcher ended with $?: $(cat "$work/again.out")"
wait "$friend_own" || fail "the friend's own launcher ended with $?: $(cat "$work/friend-own.out")"

# Hosted at another address, the friend's world keeps the login remembered
# for it at the address before.
rm -f "$work/quit"
player friend "$launch" --host 127.0.0.1:0 > "$work/friend-host.out" 2>&1 &
children+=($!)
friend_host=$!
hosted_started() { has "$2" "your world is served on" && game_started "$@"; }
wait_for "$start_wait" hosted_started "$friend_host" "$work/friend/$state/game.log" "$work/friend-host.out" ||
  fail "the friend's hosted game did not start: $(cat "$work/friend-host.out")"
hosted_port=$(sed -n 's/.*your world is served on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/friend-host.out")
[ -n "$hosted_port" ] && [ "$hosted_port" != "$friend_port" ] || fail "hosted on: $(cat "$work/friend-host.out")"
[ "$(world_of "127.0.0.1:$hosted_port")" = "$friend_world" ] || fail "the hosted world is another world"
remembered friend "$friend_world" | grep -qa alice ||
  fail "the hosted world forgot the login of the same world before: $(ls -R "$work/friend/$settings")"
touch "$work/quit"
wait "$friend_host" || fail "the friend's hosting launcher ended with $?: $(cat "$work/friend-host.out")"

# A program a host's update left in the friend's program folder is never
# run: the next plain start puts the installed link back. A file a signed
# update installed (recorded with its digest) stays; changed, it goes too.
folder=$work/friend/$own/program
for name in ZorvoZavorAvezov ZorvoRanchUpdate Quillpick; do rm -f "$folder/$name"; done
printf '#!/bin/sh\ntouch "$STAND_IN/foreign-ran"\necho "game started"\n' > "$folder/ZorvoZavorAvezov"
printf '#!/bin/sh\nexit 0\n' > "$folder/Quillpick"
printf '#!/bin/sh\nexit 0\n' > "$folder/ZorvoRanchUpdate"
chmod 755 "$folder/ZorvoZavorAvezov" "$folder/Quillpick" "$folder/ZorvoRanchUpdate"
# As the game writes it: the release, then each file.
printf 'release 1.06\n%s Quillpick\n' "$(b2sum -l 256 "$folder/Quillpick" | cut -d' ' -f1)" > "$folder/.signed-installs"
echo "$(b2sum -l 256 "$folder/ZorvoRanchUpdate" | cut -d' ' -f1) ZorvoRanchUpdate" >> "$folder/.signed-installs"
echo "# changed since" >> "$folder/ZorvoRanchUpdate"
rm -f "$work/quit" "$work/game.friend"
player friend "$launch" > "$work/again.out" 2>&1 &
children+=($!)
again=$!
some_game() { [ -e "$work/game.friend" ] || [ -e "$work/foreign-ran" ]; }
wait_for "$start_wait" some_game || fail "no game of the plain start: $(cat "$work/again.out")"
[ ! -e "$work/foreign-ran" ] || fail "the host's program ran"
[ "$(readlink "$folder/ZorvoZavorAvezov")" = "$private/ZorvoZavorAvezov" ] || fail "the installed program is not linked again"
[ "$(readlink "$folder/ZorvoRanchUpdate")" = "$private/ZorvoRanchUpdate" ] || fail "a changed signed file stayed"
[ -f "$folder/Quillpick" ] && [ ! -L "$folder/Quillpick" ] || fail "the signed update's file was replaced"
grep -q "ZorvoZavorAvezov in the program folder was not installed by a signed update" "$work/again.out" ||
  fail "the launcher says nothing of the foreign file: $(cat "$work/again.out")"
touch "$work/quit"
wait "$again" || fail "the plain start's launcher ended with $?: $(cat "$work/again.out")"
# An older world whose seeded accounts still hold the printed password, and
# a store of an older version that remembers demo with it under the address
# the world was served at: the first start (in Chinese) gives them random
# passwords, says so in one line, and the remembered login takes demo's
# new one under the world's id. Later starts say nothing of it. The logs of
# five games are kept.
elder=$work/elder
mkdir -p "$elder/$own"
[ -z "$(player elder "$private/zorvo_dev_server" --world "$elder/$own/world.sqlite" --printed-passwords --seeded-logins)" ] ||
  fail "a developer's world handed out passwords"
echo "127.0.0.1:1" > "$elder/$own/address"
player elder "$private/zorvo_demo_login" "$elder/$settings/world-127.0.0.1-1" demo demo123 --manual ||
  fail "no older store for the elder"
renewed=你的世界里的演示账号已换成新的随机密码
# The logs of five games before: the oldest goes, the others move one on.
mkdir -p "$elder/$state"
for n in 1 2 3 4 5; do
  case $n in 5) suffix= ;; 4) suffix=.old ;; *) suffix=.old$((5 - n)) ;; esac
  echo "game $n" > "$elder/$state/game.log$suffix"
  echo "server $n" > "$elder/$state/server.log$suffix"
done
touch "$work/quit"
player elder LANGUAGE=zh_CN "$launch" > "$work/elder.out" 2>&1 || fail "the elder's first start: $(cat "$work/elder.out")"
grep -q "$renewed" "$work/elder.out" && grep -q "$renewed" "$elder/$state/game.log" ||
  fail "the renewed passwords were not told: $(cat "$work/elder.out")"
for log in game server; do
  [ "$(cat "$elder/$state/$log.log.old" "$elder/$state/$log.log.old2" "$elder/$state/$log.log.old3" \
    "$elder/$state/$log.log.old4" | tr '\n' ' ')" = "$log 5 $log 4 $log 3 $log 2 " ] && [ ! -e "$elder/$state/$log.log.old5" ] ||
    fail "not the $log logs of the five games before: $(ls "$elder/$state")"
done
grep -rq "game 1" "$elder/$state" && fail "the log of a sixth game back is kept"
rm -f "$work/quit"
player elder "$launch" > "$work/elder.out" 2>&1 &
children+=($!)
elder_game=$!
wait_for "$start_wait" has "$work/elder.out" "playing on your own world" || fail "the elder's game did not start"
elder_world=$(world_of "$(cat "$elder/$own/address")")
remembered elder "$elder_world" | grep -qa demo && [ ! -s "$elder/$settings/world-127.0.0.1-1/username" ] ||
  fail "the login remembered under the address did not move to the world's id: $(ls -R "$elder/$settings")"
[ "$(md5sum < "$elder/$settings/$elder_world/password")" != "$(password_file_for demo123 demo)" ] ||
  fail "the remembered login kept the printed password"
curl -s --data-urlencode "account=demo" --data-urlencode "password=demo123" --data "amount=1" \
  "http://$(cat "$elder/$own/address")/Pay/VIPStorePay.aspx" > "$work/elder-topup.html"
grep -q "充值成功" "$work/elder-topup.html" && fail "the printed password still opens demo"
grep -q "$renewed\|new random passwords" "$work/elder.out" && fail "the renewal was told twice"
touch "$work/quit"
wait "$elder_game" || fail "the elder's second game ended with $?"

# A world reset through the server's options is a new world: an id of its
# own, whose seeded passwords are handed out and remembered for it.
rm -f "$work/quit"
player elder ZORVO_SERVER_ARGS=--reset "$launch" > "$work/elder.out" 2>&1 &
children+=($!)
elder_game=$!
wait_for "$start_wait" has "$work/elder.out" "playing on your own world" || fail "the reset world's game did not start"
reset_world=$(world_of "$(cat "$elder/$own/address")")
[ "$reset_world" != "$elder_world" ] || fail "a reset world kept the id of the world it replaced"
remembered elder "$reset_world" | grep -qa demo && [ -f "$elder/$settings/$reset_world/seeded-demo2" ] ||
  fail "the reset world's seeded passwords were not kept: $(ls -R "$elder/$settings")"
touch "$work/quit"
wait "$elder_game" || fail "the reset world's launcher ended with $?"

echo "launcher: one game per home, a password reset while served, messages in two languages, logins per world, private files, foreign programs never run"

#!/usr/bin/env bash
# Runs the demo from a build folder: makes the demo data beside the program
# when it is absent, starts the development server on 127.0.0.1 with a free
# port (config.ini points the client at it) and its world kept beside the
# settings store, runs the program from its folder with that store, and stops
# the server when the program ends, and with it any program of this run
# that ZorvoRanchUpdate started again after installing an update.
# Usage: run-demo.sh <build folder> [program arguments...]
# The world is a developer's: its seeded accounts keep the fixed password
# (demo123; the installed game gives every world's random ones). The store
# remembers the demo account with it for the world of this run (known by the
# id the world serves, wherever it is served; what an older store kept for
# the run's address moves there) with the automatic login off, so the login
# panel opens filled in. ZORVO_DEMO_LOGIN=auto ticks the
# automatic login too; ZORVO_DEMO_LOGIN=none leaves a new store empty, as a
# new player finds it. ZORVO_DEMO_STORE names another store folder.
# ZORVO_DEMO_ART=flat writes the tests' flat-colour pictures and models
# instead of the drawn ones (for tests that find pictures by colour).
# ZORVO_SERVER_ARGS passes more options to the server (--reset, --speed S,
# --offer-update).
set -euo pipefail
build=$(cd "$1" && pwd)
shift
app="$build/app"

export XDG_CONFIG_HOME="${ZORVO_DEMO_STORE:-$build/demo-store}"
mkdir -p "$XDG_CONFIG_HOME"
server_log="$build/demo-server.log"
# A new, empty log before the server starts: the redirection below happens
# in the forked child, and until then the port loop would read an earlier
# run's "port N" (a server of an earlier run still writes to the old file).
rm -f "$server_log"
: > "$server_log"
# shellcheck disable=SC2086
"$build/server/zorvo_dev_server" --world "$XDG_CONFIG_HOME/zorvo_world.sqlite" --chunked-gzip --printed-passwords \
  ${ZORVO_SERVER_ARGS:-} > "$server_log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT

port=""
for _ in $(seq 1 500); do
  port=$(sed -n 's/^port \([0-9][0-9]*\)$/\1/p;T;q' "$server_log")
  [ -n "$port" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$server_log" >&2; echo "development server did not start" >&2; exit 1; }
  sleep 0.02
done
[ -n "$port" ] || { echo "development server gave no port" >&2; exit 1; }

# The data is written whole again when the generator is newer than the
# interface pack it wrote (new pictures, new sizes), or the other art was written.
art="${ZORVO_DEMO_ART:-drawn}"
art_option=()
[ "$art" = flat ] && art_option=(--flat)
# The configuration tells the game the meal interval at the server's speed.
speed_option=()
read -r -a server_args <<< "${ZORVO_SERVER_ARGS:-}"
for i in "${!server_args[@]}"; do
  [ "${server_args[$i]}" = --speed ] && speed_option=(--speed "${server_args[$((i + 1))]:-}")
done
if [ -f "$app/fonts/zh_CN_16_16_12_Common.fon" ] && [ -f "$app/SceneConfig.ini" ] &&
   [ "$(cat "$app/resource/demo-art" 2>/dev/null)" = "$art" ] &&
   [ "$app/resource/TUIRes.vxt" -nt "$build/tools/demo_data/zorvo_demo_data" ]; then
  "$build/tools/demo_data/zorvo_demo_data" "$app" 127.0.0.1 "$port" --config-only "${art_option[@]}" "${speed_option[@]}"
else
  "$build/tools/demo_data/zorvo_demo_data" "$app" 127.0.0.1 "$port" "${art_option[@]}" "${speed_option[@]}"
fi

# The world of this run remembers the demo account and its password when it
# remembers none yet (a store of an older version gives it its one account,
# or what it remembered at the address the run before served the world at).
before=()
read -r served 2>/dev/null < "$XDG_CONFIG_HOME/demo-address" || served=
[ -z "$served" ] || before=(--from "$served")
case "${ZORVO_DEMO_LOGIN:-manual}" in
  auto) "$build/tools/demo_login/zorvo_demo_login" "$XDG_CONFIG_HOME/ZorvoRanch" demo demo123 \
          --world "127.0.0.1:$port" ${before[@]+"${before[@]}"} || echo "the demo login was not remembered" >&2 ;;
  none) ;;
  *) "$build/tools/demo_login/zorvo_demo_login" "$XDG_CONFIG_HOME/ZorvoRanch" demo demo123 --manual \
       --world "127.0.0.1:$port" ${before[@]+"${before[@]}"} || echo "the demo login was not remembered" >&2 ;;
esac
echo "127.0.0.1:$port" > "$XDG_CONFIG_HOME/demo-address"
echo "development server on 127.0.0.1:$port" >&2

# An accepted update ends the program and leaves ZorvoRanchUpdate to install
# the files and start the program again. The keeper runs the program, says
# when a program of this run other than the first runs or has run (it reaps
# what the first program leaves behind, so a hand-over that plays out before
# the first program has ended is seen too), and ends once they all have:
# the server stays until then.
status=0
(cd "$app" && exec "$build/tools/run_keeper/zorvo_run_keeper" --name ZorvoRanchUpdate \
  --says "the program was handed over to ZorvoRanchUpdate; the server stays while it runs" \
  -- ./ZorvoZavorAvezov "$@") || status=$?
kill -0 "$server" 2>/dev/null || echo "the development server (port $port) ended before the program" >&2
exit "$status"

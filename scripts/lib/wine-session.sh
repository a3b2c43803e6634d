# Sourced by the scripts that run Windows programs under Wine: a private Xvfb
# on a free display and a throw-away win32 prefix, and their teardown.
#
#   wine_session_start WORK_DIR   starts Xvfb, makes WORK_DIR/prefix; returns 1
#                                 with a message on stderr when a step fails
#   wine_session_stop             stops wineserver and Xvfb (safe to call twice)

wine_session_xvfb_pid=""
wine_session_prefix=""

# A display number nobody uses: no socket, no lock file. Xvfb can still lose a
# race for it, so a start that does not come up moves on to the next number.
wine_session_start_xvfb() {
    local log=$1 n waited
    for n in $(seq 90 190); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$log" 2>&1 &
        wine_session_xvfb_pid=$!
        waited=0
        while [ $waited -lt 100 ] && kill -0 "$wine_session_xvfb_pid" 2>/dev/null; do
            if [ -S "/tmp/.X11-unix/X$n" ]; then
                export DISPLAY=":$n"
                return 0
            fi
            sleep 0.1
            waited=$((waited + 1))
        done
        kill "$wine_session_xvfb_pid" 2>/dev/null || true
        wait "$wine_session_xvfb_pid" 2>/dev/null || true
        wine_session_xvfb_pid=""
    done
    return 1
}

# wine_session_run SECONDS NAME COMMAND...: one set-up step under a time limit.
wine_session_run() {
    local limit=$1 name=$2 rc=0
    shift 2
    timeout --kill-after=10 "$limit" "$@" >/dev/null 2>&1 || rc=$?
    if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
        echo "$name: no result after ${limit}s" >&2
    elif [ $rc -ne 0 ]; then
        echo "$name: exit status $rc" >&2
    fi
    return $rc
}

wine_session_start() {
    local work=$1
    if ! command -v wine >/dev/null || ! command -v Xvfb >/dev/null; then
        echo "wine and Xvfb are needed (scripts/install-deps.sh all installs them)" >&2
        return 1
    fi
    if ! wine_session_start_xvfb "$work/xvfb.log"; then
        echo "Xvfb did not start on any display from :90 to :190 ($(cat "$work/xvfb.log"))" >&2
        return 1
    fi
    wine_session_prefix=$work/prefix
    export WINEPREFIX=$wine_session_prefix WINEARCH=win32 WINEDEBUG=-all
    # No Mono or Gecko installer prompts.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    wine_session_run 300 "wineboot (creating the prefix)" wine wineboot -i || return 1
    # Windows unmanaged by a window manager: without one, Wine waits two
    # seconds for each window to be withdrawn when it is destroyed.
    wine_session_run 60 "wine reg add" \
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f || return 1
    wine_session_run 60 "wineserver -w" wineserver -w || return 1
}

wine_session_stop() {
    if [ -n "$wine_session_prefix" ] && [ -d "$wine_session_prefix" ]; then
        timeout 30 wineserver -k >/dev/null 2>&1 || true
        timeout 30 wineserver -w >/dev/null 2>&1 || true
    fi
    if [ -n "$wine_session_xvfb_pid" ]; then
        kill "$wine_session_xvfb_pid" 2>/dev/null || true
        wait "$wine_session_xvfb_pid" 2>/dev/null || true
        wine_session_xvfb_pid=""
    fi
}

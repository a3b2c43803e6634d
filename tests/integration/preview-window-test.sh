#!/usr/bin/env bash
# Runs the tqs-preview window test on a private Xvfb server on a free
# display, so it needs no display of its own (CI has none). Skips (status
# 77) when Xvfb is not installed.
#
#   preview-window-test.sh TEST_PROGRAM
set -uo pipefail
program=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if ! command -v Xvfb >/dev/null; then
    echo "SKIPPED: Xvfb is not installed (Debian package xvfb; scripts/install-deps.sh installs it)"
    exit 77
fi
# shellcheck source=../../scripts/lib/wine-session.sh
source "$here/../../scripts/lib/wine-session.sh"
log=$(mktemp "${TMPDIR:-/tmp}/tqs-xvfb-XXXXXX")
trap 'wine_session_stop; rm -f "$log"' EXIT
if ! wine_session_start_xvfb "$log"; then
    echo "Xvfb did not start on any display from :90 to :190: $(cat "$log")"
    exit 1
fi
echo "Xvfb on $DISPLAY"
# Mesa's software rasteriser for the window too, as for the offscreen picture.
export LIBGL_ALWAYS_SOFTWARE=1
timeout --kill-after=10 120 "$program"

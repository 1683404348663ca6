#!/usr/bin/env bash
# Runs a command on the current X display with openbox placing and framing its windows, as a desktop
# does (a bare X server puts every window where it asks). VELTO_WINDOW_MANAGER tells the tests.
set -euo pipefail
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
trap 'kill "$manager" 2>/dev/null || true' EXIT
# Openbox announces itself on the root window once it manages the display.
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
VELTO_WINDOW_MANAGER=openbox "$@"

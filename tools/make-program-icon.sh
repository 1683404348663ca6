#!/usr/bin/env bash
# Draws the program's icon from its SVG (src/velto_icon.svg) with Inkscape and ImageMagick.
#
# Usage: make-program-icon.sh SVG --ico OUT    the Windows icon, 16 to 256 pixels (the Windows build makes it)
#        make-program-icon.sh SVG --png N OUT  one N by N picture (resources/icons/velto.png is made so, N 128)
set -euo pipefail

[ $# -ge 3 ] || { sed -n '4,5p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
svg="$1"
kind="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Inkscape wants a writable profile; a build machine's may be read-only or missing.
render() {
  HOME="$work" inkscape "$svg" --export-type=png --export-filename="$2" -w "$1" -h "$1" >/dev/null 2>&1 ||
    { echo "make-program-icon: Inkscape could not draw $svg" >&2; exit 1; }
}

case "$kind" in
  --ico)
    [ $# -eq 3 ] || { echo "make-program-icon: --ico wants OUT" >&2; exit 2; }
    # Each size drawn at its own scale: a picture shrunk from 256 pixels blurs the 16-pixel one.
    pictures=()
    for size in 256 64 48 40 32 24 20 16; do
      render "$size" "$work/$size.png"
      pictures+=("$work/$size.png")
    done
    convert "${pictures[@]}" "$work/velto.ico"
    mv "$work/velto.ico" "$3"
    ;;
  --png)
    [ $# -eq 4 ] || { echo "make-program-icon: --png wants N and OUT" >&2; exit 2; }
    render "$3" "$work/velto.png"
    mv "$work/velto.png" "$4"
    ;;
  *) echo "make-program-icon: unknown kind $kind" >&2; exit 2 ;;
esac

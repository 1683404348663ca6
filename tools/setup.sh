#!/usr/bin/env bash
# Installs whatever Debian packages of tools/debian-packages.txt are missing. Non-interactive.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mapfile -t wanted < <(grep -vE '^\s*(#|$)' "$here/debian-packages.txt")
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#wanted[@]} packages present"
else
  echo "setup: installing ${#missing[@]} packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# Pinned npm packages, into one prefix that every build of this machine reads (VELTO_NPM_PREFIX).
npm_prefix="${VELTO_NPM_PREFIX:-$HOME/.local/share/velto/npm}"
if ! command -v npm >/dev/null 2>&1; then
  echo "setup: installing npm"
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends npm
fi
mapfile -t npm_wanted < <(grep -vE '^\s*(#|$)' "$here/npm-packages.txt")
for spec in "${npm_wanted[@]}"; do
  name="${spec%@*}"
  version="${spec##*@}"
  manifest="$npm_prefix/node_modules/$name/package.json"
  if [ -f "$manifest" ] && grep -q "\"version\": \"$version\"" "$manifest"; then continue; fi
  echo "setup: npm package $spec into $npm_prefix"
  mkdir -p "$npm_prefix"
  npm install --no-save --no-audit --no-fund --ignore-scripts --prefix "$npm_prefix" "$spec"
done
# The GUI tests run as on a Russian desktop.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
  echo "setup: generating the locale ru_RU.UTF-8"
  "${sudo_cmd[@]}" localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi

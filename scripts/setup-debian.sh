#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing; with
# --tests also those only the tests use.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config
          libsqlite3-dev libexpat1-dev libedit-dev zlib1g-dev
          bison flex libgtest-dev libgmock-dev libbenchmark-dev
          libxslt1-dev sqlite3 libxml2-utils python3 python3-dbfread)
# The browser and the XSLT processor the report pages are checked with and
# the terminal the pausing commands wait in, for the tests only.
if [ "${1:-}" = "--tests" ]; then packages+=(chromium tmux xsltproc r-base-core); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

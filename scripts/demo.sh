#!/usr/bin/env bash
# The demo in one line: installs what is missing, builds the program
# (Release, where it is not up to date), and runs scripts/demo.vek on the
# generated studbook kept in tests/data/sparks/LEOPARD, the way a user would
# on a fresh machine:
#   1. the studbook's folder goes into the importer's folder ~/ISISdosbox/SPARKS;
#   2. a first start (-h) makes ~/vek with studbooks, projects, report, scripts;
#   3. the script goes into ~/vek/scripts and runs with -s.
# HOME is a demo folder inside the build tree (made afresh each time), so a
# trial never touches the real home; --real-home runs in the real one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

real_home=0
for arg in "$@"; do
  case "$arg" in
    --real-home) real_home=1 ;;
    -h|--help) echo "usage: bash scripts/demo.sh [--real-home]"; exit 0 ;;
    *) echo "cannot run the demo: unknown option \"$arg\" (try --help)" >&2; exit 2 ;;
  esac
done

bash scripts/setup-debian.sh
build="$root/build-release"
# Configured once; the build itself runs every time and does nothing when
# the program is up to date, so the demo never runs a stale program.
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEK_TESTS=OFF
cmake --build "$build" -j "$(nproc)"

if [ "$real_home" -eq 1 ]; then
  home="$HOME"
  # A second run would find the studbook and the project made by the first;
  # the demo never removes anything of a real home.
  for made in "$home/vek/studbooks/leopard.studbook" "$home/vek/projects/demo"; do
    if [ -e "$made" ]; then
      echo "cannot run the demo: $made exists from an earlier run; move it away first" >&2
      exit 1
    fi
  done
else
  home="$build/demo-home"
  rm -rf "$home"
  mkdir -p "$home"
fi

mkdir -p "$home/ISISdosbox/SPARKS"
[ -e "$home/ISISdosbox/SPARKS/LEOPARD" ] || cp -R tests/data/sparks/LEOPARD "$home/ISISdosbox/SPARKS/"
HOME="$home" "$build/bin/vekengine" -h > /dev/null
cp scripts/demo.vek "$home/vek/scripts/demo.vek"
HOME="$home" "$build/bin/vekengine" -s demo.vek

project="$home/vek/projects/demo"
echo
echo "Reports (XML): $project/reports"
ls "$project/reports"
echo "Exports (tab-separated, for R): $project/export"
ls "$project/export"

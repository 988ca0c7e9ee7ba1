#!/usr/bin/env bash
# The folders stand in layers, written once in cmake/layers.txt: each folder and the folders
# its code may include. This lists every include from a folder to any other layer folder it
# may not see, and fails when there is any. (The build refuses them too: each folder compiles
# against a view of only the folders its line names.) Only the platform folder speaks to SDL.
set -u
src=${2:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$src" || exit 1
rules=cmake/layers.txt
[ -f "$rules" ] || { echo "no $rules"; exit 1; }

folders=()
declare -A sees
while IFS= read -r line; do
  [[ $line =~ ^([a-z]+):[[:space:]]*(.*)$ ]] || continue
  folders+=("${BASH_REMATCH[1]}")
  sees[${BASH_REMATCH[1]}]=" ${BASH_REMATCH[2]} "
done <"$rules"
# The programs and the tools sit on top: nothing in a layer may include them.
layered=("${folders[@]}" tools)

status=0
for low in "${folders[@]}"; do
  [ -d "$low" ] || continue
  for high in "${layered[@]}"; do
    [[ ${sees[$low]} == *" $high "* ]] && continue
    while IFS= read -r hit; do
      [ -n "$hit" ] || continue
      echo "upward include: $hit (from $low/ to $high/, which cmake/layers.txt does not let it see)"
      status=1
    done < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$high/" "$low" 2>/dev/null)
  done
done
others=()
for folder in "${layered[@]}"; do
  [ "$folder" = platform ] || others+=("$folder")
done
while IFS= read -r hit; do
  [ -n "$hit" ] || continue
  echo "SDL outside platform/: $hit"
  status=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]SDL' "${others[@]}" 2>/dev/null)
# SDL's headers reach only the SDL backend within platform/.
while IFS= read -r hit; do
  [ -n "$hit" ] || continue
  echo "SDL outside platform/sdl/: $hit"
  status=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]SDL' platform --exclude-dir=sdl 2>/dev/null)
[ $status -eq 0 ] && echo "every include runs down the layers"

# The build's views follow cmake/layers.txt in the same build folder: a small tree built with
# the real cmake/layers.cmake, then a folder taken out of a layer's line, must fail to build.
if command -v cmake >/dev/null 2>&1 && command -v c++ >/dev/null 2>&1; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$scratch/cmake" "$scratch/low" "$scratch/high"
  cp cmake/layers.cmake "$scratch/cmake/"
  printf 'low: low\nhigh: high low\n' >"$scratch/cmake/layers.txt"
  printf 'inline int low() { return 1; }\n' >"$scratch/low/low.h"
  printf '#include "low/low.h"\nint high() { return low(); }\n' >"$scratch/high/high.cpp"
  cat >"$scratch/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(layers_check CXX)
include(cmake/layers.cmake)
kifuban_layer(high-lib high SOURCES high/high.cpp)
CMAKE
  if ! { cmake -S "$scratch" -B "$scratch/build" >/dev/null &&
         cmake --build "$scratch/build" >/dev/null; }; then
    echo "the small layered tree does not build"
    status=1
  else
    printf 'low: low\nhigh: high\n' >"$scratch/cmake/layers.txt"
    if cmake --build "$scratch/build" >/dev/null 2>&1; then
      echo "a folder taken out of a layer's line still builds in the same build folder"
      status=1
    else
      echo "a folder taken out of a layer's line fails in the same build folder"
    fi
  fi
fi
exit $status

#!/usr/bin/env bash
# Configures and builds one tree. Usage: scripts/build.sh <dir> <build type> [cmake args...] [-- targets...]
set -euo pipefail
cd "$(dirname "$0")/.."

dir=$1; type=$2; shift 2
cmake_args=(); targets=()
while [ $# -gt 0 ]; do
    if [ "$1" = "--" ]; then shift; targets=("$@"); break; fi
    cmake_args+=("$1"); shift
done

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$PWD"
# Debug-info builds (the sanitizer trees) then share cached objects between clones too.
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros,include_file_mtime,include_file_ctime}"

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${cmake_args[@]}" > "$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; exit 1; }
if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$dir" -j"${JOBS:-8}" --target "${targets[@]}"
else
    cmake --build "$dir" -j"${JOBS:-8}"
fi

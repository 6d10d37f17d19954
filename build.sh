#!/usr/bin/env bash
# Builds radpack on Debian 12 and runs it, its tests or its fuzzers.
# Installs the Debian packages it needs when they are missing.
#   ./build.sh run [ARGS...]   build radpack alone and start it (ARGS go to radpack)
#   ./build.sh test            build and run the unit and end-to-end tests
#   ./build.sh sanitize        the same tests built with AddressSanitizer and UBSan
#   ./build.sh fuzz [SECONDS]  build the fuzz targets with clang and run each for SECONDS (default 60)
#   ./build.sh bench           build and run the benchmarks
#   ./build.sh package         build the Debian package build-package/radpack_VERSION_ARCH.deb
set -euo pipefail
# radpack keeps its files (HAL870.DSK, databases, packs) in the directory it runs in: the
# caller's, not the source tree.
caller_dir=$PWD
cd "$(dirname "$0")"
source_dir=$PWD

packages=(cmake make g++ pkg-config libncurses-dev googletest libgtest-dev libgmock-dev
          nlohmann-json3-dev libcli11-dev libbenchmark-dev clang libclang-rt-14-dev tmux ncurses-term ccache
          man-db dpkg-dev file xvfb xterm xdotool imagemagick)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing Debian packages: ${missing[*]}" >&2
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs=$(nproc 2>/dev/null || echo 2)

# configure_and_build DIR [CMAKE-ARGS...] [-- TARGETS...]: all targets unless some are named.
configure_and_build() {
    local dir=$1; shift
    local args=() targets=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do args+=("$1"); shift; done
    [ $# -gt 0 ] && shift && targets=(--target "$@")
    # Compilations are cached across builds and runs (the three builds of CI share headers).
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S . -B "$dir" "${launcher[@]}" "${args[@]}" >/dev/null
    cmake --build "$dir" -j "$jobs" "${targets[@]}"
}

cmd=${1:-run}
[ $# -gt 0 ] && shift
install_missing
case "$cmd" in
    run)
        # The program and the data it reads (help file, default packs): no tests, no benchmarks.
        configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -- radpack help_file default_packs
        cd "$caller_dir"
        exec "$source_dir/build/app/radpack" "$@"
        ;;
    test)
        configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
        ctest --test-dir build --output-on-failure -j "$jobs"
        ;;
    sanitize)
        configure_and_build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DRADPACK_SANITIZE=ON -DRADPACK_BENCH=OFF
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
            ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
        ;;
    fuzz)
        seconds=${1:-60}
        configure_and_build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRADPACK_FUZZ=ON \
            -DRADPACK_TESTS=OFF -DRADPACK_BENCH=OFF -DCMAKE_CXX_COMPILER=clang++
        tools/run-fuzzers build-fuzz "$seconds"
        ;;
    bench)
        configure_and_build build -DCMAKE_BUILD_TYPE=Release
        for b in build/bench/bench_*; do [ -x "$b" ] && "$b"; done
        ;;
    package)
        # Built for /usr, where the package puts the programs and their data.
        configure_and_build build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
            -DRADPACK_TESTS=OFF -DRADPACK_BENCH=OFF -DRADPACK_SANITIZE=OFF -DRADPACK_FUZZ=OFF
        rm -f build-package/radpack_*.deb
        (cd build-package && cpack -G DEB >/dev/null)
        ls "$source_dir"/build-package/radpack_*.deb
        ;;
    *)
        echo "usage: $0 run|test|sanitize|fuzz|bench|package" >&2
        exit 2
        ;;
esac

#!/usr/bin/env bash
# Builds radpack on Debian 12 and runs it, its tests, its fuzzers or its benchmarks, or makes its
# Debian package. Installs the Debian packages that the command needs when they are missing
# (and says which, and why); nothing for --help.
#   ./build.sh run [ARGS...]   build radpack alone and start it (ARGS go to radpack)
#   ./build.sh test            build and run the unit and end-to-end tests
#   ./build.sh release-test    the same tests on a Release (-O3) build, as CI runs them
#   ./build.sh sanitize        the same tests built with AddressSanitizer and UBSan
#   ./build.sh fuzz [SECONDS]  build the fuzz targets with clang and run each for SECONDS (default 60)
#   ./build.sh bench           build and run the benchmarks
#   ./build.sh screenshots [DIR]  photograph radpack in a real xterm under Xvfb (into DIR, default docs)
#   ./build.sh package         build the Debian package build-package/radpack_VERSION_ARCH.deb and
#                              check it with lintian
#   ./build.sh format [--fix]  check that every C++ source is laid out as clang-format lays it
#                              out (--fix: lay them out so)
# Environment: JOBS=N builds and tests N at a time (default: all cores); WERROR=1 makes compiler
# warnings errors (CI sets it), WERROR=0 warnings again.
# The tests run with a fake home folder, and fail if they changed anything in it
# (tests/support/with-fake-home): they never touch the user's own traces or settings.
set -euo pipefail
# radpack keeps its files (HAL870.DSK, databases, packs) in the directory it runs in: the
# caller's, not the source tree.
caller_dir=$PWD
cd "$(dirname "$0")"
source_dir=$PWD

usage() {
    sed -n '5,19s/^# \{0,1\}//p' "$0"
}

cmd=${1:-run}
[ $# -gt 0 ] && shift
case "$cmd" in
    -h | --help | help) usage; exit 0 ;;
    run | test | release-test | sanitize | fuzz | bench | screenshots | package | format) ;;
    *) usage >&2; exit 2 ;;
esac

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "build.sh: JOBS must be a number of jobs, not '$jobs'" >&2
    exit 2
fi
# WERROR=1 or WERROR=0 sets it; unset, a build keeps what it had (no rebuild for a change of
# flags).
werror=()
case "${WERROR-}" in
    "") ;;
    1) werror=(-DRADPACK_WERROR=ON) ;;
    *) werror=(-DRADPACK_WERROR=OFF) ;;
esac

# --- the Debian packages each command needs, each with the reason it is needed
wanted=()
want() {
    local reason=$1
    shift
    local p
    for p in "$@"; do wanted+=("$p|$reason"); done
}
installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}
install_wanted() {
    local missing=() lines=() entry p
    for entry in "${wanted[@]}"; do
        p=${entry%%|*}
        installed "$p" && continue
        missing+=("$p")
        lines+=("  $(printf '%-22s' "$p") ${entry#*|}")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "build.sh: installing the Debian packages '$cmd' needs:" >&2
    printf '%s\n' "${lines[@]}" >&2
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

if [ "$cmd" != format ]; then
    want "the compiler and its build tools" g++ make cmake pkg-config
    want "ncursesw, the terminal library" libncurses-dev
    want "JSON for the pack and database exports and imports" nlohmann-json3-dev
    want "CLI11, the command lines' parser" libcli11-dev
fi
want_tests() {
    want "GoogleTest and GoogleMock, the unit tests" googletest libgtest-dev libgmock-dev
    want "the end-to-end tests drive the programs in tmux" tmux
    want "the terminal descriptions the end-to-end tests use" ncurses-term
    want "the check of the manual pages" man-db
    want "printing through a real CUPS queue (a private cupsd)" cups-daemon cups-client
}
case "$cmd" in
    format) want "the layout of the C++ sources" clang-format ;;
    test | release-test | sanitize) want_tests ;;
    fuzz) want "clang and its libFuzzer and sanitizer runtimes" clang libclang-rt-14-dev ;;
    bench) want "Google Benchmark" libbenchmark-dev ;;
    screenshots) want "a real X terminal to photograph" xvfb xterm xdotool imagemagick ;;
    package)
        want "the Debian package tools (dpkg-shlibdeps, dpkg-buildflags)" dpkg-dev file
        want "the check of the package against Debian's policy" lintian
        ;;
esac
case "$cmd" in
    release-test) want "Google Benchmark (the benchmarks are built too)" libbenchmark-dev ;;
esac
install_wanted

# configure_and_build DIR [CMAKE-ARGS...] [-- TARGETS...]: all targets unless some are named.
configure_and_build() {
    local dir=$1
    shift
    local args=() targets=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do args+=("$1"); shift; done
    [ $# -gt 0 ] && shift && targets=(--target "$@")
    # Compilations are cached across builds and runs when ccache is there.
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S . -B "$dir" "${launcher[@]}" "${werror[@]}" "${args[@]}" >/dev/null
    cmake --build "$dir" -j "$jobs" "${targets[@]}"
}

# The cache options of a build of the program alone (run, screenshots): the tests and the
# benchmarks are left out while what they need is not installed, so that a first `run` needs
# nothing more; a later `test` turns the tests on.
program_only=()
installed libgtest-dev && installed libgmock-dev || program_only+=(-DRADPACK_TESTS=OFF)
installed libbenchmark-dev || program_only+=(-DRADPACK_BENCH=OFF)

# run_tests DIR: the whole suite, with a fake home that must be left as it was.
run_tests() {
    tests/support/with-fake-home ctest --test-dir "$source_dir/$1" --output-on-failure -j "$jobs"
}

case "$cmd" in
    format)
        if [ "${1:-}" = --fix ]; then
            git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i
        else
            git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
            echo "format: every C++ source is laid out as clang-format lays it out"
        fi
        ;;
    run)
        # The program and the data it reads (help file, default packs): no tests, no benchmarks.
        configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${program_only[@]}" -- \
            radpack help_file default_packs
        cd "$caller_dir"
        exec "$source_dir/build/app/radpack" "$@"
        ;;
    test)
        configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRADPACK_TESTS=ON \
            -DRADPACK_BENCH=OFF
        run_tests build
        ;;
    release-test)
        configure_and_build build-release -DCMAKE_BUILD_TYPE=Release -DRADPACK_TESTS=ON \
            -DRADPACK_BENCH=ON
        run_tests build-release
        ;;
    sanitize)
        configure_and_build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DRADPACK_SANITIZE=ON \
            -DRADPACK_TESTS=ON -DRADPACK_BENCH=OFF
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-sanitize
        ;;
    fuzz)
        seconds=${1:-60}
        configure_and_build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRADPACK_FUZZ=ON \
            -DRADPACK_TESTS=OFF -DRADPACK_BENCH=OFF -DCMAKE_CXX_COMPILER=clang++
        tools/run-fuzzers build-fuzz "$seconds"
        ;;
    bench)
        configure_and_build build-bench -DCMAKE_BUILD_TYPE=Release -DRADPACK_TESTS=OFF \
            -DRADPACK_BENCH=ON
        for b in build-bench/bench/bench_*; do [ -x "$b" ] && "$b"; done
        ;;
    screenshots)
        configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${program_only[@]}" -- \
            radpack help_file default_packs
        tools/screenshots build "$(realpath -m "${1:-docs}")"
        ;;
    package)
        # Built for /usr, where the package puts the programs and their data, with Debian's
        # flags: its hardening (stack protector, _FORTIFY_SOURCE, relro, bindnow, PIE) and debug
        # information, which the package strips from the programs.
        export DEB_BUILD_MAINT_OPTIONS=hardening=+all
        cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
        ldflags=$(dpkg-buildflags --get LDFLAGS)
        configure_and_build build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
            -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
            -DRADPACK_TESTS=OFF -DRADPACK_BENCH=OFF -DRADPACK_SANITIZE=OFF -DRADPACK_FUZZ=OFF
        rm -f build-package/radpack_*.deb
        (cd build-package && cpack -G DEB >/dev/null)
        deb=$(ls "$source_dir"/build-package/radpack_*.deb)
        tools/check-package "$deb"
        echo "$deb"
        ;;
esac

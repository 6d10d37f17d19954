#!/usr/bin/env bash
# Installs the build into a scratch prefix and runs the installed programs from an empty folder
# with a cleared environment: radpack-tool reads the installed packs, and radpack, driven in
# tmux, shows the installed help file and makes a new record's pack from an installed default
# pack. The installed help file and default pack are swapped for marked ones first: since an
# uninstalled build also finds the build tree's data, only a marked file proves that the
# installed data is what the programs find.
#   install_test.sh BUILD_DIR HELPC
set -euo pipefail
build=$1
helpc=$2
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }

scratch=$(mktemp -d)
prefix=$scratch/prefix
work=$scratch/work
socket=$scratch/tmux.sock
cleanup() {
    tmux -S "$socket" kill-server 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -S "$socket" ] && tmux -S "$socket" capture-pane -p -t radpack >&2 2>/dev/null
    exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/radpack bin/radpack-tool bin/radiosim share/radpack/RADHELP.HLP \
    share/radpack/P01.D1 share/radpack/P02.D1 share/radpack/P03.D1 \
    share/bash-completion/completions/radpack-tool share/doc/radpack/copyright \
    share/doc/radpack/changelog.gz; do
    [ -s "$prefix/$file" ] || fail "$file was not installed"
done
for page in radpack radpack-tool radiosim; do
    compgen -G "$prefix/share/man/man1/$page.1*" >/dev/null || fail "no manual page for $page"
done

# The marks: P01.D1 gets another default pack's bytes, the help file a single topic.
data=$prefix/share/radpack
cp "$data/P03.D1" "$data/P01.D1"
printf '.topic Index\n.context hcEvery = 0-999\nInstalled help\n\nThis help comes from the installed data directory.\n' \
    >"$scratch/marked_help.txt"
"$helpc" "$scratch/marked_help.txt" "$data/RADHELP.HLP"

mkdir -p "$work" "$scratch/home"
cd "$work"
clean_env=(env -i PATH=/usr/bin:/bin HOME="$scratch/home" LANG=C.UTF-8)

"${clean_env[@]}" "$prefix/bin/radpack" --version | grep -q '^radpack ' || fail "radpack --version"
"${clean_env[@]}" "$prefix/bin/radpack-tool" pack export "$data/P02.D1" >"$scratch/p02.json" ||
    fail "radpack-tool cannot export the installed P02.D1"
grep -q '"channels"' "$scratch/p02.json" || fail "the export of P02.D1 holds no channels"
"${clean_env[@]}" "$prefix/bin/radiosim" --help | grep -q '^usage: radiosim' || fail "radiosim --help"

# radpack's first start in the empty folder: the About box, then the New Database dialog.
tmux -S "$socket" -f /dev/null new-session -d -s radpack -x 80 -y 25 \
    "${clean_env[*]} TERM=xterm-256color $prefix/bin/radpack; echo \$? >$scratch/status"
shows() {
    local i
    for i in $(seq 100); do
        tmux -S "$socket" capture-pane -p -t radpack 2>/dev/null | grep -qF "$1" && return 0
        sleep 0.05
    done
    return 1
}
keys() { tmux -S "$socket" send-keys -t radpack "$@"; }

shows "About" || fail "radpack did not start"
keys F1
shows "This help comes from the installed data" || fail "help is not the installed one"
keys Escape
shows "Version" || fail "help did not close"
keys Enter
shows "New Database" || fail "no New Database dialog on the first start"
keys -l clients
keys Enter
shows "clients.HDB" || fail "the database was not made"
keys F2
shows "Default Packs" || fail "no New Record dialog"
keys -l "Install check"
keys M-p Down Enter
for i in $(seq 100); do [ -s V100001.E2M ] && break; sleep 0.05; done
[ -s V100001.E2M ] || fail "the new record's pack was not written"
# Saved anew, the pack need not match its source byte for byte: compare what they hold.
"$prefix/bin/radpack-tool" pack export V100001.E2M >"$scratch/made.json"
"$prefix/bin/radpack-tool" pack export "$data/P01.D1" >"$scratch/marked.json"
cmp -s "$scratch/made.json" "$scratch/marked.json" ||
    fail "the new pack was not made from the installed P01.D1"

keys M-x
shows "Exit programme" || fail "no exit question"
keys Enter
for i in $(seq 100); do [ -s "$scratch/status" ] && break; sleep 0.05; done
[ "$(cat "$scratch/status" 2>/dev/null)" = 0 ] || fail "radpack did not end normally"
echo "installed programs found their data in $data"

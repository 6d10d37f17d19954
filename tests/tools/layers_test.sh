#!/usr/bin/env bash
# The layer table holds, and an include that runs up a layer fails in every form:
#  - tools/check-layers passes on the tree, and names the line of each forbidden include in a
#    scratch tree: "tv/view.h", <tv/view.h>, "../tv/view.h" and one from a sub-folder
#    (pack/detail/);
#  - in the build, each layer's include folders hold no header of a layer it may not use, so
#    "FOLDER/x.h" and <FOLDER/x.h> of such a layer do not compile.
#   layers_test.sh SOURCE_DIR INCLUDE_DIRS_FILE COMPILER
set -euo pipefail
source_dir=$1
include_dirs_file=$2
compiler=$3
check=$source_dir/tools/check-layers
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

"$check" >/dev/null || fail "check-layers does not pass on the source tree"

# A scratch tree: pack may use core and stream, not tv.
tree=$scratch/tree
mkdir -p "$tree/core" "$tree/stream" "$tree/tv" "$tree/pack/detail"
echo '#pragma once' >"$tree/core/types.h"
echo '#pragma once' >"$tree/tv/view.h"
printf '#include "core/types.h"\n#include <vector>\n#include "pack/detail/own.h"\n' >"$tree/pack/fine.cpp"
echo '#pragma once' >"$tree/pack/detail/own.h"
"$check" "$tree" >/dev/null 2>&1 || fail "check-layers refuses includes the table allows"
printf '// quoted\n#include "tv/view.h"\n' >"$tree/pack/quoted.cpp"
printf '#include <string>\n#include <tv/view.h>\n' >"$tree/pack/angle.h"
printf '\n\n#include "../tv/view.h"\n' >"$tree/pack/relative.cpp"
printf '#include "../../tv/view.h"\n' >"$tree/pack/detail/deep.cpp"
printf '#include "tv/view.h"\n' >"$tree/pack/detail/sub.h"
if report=$("$check" "$tree" 2>&1); then fail "check-layers passes a tree with upward includes"; fi
for line in "pack/quoted.cpp:2 includes tv/view.h" "pack/angle.h:2 includes tv/view.h" \
            "pack/relative.cpp:3 includes ../tv/view.h" \
            "pack/detail/deep.cpp:1 includes ../../tv/view.h" \
            "pack/detail/sub.h:1 includes tv/view.h"; do
    grep -qF "$line: pack may not use tv" <<<"$report" || fail "check-layers does not report $line"
done
grep -q 'fine.cpp\|own.h' <<<"$report" && fail "check-layers reports an allowed include"

# The build: for each layer, a header of every layer it may not use is not found.
table=$("$check" --table)
header_of() {
    if [ "$1" = help ]; then echo help/help_contexts.h; return; fi
    local first
    first=$(cd "$source_dir" && find "$1" -maxdepth 1 -name '*.h' | sort | head -1)
    echo "$first"
}
preprocesses() {  # preprocesses INCLUDE-LINE DIRS
    local flags=() dir search
    IFS=: read -r -a search <<<"$2"
    for dir in "${search[@]}"; do flags+=("-I$dir"); done
    printf '%s\n' "$1" >"$scratch/probe.cpp"
    "$compiler" -std=c++20 -E -o /dev/null "${flags[@]}" "$scratch/probe.cpp" 2>/dev/null
}
layers=$(cut -d: -f1 <<<"$table")
while IFS='=' read -r layer dirs; do
    [ -n "$layer" ] || continue
    allowed=" $(grep "^$layer:" <<<"$table" | cut -d: -f2) "
    own=$(header_of "$layer")
    [ -z "$own" ] || preprocesses "#include \"$own\"" "$dirs" ||
        fail "$layer cannot include its own $own"
    for other in $layers help; do
        [ "$other" != "$layer" ] && [[ $allowed != *" $other "* ]] || continue
        header=$(header_of "$other")
        [ -n "$header" ] || continue
        preprocesses "#include \"$header\"" "$dirs" && fail "$layer compiles #include \"$header\""
        preprocesses "#include <$header>" "$dirs" && fail "$layer compiles #include <$header>"
    done
done <"$include_dirs_file"

[ $failures -eq 0 ] || exit 1
echo "layers: every upward include fails"

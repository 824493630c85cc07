#!/usr/bin/env bash
# Fails when a function of gameSource/ or commonSource/ is never reached from the client program
# and tools/unreachedCode.txt does not name it, or when a function the list names is reached again.
#
# The client is linked in a build of its own (build/unreached: no sanitizers, -O0, one section per
# function) over the whole libraries, with the linker collecting every section nothing reaches
# from the entry point, the static constructors and the vtables of what is built. Each dropped code
# section of the game's two libraries is mapped to its function, and where it is defined through
# the object's line table.
# Named are the functions with external linkage defined in the project's sources, and the inline
# functions of its headers (the build emits every inline function, used or not, so that one only
# a test calls is seen). File-local functions and lambdas are left out: only the code of their own
# file can call them, so when one is dropped, the functions using it are dropped too and named (and
# the compiler refuses a file-local function that nothing uses). Template instances (of function
# templates and of class templates' members) are left out as well: one is emitted only where the
# libraries' code uses it, so its users are named. So are the constructors and destructors the
# compiler makes (placed at their class's head): no code names them, and they come and go with how
# the compiler lays out what uses their type.
#
#   bash tools/unreachedCode.sh          check against the list
#   bash tools/unreachedCode.sh --list   print every unreached function with where it is defined
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
root=$(pwd -P)
buildDir=build/unreached
allowList=tools/unreachedCode.txt
jobs=${UNREACHED_JOBS:-$(nproc)}

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$buildDir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
    -DTANDREL_UNREACHED_CODE=ON -DTANDREL_SANITIZE=OFF -DTANDREL_TESTS=OFF -DTANDREL_BENCH=OFF \
    "${launcher[@]}" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The linker prints what it collects only while it links, so the client is linked afresh.
rm -f "$buildDir/Tandrel"
if ! cmake --build "$buildDir" --target Tandrel -j"$jobs" >"$work/build.log" 2>&1; then
    cat "$work/build.log"
    echo "unreachedCode: the client does not build" >&2
    exit 1
fi

# "removing unused section '.text.<symbol>[<comdat group>]' in file '<archive>(<member>)'"
sed -n "s/.*removing unused section '\.text\.\([^'[]*\)[^']*' in file '\([^']*\)'.*/\1 \2/p" \
    "$work/build.log" | grep -E 'lib(gameCore|commonSource)\.a\(' >"$work/sections" || true
if ! grep -q "removing unused section" "$work/build.log"; then
    echo "unreachedCode: the linker printed no collected sections; is the client linked with" \
        "--gc-sections --print-gc-sections?" >&2
    exit 1
fi

# Line tables of every object that lost a section: "<symbol> <file>:<line>".
find "$buildDir/CMakeFiles/gameCore.dir" "$buildDir/CMakeFiles/commonSource.dir" -name '*.o' \
    >"$work/objects"
sed -n 's/.*(\(.*\))$/\1/p' "$work/sections" | sort -u | while read -r member; do
    grep "/$member\$" "$work/objects" || true
done | sort -u | while read -r object; do
    nm -l --defined-only "$object" | awk '$2 == "T" || $2 == "W" { print $3, (NF >= 4 ? $4 : "-") }'
done | sort -u >"$work/lines.raw"
# A constructor or destructor has aliases for its forms (complete and base object) over one body,
# and nm gives the line to only one of them: the others take the line of their twin, which
# demangles to the same name.
cut -d' ' -f1 "$work/lines.raw" | c++filt >"$work/lines.names"
tr ' ' '\t' <"$work/lines.raw" | paste -d'\t' - "$work/lines.names" | awk -F'\t' '
    $2 != "-" { at[$3] = $2 }
    { symbol[NR] = $1; where[NR] = $2; name[NR] = $3 }
    END {
        for (i = 1; i <= NR; i++) {
            line = where[i] != "-" ? where[i] : at[name[i]]
            if (line != "") print symbol[i], line
        }
    }' | sort -u >"$work/lines"

# "<demangled function>\t<file>:<line>" for each dropped function defined in the project's code.
# An inline function is in every object that includes it, and the linker reports the copies it
# discards too: a function is unreached only when the client holds no copy of it.
nm --defined-only "$buildDir/Tandrel" | awk '{ print $3 }' | sort -u >"$work/linked"
cut -d' ' -f1 "$work/sections" | sort -u | comm -23 - "$work/linked" >"$work/symbols"
join "$work/symbols" "$work/lines" \
    | awk -v root="$root/" '
    # The line tables name sources as seen from the build folder ("build/unreached/../../x").
    function normalized(path,    parts, n, i, out, depth, kept) {
        n = split(path, parts, "/")
        depth = 0
        for (i = 1; i <= n; i++) {
            if (parts[i] == "" || parts[i] == ".") continue
            if (parts[i] == "..") { if (depth > 0) depth--; continue }
            kept[++depth] = parts[i]
        }
        out = ""
        for (i = 1; i <= depth; i++) out = out "/" kept[i]
        return out
    }
    {
        file = normalized($2)
        if (index(file, root) == 1) file = substr(file, length(root) + 1)
        # An object the compiler cache made in another checkout names that checkout: what
        # counts is the path inside the tree.
        else if (match(file, /\/(gameSource|commonSource)\/.*/)) file = substr(file, RSTART + 1)
        if (file ~ /^(gameSource|commonSource)\//) print $1, file
    }' >"$work/dropped.raw"
cut -d' ' -f1 "$work/dropped.raw" | c++filt >"$work/names"
cut -d' ' -f1 "$work/dropped.raw" | c++filt --no-params >"$work/bareNames"
cut -d' ' -f2 "$work/dropped.raw" | paste -d'\t' "$work/names" "$work/bareNames" - \
    | awk -F'\t' '
    # The source line inNumber of inPath.
    function sourceLine(inPath, inNumber,    text, i) {
        text = ""
        for (i = 1; i <= inNumber && (getline text <inPath) > 0; i++) {}
        close(inPath)
        return text
    }
    # A constructor or destructor the compiler made is placed at the head of its class: the
    # code never names it, and the type is made inline where it is used.
    function isImplicit(inBare, inWhere,    parts, n, type, at) {
        n = split(inBare, parts, "::")
        type = parts[n - 1]
        if (n < 2 || (parts[n] != type && parts[n] != "~" type)) return 0
        split(inWhere, at, ":")
        return sourceLine(at[1], at[2]) ~ ("(struct|class) +" type "([^A-Za-z0-9_]|$)")
    }
    { bare = $2; gsub(/operator<+=?/, "", bare) }
    bare !~ /</ && $1 !~ /\{lambda|^(non-)?virtual thunk to / && !isImplicit(bare, $3) {
        print $1 "\t" $3
    }' \
    | sort -t$'\t' -k1,1 -u >"$work/dropped"

if [ "${1:-}" = "--list" ]; then
    cat "$work/dropped"
    exit 0
fi

# The list: "<demangled function> | <reason>", one a line; "#" starts a comment.
status=0
: >"$work/listed"
lineNumber=0
while IFS= read -r line || [ -n "$line" ]; do
    lineNumber=$((lineNumber + 1))
    case "$line" in '' | '#'*) continue ;; esac
    name=${line%% | *}
    reason=${line#* | }
    if [ "$name" = "$line" ] || [ -z "${reason// /}" ]; then
        echo "$allowList:$lineNumber: write \"<function> | <reason>\": $line" >&2
        status=1
        continue
    fi
    printf '%s\n' "$name" >>"$work/listed"
done <"$allowList"
LC_ALL=C sort -u "$work/listed" -o "$work/listed"
cut -f1 "$work/dropped" >"$work/droppedNames"

LC_ALL=C comm -23 "$work/droppedNames" "$work/listed" >"$work/unlisted"
if [ -s "$work/unlisted" ]; then
    echo "unreachedCode: the client never calls these functions:" >&2
    LC_ALL=C join -t$'\t' "$work/unlisted" "$work/dropped" | sed 's/\t/    (/; s/$/)/; s/^/  /' >&2
    echo "Call each from the step that should perform it, delete it if nothing needs it, or, if it" \
        "must stay unreached, add \"<function> | <reason>\" to $allowList." >&2
    status=1
fi
LC_ALL=C comm -13 "$work/droppedNames" "$work/listed" >"$work/reached"
if [ -s "$work/reached" ]; then
    echo "unreachedCode: $allowList names functions that the client reaches or that are gone:" >&2
    sed 's/^/  /' "$work/reached" >&2
    echo "Remove their lines from $allowList." >&2
    status=1
fi
if [ "$status" = 0 ]; then
    echo "unreachedCode: every unreached function of gameSource/ and commonSource/ is listed" \
        "($(wc -l <"$work/listed") in $allowList)"
fi
exit "$status"

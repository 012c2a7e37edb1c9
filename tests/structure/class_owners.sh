#!/bin/bash
# Every member a library defines belongs to a class declared in that library's own headers: a class is
# one library's, and no library above it adds to it (a library above plugs in through the class's hooks).
#
# Usage: class_owners.sh NAME=SYMBOLS=FOLDER...
#   NAME     the library's name, for the report
#   SYMBOLS  its static archive, or a text file of `nm -C` lines (the check's own test)
#   FOLDER   the folder whose headers declare the library's classes
# A class is known by its simple name; one declared in several folders may be defined by any of them.
# Members of classes that no header declares (local classes, lambdas of free functions) are not checked.
set -euo pipefail

declare -A declaredIn # class name -> " folder folder "

for entry in "$@"; do
    folder=${entry##*=}
    # A declaration with a body: "class X", "class X : ...", "struct X {", not "class X;".
    while read -r name; do
        [[ ${declaredIn[$name]-} == *" $folder "* ]] || declaredIn[$name]="${declaredIn[$name]- } $folder "
    done < <(grep -hoE '^[[:space:]]*(class|struct)[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*(final[[:space:]]*)?([:{].*)?$' \
        "$folder"/*.h 2>/dev/null | sed -E 's/^[[:space:]]*(class|struct)[[:space:]]+([A-Za-z_][A-Za-z0-9_]*).*/\2/')
done

symbolsOf() {
    if [[ $1 == *.txt ]]; then cat "$1"; else nm -C --defined-only "$1" 2>/dev/null; fi
}

faults=0
for entry in "$@"; do
    name=${entry%%=*}
    rest=${entry#*=}
    symbols=${rest%=*}
    folder=${rest##*=}
    # Strong code symbols only: inline functions and template instances are weak and land anywhere.
    while read -r symbol; do
        symbol=${symbol#non-virtual thunk to }
        symbol=${symbol#virtual thunk to }
        qualified=${symbol%%(*}
        [[ $qualified == *"<"* || $qualified != *::* ]] && continue
        IFS='|' read -r -a parts <<<"${qualified//::/|}"
        unset 'parts[${#parts[@]}-1]'
        for part in "${parts[@]}"; do
            # Whatever follows an anonymous namespace is local to its file.
            [[ $part == "{anonymous}" || $part == "(anonymous namespace)" ]] && break
            owners=${declaredIn[$part]-}
            if [[ -n $owners && $owners != *" $folder "* ]]; then
                echo "$name defines ${qualified}, a member of $part, which is declared in $(echo $owners)"
                faults=$((faults + 1))
            fi
        done
    done < <(symbolsOf "$symbols" | awk '$2 == "T" { $1 = ""; $2 = ""; sub(/^  /, ""); print }')
done

if ((faults > 0)); then
    echo "$faults member definition(s) outside the library that declares the class"
    exit 1
fi
echo "every member is defined by the library that declares its class"

#!/usr/bin/env bash
# tools/private-db and ./station db on folders that try to fool them: a name that a shell would run, folders
# the tool did not make, a link planted where the tool once wrote its password file. Run by CTest; every
# cluster started here is removed on exit.
#
#   tests/tools/private_db_test.sh SOURCE_DIR
set -uo pipefail # no -e: every check reports, and the run goes on to the end

source_dir=$(cd "$1" && pwd)
tool=$source_dir/tools/private-db
base=$(mktemp -d)
# Outside the scratch folder, whose every change counts.
log=$(mktemp)
failures=0
clusters=()
cleanups=()
remove_if_empty=()

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { # check WHAT COMMAND...
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else fail "$what"; fi
}

cleanup() {
    local dir path
    for dir in "${clusters[@]}"; do "$tool" stop "$dir" --remove >/dev/null 2>&1; done
    for path in "${cleanups[@]}"; do rm -rf -- "$path"; done
    for path in "${remove_if_empty[@]}"; do rmdir -- "$path" 2>/dev/null; done
    rm -rf -- "$base" "$log"
}
trap cleanup EXIT

fails() { ! "$@"; }

# Everything under the scratch folder: names, kinds, sizes, modes, link targets and file contents.
snapshot() {
    (cd "$base" && find . -printf '%p %y %s %m %u %l\n' | sort && find . -type f -exec md5sum {} + | sort)
}

# A checkout at a path full of shell syntax: ./station db starts the demonstration database in it, the env
# output evaluated by a shell reaches the server, and nothing in the name ever runs.
awkward_path() {
    local checkout="$base/it's a \"checkout\" \$(touch $base/PWNED) \`touch $base/PWNED\`"
    mkdir -p "$checkout"
    cp "$source_dir/station" "$checkout/"
    ln -s "$source_dir/tools" "$checkout/tools"
    ln -s "$source_dir/erp" "$checkout/erp"
    local db=$checkout/.station/demo-db
    clusters+=("$db")
    if ! (cd "$base" && "$checkout/station" db start) </dev/null >"$base/start.log" 2>&1; then
        cat "$base/start.log" >&2
        fail "./station db start in $checkout"
        return
    fi
    # The administrator, and the demonstration plant loaded.
    local query="SELECT current_user || ' ' || (SELECT count(*) > 0 FROM orvex_ven.produto)" expected='erp_admin true'
    check "private-db env, evaluated by a shell, reaches the server" test "$(cd "$base" &&
        bash -c 'eval "$("$1" env "$2")" && psql -X -tA -c "$3"' _ "$tool" "$db" "$query")" = "$expected"
    check "./station db env, evaluated by a shell, reaches it too" test "$(cd "$base" &&
        bash -c 'eval "$("$1" db env)" && psql -X -tA -c "$2"' _ "$checkout/station" "$query")" = "$expected"
    check "./station db psql reaches it" test "$("$checkout/station" db psql -X -tA -c "$query")" = "$expected"
    check "./station db status sees it run" "$checkout/station" db status >/dev/null
    check "./station db stop stops it" "$checkout/station" db stop
    check "private-db status sees it stopped" fails "$tool" status "$db"
    local server_files=""
    [ -L "$db/cluster" ] && server_files=$(readlink "$db/cluster")
    check "private-db stop --remove removes it" "$tool" stop "$db" --remove
    check "... the folder" test ! -e "$db"
    check "... and the server's files" test ! -e "${server_files:-$db}"
    check "nothing in the folder's name was run" test ! -e "$base/PWNED"
}

# start --fresh, plain start and stop --remove on folders the tool did not make refuse, and nothing changes.
foreign_folders() {
    mkdir -p "$base/checkout/src" "$base/victim"
    echo 'int main() {}' >"$base/checkout/src/main.cpp"
    echo '# a project' >"$base/checkout/README.md"
    echo 'precious' >"$base/victim/file"
    # A folder holding only a link where the tool writes its password file.
    mkdir "$base/planted"
    ln -s "$base/victim/file" "$base/planted/pgpass"
    # A folder with a marker, whose link to the server's files leads to someone else's folder.
    mkdir "$base/forged"
    echo forged >"$base/forged/.private-db"
    ln -s "$base/victim" "$base/forged/cluster"
    # A cluster folder as the tool made them before it marked them, that someone has put a file in.
    earlier_layout "$base/earlier"
    echo 'notes' >"$base/earlier/notes.txt"

    local before where command folder
    before=$(snapshot)
    while read -r where command folder; do
        [ -n "$where" ] || continue
        local args=("$command" "$base/$folder")
        case $command in
        start-fresh) args=(start "$base/$folder" --fresh) ;;
        stop-remove) args=(stop "$base/$folder" --remove) ;;
        esac
        [ "$where" = inside ] && args[1]=.
        if (cd "$base/$folder" && "$tool" "${args[@]}") </dev/null >"$log" 2>&1; then
            fail "private-db ${args[*]} ($where $folder) should refuse"
            clusters+=("$base/$folder")
        fi
        check "private-db ${args[*]} ($where $folder) says why it refuses" \
            grep -q 'not made by private-db\|not a private folder this tool made' "$log"
        check "... and changes nothing" test "$(snapshot)" = "$before"
    done <<'CASES'
inside  start-fresh checkout
outside start-fresh checkout
outside start       checkout
inside  stop-remove checkout
outside stop-remove checkout
outside start       planted
outside start-fresh planted
outside stop-remove forged
outside start-fresh forged
outside stop-remove earlier
outside start-fresh earlier
CASES
}

# The files of a stopped cluster as the tool made them before it marked its folders.
earlier_layout() {
    local dir=$1
    mkdir -p "$dir/data" "$dir/socket"
    echo 15 >"$dir/data/PG_VERSION"
    : >"$dir/pgpass"
    : >"$dir/initdb.log"
    printf 'PGHOST=%s/socket\nPGPORT=55432\nPGUSER=erp_admin\nPGDATABASE=erp\nPGPASSFILE=%s/pgpass\nSTATION_PGDATA=%s/data\n' \
        "$dir" "$dir" "$dir" >"$dir/env"
}

# Such a folder, left by an earlier run, can still be used and removed.
earlier_folder() {
    local dir=$base/earlier-intact
    earlier_layout "$dir"
    check "private-db env reads a folder made before the marker" \
        test "$("$tool" env "$dir" | grep PGPASSFILE)" = "export PGPASSFILE='$dir/pgpass'"
    check "private-db stop --remove removes it" "$tool" stop "$dir" --remove
    check "... entirely" test ! -e "$dir"
}

# As root the tool used to keep the password file for initdb in a folder of /var/tmp named after DIR, when
# the server's user could not reach DIR. A link planted there must stay as it is, with its target.
planted_link() {
    if [ "$(id -u)" != 0 ]; then
        echo "skipped: a link in /var/tmp (the tool uses /var/tmp for its server files only as root)"
        return
    fi
    # mktemp's folder is closed to the postgres user, so the server's files go elsewhere.
    local dir=$base/unreachable/db key planted
    mkdir -p "$base/unreachable"
    key=$(printf '%s' "$dir" | sha1sum | cut -c1-12)
    planted=/var/tmp/station-private-db/$key
    # Other runs may plant their own links there at the same time.
    remove_if_empty+=(/var/tmp/station-private-db)
    cleanups+=("$planted")
    mkdir -p "$planted"
    echo 'precious' >"$base/secret-target"
    ln -s "$base/secret-target" "$planted/pwfile"
    ln -s "$base/secret-target" "$planted/pgpass"
    clusters+=("$dir")
    if ! "$tool" start "$dir" </dev/null >"$base/start.log" 2>&1; then
        cat "$base/start.log" >&2
        fail "private-db start $dir"
    fi
    check "the link's target is untouched" test "$(cat "$base/secret-target")" = precious
    check "... and still root's" test "$(stat -c %U "$base/secret-target")" = root
    check "the links are still there" test -L "$planted/pwfile" -a -L "$planted/pgpass"
    check "the server's folder is private to the postgres user" \
        test "$(stat -c '%U %a' "$(readlink "$dir/cluster")")" = "postgres 700"
    check "the cluster answers" test "$("$tool" psql "$dir" -X -tA -c 'SELECT 1')" = 1
    check "it is removed" "$tool" stop "$dir" --remove
}

awkward_path
foreign_folders
earlier_folder
planted_link

if [ $failures -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"

# Sourced by every script of the project: where things are, and how to talk to the person running it.

ROOT=$(cd "${BASH_SOURCE[0]%/*}/../.." && pwd)

# Dependencies, Wine prefixes and the compiler cache: shared by all checkouts of one user.
export MVPDF_CACHE=${MVPDF_CACHE:-${XDG_CACHE_HOME:-${HOME:-/var/tmp}/.cache}/mv-pdf-lib}

say() { echo "-- $*" >&2; }

fail() {
    echo "error: $*" >&2
    exit 3
}

# locked FILE COMMAND...: runs the command while nobody else holds FILE. Its children do not inherit the lock.
locked() {
    mkdir -p "${1%/*}"
    (
        flock 9
        "${@:2}" 9>&-
    ) 9>"$1"
}

# logged FILE WHAT COMMAND...: runs the command quietly; shows the end of its output only if it fails.
logged() {
    local log=$1 what=$2 status=0
    mkdir -p "${log%/*}"
    # In the background because a condition would switch off `set -e` inside a shell function.
    (set -e; "${@:3}") >"$log" 2>&1 &
    wait $! || status=$?
    [ $status = 0 ] && return
    tail -n 40 "$log" >&2
    fail "could not $what. The whole output is in $log"
}

# private_apt FOLDER ARGUMENTS...: apt-get on the source list FOLDER/list, leaving the machine's own lists alone.
private_apt() {
    mkdir -p "$1/lists/partial" "$1/cache" "$1/none"
    apt-get -qq -o Dir::Etc::SourceList="$1/list" -o Dir::Etc::SourceParts="$1/none" \
        -o Dir::State::Lists="$1/lists" -o Dir::Cache="$1/cache" -o Acquire::Retries=3 "${@:2}"
}

# apt_source TYPE RELEASE SUITE: a source line for SUITE, on the mirror from which this machine takes RELEASE.
apt_source() {
    local mirror
    mirror=$(apt-get indextargets --format '$(REPO_URI)' "Codename: $2" | sed -n 1p)
    [ -z "$mirror" ] || echo "$1 [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $3 main"
}

as_root() {
    if [ "$(id -u)" = 0 ]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        fail "this needs root and there is no sudo. As root, run: $*"
    fi
}

# Package lists are absent on a new machine, and apt_source needs them.
require_apt_lists() {
    [ -n "$(apt_source deb bookworm bookworm)" ] || as_root apt-get -qq update
    [ -n "$(apt_source deb bookworm bookworm)" ] || fail "apt has no Debian 12 (bookworm) source; the build needs Debian 12."
}

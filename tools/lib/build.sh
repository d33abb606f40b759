# Sourced by ./check, ./run and .ci/run: gets a preset from a bare machine to a built tree.

. "${BASH_SOURCE[0]%/*}/common.sh"

JOBS=${MVPDF_JOBS:-$(nproc)}

# The processor that a preset builds for; "native" for the one that makes no Windows programs.
arch_of() {
    case $1 in
        checked | release64) echo x86_64 ;;
        release32) echo i686 ;;
        native) echo native ;;
        *) fail "there is no preset '$1'. Choose checked, release32, release64 or native." ;;
    esac
}

missing_packages() {
    local group wanted
    wanted=$(for group; do sed -n "/^\[$group\]/,/^\$/{/^\[/d;p}" "$ROOT/tools/packages.txt"; done)
    comm -23 <(printf '%s\n' $wanted | sort -u) \
        <(dpkg-query -W -f '${db:Status-Status} ${Package} ${Package}:${Architecture}\n' |
            sed -n 's/^installed //p' | tr ' ' '\n' | sort -u)
}

install_packages() {
    local missing
    missing=$(missing_packages "$@")
    [ -n "$missing" ] || return 0
    say "Installing" $missing
    as_root true
    [[ $missing != *:i386* ]] || as_root dpkg --add-architecture i386
    logged "$MVPDF_CACHE/logs/apt.log" "update the package lists" as_root apt-get -o DPkg::Lock::Timeout=300 update
    logged "$MVPDF_CACHE/logs/apt.log" "install the packages" as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get -o DPkg::Lock::Timeout=300 install -y --no-install-recommends $missing
}

# require_packages GROUP...: installs what is missing of these groups of tools/packages.txt.
require_packages() {
    command -v dpkg-query >/dev/null || fail "the build needs Debian 12, on its own or in WSL."
    [ -z "$(missing_packages "$@")" ] || locked "$MVPDF_CACHE/locks/apt" install_packages "$@"
}

configure_and_build() {
    local preset=$1
    cd "$ROOT"
    if [ ! -f "build/$preset/build.ninja" ]; then
        say "Configuring $preset"
        logged "$ROOT/build/$preset/configure.log" "configure $preset" cmake --preset "$preset"
    fi
    local ninja=(ninja -C "build/$preset" -j "$JOBS" -k 10 "${@:2}")
    if [ -t 2 ]; then
        "${ninja[@]}" >&2
    else
        # Away from a terminal, a line for each file and the echo of failed commands would bury the diagnostics.
        "${ninja[@]}" --quiet | sed -E '/^(env CCACHE_|: && )/d' >&2
    fi || fail "the $preset build failed; see above."
}

# build PRESET TARGET...
build() {
    local arch
    arch=$(arch_of "$1")
    require_packages build "$arch"
    [ "$arch" = native ] || "$ROOT/tools/build-dependencies" "$arch"
    say "Building $1"
    locked "$ROOT/build/$1/.lock" configure_and_build "$@"
}

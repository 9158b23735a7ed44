# Shared by qt.sh and sqlite.sh (sourced, not run): a ready build outside
# the clone, in KORVO_WINDOWS_CACHE (default ~/.cache/korvoipsetup-windows),
# and the Debian source lists a build from source needs (enable_debian_sources).
#   ready_build NAME PROBE
#     NAME:  the archive's folder and file name (NAME.tar.xz, NAME.tar.xz.sha256)
#     PROBE: a file inside the unpacked folder that shows it is whole
# Sets cache and target. Prints the folder and returns 0 when it is already
# unpacked, or when a ready archive in KORVO_QT_ARCHIVE_DIR (default
# ../shared/cache beside the clone, else beside the repository the clone was
# made from) matches its SHA-256 and is unpacked; returns 1 otherwise, and
# the caller builds it. Each unpack goes to a folder of its own and is moved
# into place whole, so two builds unpacking at once cannot leave half of it.
ready_build() {
    local name=$1 probe=$2 here archives origin archive want have unpack
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    cache=${KORVO_WINDOWS_CACHE:-$HOME/.cache/korvoipsetup-windows}
    target=$cache/$name
    mkdir -p "$cache"
    if [ -f "$target/$probe" ] && [ -f "$target/.korvo-ready" ]; then
        echo "$target"
        return 0
    fi
    if [ -n "${KORVO_QT_ARCHIVE_DIR:-}" ]; then
        archives=$KORVO_QT_ARCHIVE_DIR
    else
        archives=$here/../shared/cache
        origin=$(git -C "$here" config --get remote.origin.url 2>/dev/null || true)
        origin=${origin#file://}
        if [ ! -f "$archives/$name.tar.xz" ] && [ -n "$origin" ] && [ -d "$origin/../shared/cache" ]; then
            archives=$origin/../shared/cache
        fi
    fi
    archive=$archives/$name.tar.xz
    [ -f "$archive" ] && [ -f "$archive.sha256" ] || return 1
    want=$(awk '{print $1}' "$archive.sha256")
    have=$(sha256sum "$archive" | awk '{print $1}')
    if [ "$want" != "$have" ]; then
        echo "$(basename "$0"): $archive does not match its SHA-256 ($have, wanted $want); building instead" >&2
        return 1
    fi
    echo "$(basename "$0"): unpacking the ready build $archive (SHA-256 verified)" >&2
    unpack=$(mktemp -d "$cache/unpack.XXXXXX")
    tar -xJf "$archive" -C "$unpack"
    touch "$unpack/$name/.korvo-ready"
    rm -rf "$target"
    mv "$unpack/$name" "$target"
    rm -rf "$unpack"
    echo "$target"
}

# Turns Debian's source lists on when none are (apt-get source needs them):
# the deb entries again as deb-src. $1 names the caller in its message.
enable_debian_sources() {
    if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
                >/etc/apt/sources.list.d/debian-src.sources
        else
            echo "$1: no Debian source lists to enable; add a deb-src entry and run me again" >&2
            exit 2
        fi
        apt-get update -qq
    fi
}

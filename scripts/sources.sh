# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that build from a copy of the sources, or make a
# Debian system afresh:
# copy_sources FOLDER copies the sources of the current directory there, less
# whatever was built from them, as a fresh checkout would have them (its
# files' permissions after the current umask).
copy_sources() {
    mkdir -p "$1"
    tar -c --exclude=./.git --exclude='./build*' --exclude='./obj-*' --exclude=__pycache__ \
        --exclude=./debian/minmax-trainer --exclude=./debian/.debhelper --exclude=./debian/files \
        --exclude='./debian/*.substvars' --exclude='./debian/*debhelper*' . |
        tar -x --no-same-permissions -C "$1"
}

# archive_sources RELEASE: sets the array sources to apt's lines for a
# system of RELEASE from the archive that apt uses for this machine's own
# release (its mirror or snapshot, and its security archive), and mirror to
# that archive; fails where apt uses none.
archive_sources() {
    local codename security
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    mirror=$(archive_site "$codename")
    security=$(archive_site "$codename-security")
    [ -n "$mirror" ] || { echo "apt uses no Debian archive for '$codename' here, from which to make a $1 system" >&2; return 1; }
    sources=("deb $mirror $1 main" "deb $mirror $1-updates main")
    [ -z "$security" ] || sources+=("deb $security $1-security main")
}
archive_site() {
    apt-get indextargets --format '$(SITE) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' |
        awk -v r="$1" '$2 == r && $3 == "main" { print $1; exit }'
}

# in_private COMMAND...: runs COMMAND in a mount namespace of its own, so that
# nothing it mounts reaches this machine's mounts. In a chroot, whose root is
# no mount point to make private, the namespace keeps the propagation it
# finds: the system that made the chroot keeps its own mounts from it, as
# these scripts do when they make one.
in_private() {
    if mountpoint -q /; then
        unshare --mount --propagation private "$@"
    else
        unshare --mount --propagation unchanged "$@"
    fi
}

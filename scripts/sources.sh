# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that build from a copy of the sources:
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

# Shared by the scripts that work in minimal roots of Debian releases
# (scripts/test-release.sh), which source it (POSIX sh, run as root): the
# roots' bases, kept in the cache, for this machine's architecture or, run
# under emulation, for 64-bit ARM (arm64); the emulator; and a root put
# together over a base. What they print starts with $pyramid_said (the
# script's name). They keep files open on three descriptors, 7 to 9, for
# their locks.

pyramid_said=${pyramid_said:-pyramid}
pyramid_cache=${XDG_CACHE_HOME:-$HOME/.cache}/pyramid

# pyramid_mirror LABEL: the mirror apt uses here for the archive of that
# label (Debian, Debian-Security).
pyramid_mirror() {
    # shellcheck disable=SC2016 # a field of apt's, not the shell's
    apt-get indextargets --format '$(REPO_URI)' "Label: $1" | sort -u | head -n 1
}

# pyramid_served URI SUITE: whether the mirror at URI has SUITE.
pyramid_served() {
    _served=$(mktemp -d)
    _status=0
    /usr/lib/apt/apt-helper download-file "${1%/}/dists/$2/Release" "$_served/Release" >/dev/null 2>&1 \
        || _status=1
    rm -rf "$_served"
    return "$_status"
}

# pyramid_remove FOLDER: removes FOLDER, unless something is mounted below
# it (which the removal would reach into).
pyramid_remove() {
    if grep -Fq " $1/" /proc/self/mountinfo; then
        echo "$pyramid_said: $1 is still mounted on; left in place" >&2
        return 1
    fi
    rm -rf "$1"
}

pyramid_seconds() { date +%s; }
pyramid_took() { echo "$(($(pyramid_seconds) - $1)) s"; }

# pyramid_emulated ARCH: whether this machine runs the programs of the Debian
# architecture ARCH only under emulation; ARCH must be this machine's own or
# arm64.
pyramid_emulated() {
    [ "$1" != "$(dpkg --print-architecture)" ] || return 1
    [ "$1" = arm64 ] && return 0
    echo "$pyramid_said: this machine runs programs for $(dpkg --print-architecture) itself, and those for arm64 under emulation; not those for $1" >&2
    exit 2
}

# The emulator of 64-bit ARM: qemu-aarch64 from Debian 13's qemu-user, whose
# programs are static, so that one of them runs in any root, and which does
# what Qt asks of it (Debian 12's qemu 7.2 refuses the clone() with which
# QProcess starts a program). It is fetched from the mirror once, with apt's
# own tools, and kept in the cache.
pyramid_qemu=$pyramid_cache/qemu-user
pyramid_qemu_release=trixie

# pyramid_fetch_qemu: the emulator in $pyramid_qemu, fetched if it is not
# there yet.
pyramid_fetch_qemu() {
    mkdir -p "$pyramid_cache"
    exec 7>"$pyramid_cache/qemu-user.lock"
    flock 7
    if [ ! -e "$pyramid_qemu/version" ]; then
        _archive=$(pyramid_mirror Debian)
        [ -n "$_archive" ] || { echo "$pyramid_said: apt here uses no Debian mirror" >&2; exit 1; }
        echo "$pyramid_said: fetching qemu-user from Debian 13 ($pyramid_qemu_release) on $_archive"
        _apt=$(mktemp -d)
        mkdir -p "$_apt/sources" "$_apt/lists/partial" "$_apt/cache/archives/partial" "$_apt/deb"
        printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' "$_archive" \
            "$pyramid_qemu_release" /usr/share/keyrings/debian-archive-keyring.gpg >"$_apt/sources/debian.sources"
        # An apt of its own, on the mirror's release alone: nothing of the
        # machine's apt (its lists, its packages) changes.
        _options="-qq -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$_apt/sources
            -o Dir::State::Lists=$_apt/lists -o Dir::Cache=$_apt/cache -o Dir::State::Status=/dev/null
            -o APT::Sandbox::User=root"
        # shellcheck disable=SC2086 # the options, a word each
        if ! apt-get $_options update || ! (cd "$_apt/deb" && apt-get $_options download qemu-user); then
            rm -rf "$_apt"
            echo "$pyramid_said: could not fetch qemu-user from $_archive" >&2
            exit 1
        fi
        _deb=$(ls "$_apt"/deb/qemu-user_*.deb)
        rm -rf "$pyramid_qemu.new"
        mkdir -p "$pyramid_qemu.new"
        dpkg-deb --fsys-tarfile "$_deb" | tar -x -C "$pyramid_qemu.new" ./usr/bin/qemu-aarch64 \
            ./usr/libexec/qemu-binfmt/aarch64-binfmt-P ./usr/share/qemu/binfmt.d/qemu-aarch64.conf \
            ./usr/share/doc/qemu-user/copyright
        dpkg-deb --field "$_deb" Version >"$pyramid_qemu.new/version"
        rm -rf "$_apt"
        mv "$pyramid_qemu.new" "$pyramid_qemu"
    fi
    flock -u 7
}

# The kernel runs an arm64 program through the emulator by an entry of
# binfmt_misc's, registered with the flag F (the emulator is opened as it is
# registered, so that it runs inside any root) and P (the program's own name
# is kept). The entry is the project's own; binfmt_misc is mounted for it
# where the machine has not mounted it (and its entries last only while it
# is mounted). The last run to need them takes away what the runs added,
# leaving binfmt_misc as it was found; $pyramid_cache/binfmt.added says what
# that is meanwhile. (Of two entries for the same programs, the kernel takes
# the newer: another one of the machine's, for an older qemu, stays as it
# was, unused while this one is there.)
pyramid_binfmt=/proc/sys/fs/binfmt_misc
pyramid_binfmt_entry=pyramid-qemu-aarch64

# pyramid_emulate_begin: from here on, arm64 programs run here, and go on
# running until pyramid_emulate_end.
pyramid_emulate_begin() {
    pyramid_fetch_qemu
    _added=$pyramid_cache/binfmt.added
    _qemu="qemu-aarch64 $(cat "$pyramid_qemu/version") ($pyramid_qemu)"
    exec 8>"$pyramid_cache/binfmt.lock"
    # Runs that find the entry there share it; the one that does not waits
    # for any other to finish adding or taking away, and adds it.
    flock -s 8
    if [ -e "$pyramid_binfmt/$pyramid_binfmt_entry" ]; then
        echo "$pyramid_said: arm64 programs run with $_qemu, by binfmt_misc's $pyramid_binfmt_entry"
        return
    fi
    flock -u 8
    flock 8
    if [ ! -e "$pyramid_binfmt/register" ]; then
        if ! mount -t binfmt_misc binfmt_misc "$pyramid_binfmt"; then
            echo "$pyramid_said: this kernel has no binfmt_misc, with which it would run arm64 programs" >&2
            exit 1
        fi
        echo mounted >>"$_added"
        echo "$pyramid_said: binfmt_misc was not mounted: mounted it on $pyramid_binfmt, until the runs end"
    fi
    if [ "$(cat "$pyramid_binfmt/status")" != enabled ]; then
        echo "$pyramid_said: binfmt_misc is turned off here (its status is not 'enabled')" >&2
        exit 1
    fi
    if [ -e "$pyramid_binfmt/$pyramid_binfmt_entry" ]; then
        echo "$pyramid_said: arm64 programs run with $_qemu, by binfmt_misc's $pyramid_binfmt_entry"
    else
        sed "s|^:qemu-aarch64:|:$pyramid_binfmt_entry:|; s|:/usr/libexec/|:$pyramid_qemu/usr/libexec/|" \
            "$pyramid_qemu/usr/share/qemu/binfmt.d/qemu-aarch64.conf" | tr -d '\n' >"$pyramid_binfmt/register"
        echo registered >>"$_added"
        echo "$pyramid_said: binfmt_misc had no entry to run arm64 programs with $_qemu:" \
            "registered $pyramid_binfmt_entry, until the runs end"
    fi
    flock -s 8
}

# pyramid_emulate_end: arm64 programs are no longer run here, unless another
# run still needs them.
pyramid_emulate_end() {
    flock -u 8
    if flock -n 8; then
        if grep -qx registered "$_added" 2>/dev/null && [ -e "$pyramid_binfmt/$pyramid_binfmt_entry" ]; then
            echo -1 >"$pyramid_binfmt/$pyramid_binfmt_entry"
            echo "$pyramid_said: binfmt_misc's $pyramid_binfmt_entry taken away"
        fi
        if grep -qx mounted "$_added" 2>/dev/null; then
            umount "$pyramid_binfmt"
            echo "$pyramid_said: binfmt_misc unmounted, as it was found"
        fi
        rm -f "$_added"
        flock -u 8
    fi
}

# pyramid_base RELEASE ARCH APT_OPTIONS: the minimal base of RELEASE for the
# Debian architecture ARCH in $pyramid_base, made if it is not there yet
# (debootstrap --variant=minbase from the mirror apt uses here, with the
# release's updates and security updates where the mirrors have them; in two
# stages, the second under emulation, for an architecture not this
# machine's), with APT_OPTIONS (apt's configuration) while it is made. One
# run at a time makes it, the others wait; under emulation, pyramid_emulate_begin
# comes first.
pyramid_base() {
    _release=$1 _arch=$2 _apt_options=$3
    if pyramid_emulated "$_arch"; then
        _bases=$pyramid_cache/releases/$_arch
    else
        _bases=$pyramid_cache/releases
    fi
    pyramid_base=$_bases/$_release
    mkdir -p "$_bases"
    exec 9>"$pyramid_base.lock"
    flock 9
    if [ ! -e "$pyramid_base/etc/pyramid-base" ]; then
        _archive=$(pyramid_mirror Debian)
        _security=$(pyramid_mirror Debian-Security)
        [ -n "$_archive" ] || { echo "$pyramid_said: apt here uses no Debian mirror" >&2; exit 1; }
        _log=$pyramid_base.log
        _foreign=""
        if pyramid_emulated "$_arch"; then
            _foreign="--arch=$_arch --foreign"
            echo "$pyramid_said: making the minimal base of $_release for $_arch from $_archive"
        else
            echo "$pyramid_said: making the minimal base of $_release from $_archive"
        fi
        _started=$(pyramid_seconds)
        pyramid_remove "$pyramid_base.new"
        # Any mount debootstrap or a package makes in the new root stays in a
        # mount namespace of its own.
        _status=0
        # shellcheck disable=SC2086 # the options, or nothing
        unshare --mount --propagation private \
            debootstrap $_foreign --variant=minbase "$_release" "$pyramid_base.new" "$_archive" >"$_log" 2>&1 \
            || _status=$?
        if [ "$_status" -eq 0 ] && [ -n "$_foreign" ]; then
            unshare --mount --propagation private \
                chroot "$pyramid_base.new" /debootstrap/debootstrap --second-stage >>"$_log" 2>&1 || _status=$?
        fi
        if [ "$_status" -ne 0 ]; then
            tail -n 20 "$_log" >&2
            echo "$pyramid_said: debootstrap failed; its log is $_log" >&2
            exit 1
        fi
        rm -f "$pyramid_base.new/etc/apt/sources.list"
        # The release's updates and security updates, where the mirrors have
        # them (unstable has neither).
        _suites=$_release
        pyramid_served "$_archive" "$_release-updates" && _suites="$_suites $_release-updates"
        {
            printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\n' "$_archive" "$_suites"
            printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
            if [ -n "$_security" ] && pyramid_served "$_security" "$_release-security"; then
                printf '\nTypes: deb\nURIs: %s\nSuites: %s-security\nComponents: main\n' "$_security" "$_release"
                printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
            fi
        } >"$pyramid_base.new/etc/apt/sources.list.d/debian.sources"
        # No service that a package installs is started inside the root.
        printf '#!/bin/sh\nexit 101\n' >"$pyramid_base.new/usr/sbin/policy-rc.d"
        chmod 755 "$pyramid_base.new/usr/sbin/policy-rc.d"
        cp -L /etc/resolv.conf "$pyramid_base.new/etc/resolv.conf"
        # (What apt is told for this run stays out of the base, which later
        # runs share.)
        _conf=$pyramid_base.new/etc/apt/apt.conf.d/99pyramid-test-release
        [ -z "$_apt_options" ] || echo "$_apt_options" >"$_conf"
        # shellcheck disable=SC2016 # expanded by the inner shell
        unshare --mount --propagation private sh -c 'mount -t proc proc "$1/proc" && chroot "$1" sh -c \
            "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get upgrade -y -qq \
            && apt-get clean && rm -rf /var/lib/apt/lists/*"' sh "$pyramid_base.new" >>"$_log" 2>&1 || {
            tail -n 20 "$_log" >&2
            echo "$pyramid_said: updating the base failed; its log is $_log" >&2
            exit 1
        }
        rm -f "$_conf"
        date -u +%Y-%m-%dT%H:%M:%SZ >"$pyramid_base.new/etc/pyramid-base"
        mv "$pyramid_base.new" "$pyramid_base"
        echo "$pyramid_said: base made in $(pyramid_took "$_started")"
    fi
    flock -u 9
}

# pyramid_root_mount ROOT LOWER UPPER APT_OPTIONS: puts a root together at
# ROOT, inside the mount namespace of the caller's own that holds the mounts:
# the folders LOWER (a base, or several layers over one, the top first,
# parted by ":") with UPPER over them, into which whatever changes goes (its
# overlay work folder beside it, UPPER.work); a process table of its own,
# the machine's devices, and the fresh memory-backed folders a booted system
# has; the machine's name servers and the certificate authorities it adds to
# Debian's, which its users trust too (HTTPS from here may pass through
# them: npm's registry, say); and APT_OPTIONS, apt's configuration, with
# which apt keeps no package it has installed.
pyramid_root_mount() {
    _root=$1 _lower=$2 _upper=$3 _apt_options=$4
    mkdir -p "$_root" "$_upper" "$_upper.work"
    mount -t overlay overlay -o "lowerdir=$_lower,upperdir=$_upper,workdir=$_upper.work" "$_root"
    mount -t proc proc "$_root/proc"
    mount --rbind /sys "$_root/sys"
    mount --bind /dev "$_root/dev"
    mount --bind /dev/pts "$_root/dev/pts"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$_root/dev/shm"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$_root/tmp"
    mount -t tmpfs -o mode=755,nosuid,nodev tmpfs "$_root/run"
    mkdir -p "$_root/run/lock"
    cp -L /etc/resolv.conf "$_root/etc/resolv.conf"
    if [ -d /usr/local/share/ca-certificates ]; then
        mkdir -p "$_root/usr/local/share/ca-certificates"
        cp -R /usr/local/share/ca-certificates/. "$_root/usr/local/share/ca-certificates/"
        [ ! -x "$_root/usr/sbin/update-ca-certificates" ] || chroot "$_root" update-ca-certificates >/dev/null
    fi
    # The packages apt downloads go once they are installed: the run's layer
    # would otherwise keep a second copy of each (over a gigabyte).
    {
        echo 'APT::Keep-Downloaded-Packages "false";'
        [ -z "$_apt_options" ] || echo "$_apt_options"
    } >"$_root/etc/apt/apt.conf.d/99pyramid-test-release"
}

# pyramid_root_run ROOT [NAME=VALUE...] COMMAND...: runs COMMAND inside the
# root at ROOT as a new user of it would, in an environment of the root's
# own (and the NAMEs), which only the terminal's kind comes into.
pyramid_root_run() {
    _root=$1
    shift
    chroot "$_root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

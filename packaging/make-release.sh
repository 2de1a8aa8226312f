#!/bin/sh
# Makes the files of a release in DIST, from what has been built: the Debian
# package of the Linux build LINUX (by cpack), with --arm64 the one for 64-bit
# ARM that scripts/build-arm64.sh made in ARM64, the Windows installer and the
# portable zip of the Windows executable EXE, the web page in the folder WEB
# as a tarball, the bill of materials (SPDX 2.3, JSON) and SHA256SUMS of
# them all. The version in their names is the one the Linux program prints
# with --version. DIST must not exist yet, or be empty. scripts/release.sh
# builds the three from the committed tree and runs this; the release tests
# run it on the test build. EXE lies in its own build tree, where CMake's
# records say what compiled it, as they do in LINUX and WEB.
#
# The same builds make the same files, bit for bit, whoever packs them and
# wherever: every file packed carries SOURCE_DATE_EPOCH as its time (now,
# where it is not set), the modes are set here whatever the umask, and
# nothing depends on the time zone or the locale.
#
# With PYRAMID_SIGN_CERT and PYRAMID_SIGN_KEY (PEM files) set, the executable
# (before it goes into the installer and the zip) and the installer are
# Authenticode-signed with SHA-256; with PYRAMID_SIGN_TIMESTAMP (the address
# of an RFC 3161 time-stamping service) too, the signatures are time-stamped.
# With PYRAMID_SIGN_GPG_KEY naming a key in the GnuPG keyring (GNUPGHOME, or
# ~/.gnupg), SHA256SUMS.asc is a detached signature of SHA256SUMS by it.
#
# The arm64 package is taken as scripts/build-arm64.sh made it, with the
# record it keeps of the arm64 system it was made on (ARM64/system: its
# package database and copyright files), which the bill of materials reads
# its dependencies from; its version must be the Linux build's.
#
#   packaging/make-release.sh [--arm64 ARM64] DIST LINUX EXE WEB
set -eu
arm64=""
if [ "${1:-}" = --arm64 ] && [ "$#" -ge 2 ]; then
    arm64=$2
    shift 2
fi
if [ "$#" -ne 4 ]; then
    echo "usage: packaging/make-release.sh [--arm64 ARM64] DIST LINUX EXE WEB" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
linux=$2 exe=$3 web=$4
if [ -n "$(ls -A "$1" 2>/dev/null)" ]; then
    echo "packaging/make-release.sh: $1 is not empty" >&2
    exit 2
fi
# What this makes is read by all (a folder 0755, a file 0644 or 0755), and
# sorts and reads the same in any locale and time zone.
umask 022
export LC_ALL=C TZ=UTC
mkdir -p "$1"
dist=$(cd "$1" && pwd)

version=$("$linux/pyramid" --version | sed -n 's/^pyramid //p')
if [ -z "$version" ]; then
    echo "packaging/make-release.sh: $linux/pyramid --version names no version" >&2
    exit 1
fi

signing=no
if [ -n "${PYRAMID_SIGN_CERT:-}${PYRAMID_SIGN_KEY:-}" ]; then
    if [ -z "${PYRAMID_SIGN_CERT:-}" ] || [ -z "${PYRAMID_SIGN_KEY:-}" ]; then
        echo "packaging/make-release.sh: signing needs both PYRAMID_SIGN_CERT and PYRAMID_SIGN_KEY" >&2
        exit 2
    fi
    signing=yes
fi
# The OpenPGP key is looked for before anything is made.
if [ -n "${PYRAMID_SIGN_GPG_KEY:-}" ]; then
    if ! command -v gpg >/dev/null; then
        echo "packaging/make-release.sh: signing SHA256SUMS needs gpg, which is not installed" >&2
        exit 2
    fi
    if ! gpg --batch --list-secret-keys -- "$PYRAMID_SIGN_GPG_KEY" >/dev/null 2>&1; then
        echo "packaging/make-release.sh: PYRAMID_SIGN_GPG_KEY names no secret key in the GnuPG keyring" >&2
        exit 2
    fi
fi

# The arm64 package is looked at before anything is made: one package, for
# arm64, of this version, with its system's record beside it.
arm64_made=""
if [ -n "$arm64" ]; then
    set -- "$arm64"/deb/*.deb
    [ "$#" -ne 1 ] || [ ! -f "$1" ] || arm64_made=$1
    if [ -z "$arm64_made" ] || [ ! -f "$arm64/system/var/lib/dpkg/status" ]; then
        echo "packaging/make-release.sh: $arm64 does not hold one Debian package and its system's record," \
            "as scripts/build-arm64.sh leaves them" >&2
        exit 2
    fi
    made_for=$(dpkg-deb --field "$arm64_made" Architecture)
    made_version=$(dpkg-deb --field "$arm64_made" Version)
    if [ "$made_for" != arm64 ] || [ "${made_version%-*}" != "$version" ]; then
        echo "packaging/make-release.sh: $arm64_made is the package of $made_version for $made_for," \
            "not of $version for arm64" >&2
        exit 2
    fi
fi

# sign FILE: signs FILE in place. Only the files' names go to the command
# line; osslsigncode reads the key itself and says nothing of it.
sign() {
    # shellcheck disable=SC2086 # the timestamp option, when there is one, is two words
    osslsigncode sign -certs "$PYRAMID_SIGN_CERT" -key "$PYRAMID_SIGN_KEY" -h sha256 \
        -n pyramid ${PYRAMID_SIGN_TIMESTAMP:+-ts "$PYRAMID_SIGN_TIMESTAMP"} \
        -in "$1" -out "$1.signed" >/dev/null
    mv "$1.signed" "$1"
    echo "Signed $(basename "$1")"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every file packed carries the same time, the commit's when release.sh
# gives it, so that packing again gives the same archives.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(date +%s)}
export SOURCE_DATE_EPOCH
stamp=$SOURCE_DATE_EPOCH

# The release's files but the Debian package, named by the version.
msi=pyramid-$version-x64.msi
zip=pyramid-$version-win64.zip
page=pyramid-$version-web.tar.gz
sbom=pyramid-$version.spdx.json

# The Debian package, named by the version alone.
cpack --config "$linux/CPackConfig.cmake" -G DEB -B "$work/deb" >/dev/null
made=$(ls "$work"/deb/*.deb)
architecture=$(dpkg-deb --field "$made" Architecture)
deb=pyramid_${version}_$architecture.deb
mv "$made" "$dist/$deb"
# The arm64 package, as it was made.
arm64_deb=""
if [ -n "$arm64_made" ]; then
    arm64_deb=pyramid_${version}_arm64.deb
    cp "$arm64_made" "$dist/$arm64_deb"
fi

# The executable, signed once for both the installer and the zip.
cp "$exe" "$work/pyramid.exe"
chmod 0755 "$work/pyramid.exe"
[ "$signing" = no ] || sign "$work/pyramid.exe"

"$root/packaging/windows/make-msi.sh" "$version" "$work/pyramid.exe" "$dist/$msi"
[ "$signing" = no ] || sign "$dist/$msi"

# The portable zip: one folder with the executable, the licence and a short
# README, the texts with Windows' line ends. Its entries go in by name (zip
# keeps the order it is given) with their times in UTC (zip writes local
# times).
portable=$work/zip/pyramid-$version-win64
mkdir -p "$portable"
cp "$work/pyramid.exe" "$portable/"
sed 's/$/\r/' "$root/LICENSE" >"$portable/LICENSE"
sed "s/@VERSION@/$version/g; s/\$/\r/" "$root/packaging/windows/README.txt" >"$portable/README.txt"
chmod 0755 "$portable" "$portable/pyramid.exe"
chmod 0644 "$portable/LICENSE" "$portable/README.txt"
find "$work/zip" -exec touch -d "@$stamp" {} +
(cd "$work/zip" && find "pyramid-$version-win64" | sort | zip -q -X -@ "$dist/$zip")

# The web page: one folder with the page, its style sheet and first script,
# the program, the icons, the web app manifest and the service worker.
site=$work/web/pyramid-$version-web
mkdir -p "$site"
cp "$web/index.html" "$web/page.css" "$web/start.js" "$web/pyramid.js" "$web/pyramid.wasm" \
    "$web/manifest.webmanifest" "$web/service-worker.js" "$web/pyramid.svg" "$web"/pyramid-*.png "$site/"
chmod 0755 "$site"
chmod 0644 "$site"/*
tar -C "$work/web" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$stamp" -cf - \
    "pyramid-$version-web" | gzip -9n >"$dist/$page"

# The bill of materials: each file above, what is in it and what made it.
# shellcheck disable=SC2086 # the arm64 package's option, or nothing
"$root/packaging/make-sbom.py" --dist "$dist" --version "$version" --deb "$deb" "$linux" / \
    ${arm64_deb:+--deb "$arm64_deb" "$arm64" "$arm64/system"} \
    --windows "$(dirname "$exe")" --web "$web" --msi "$msi" --zip "$zip" --page "$page" \
    --authenticode "$signing" --output "$dist/$sbom"

(cd "$dist" && sha256sum -- "$deb" ${arm64_deb:+"$arm64_deb"} "$msi" "$zip" "$page" "$sbom" >SHA256SUMS)

# The checksums signed with OpenPGP: only the key's name reaches gpg's
# command line, and gpg asks for its passphrase itself, if it has one.
if [ -n "${PYRAMID_SIGN_GPG_KEY:-}" ]; then
    gpg --batch --yes --local-user "$PYRAMID_SIGN_GPG_KEY" --armor --detach-sign \
        --output "$dist/SHA256SUMS.asc" "$dist/SHA256SUMS"
    echo "Signed SHA256SUMS with OpenPGP key $PYRAMID_SIGN_GPG_KEY"
else
    echo "No OpenPGP signature of SHA256SUMS: PYRAMID_SIGN_GPG_KEY is not set"
fi

if [ "$signing" = no ]; then
    echo "Not signed: PYRAMID_SIGN_CERT and PYRAMID_SIGN_KEY are not set"
fi
echo "Made in $dist:"
(cd "$dist" && ls -1)

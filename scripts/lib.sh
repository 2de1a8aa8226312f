# Shared by the project's scripts, which source it (POSIX sh): the options
# they read, and the private virtual X server every program or test they
# start runs on.

# pyramid_options USAGE NAME... -- "$@"
# Reads options of the form --NAME COUNT, COUNT a whole number above 0, into
# the shell variables called NAME, which hold their defaults before. Anything
# else on the command line prints USAGE to standard error and ends the script
# with status 2. With no NAME, the script takes no arguments at all.
pyramid_options() {
    _pyramid_usage=$1
    shift
    _pyramid_names=" "
    while [ "$1" != "--" ]; do
        _pyramid_names="$_pyramid_names$1 "
        shift
    done
    shift
    while [ "$#" -gt 0 ]; do
        _pyramid_name=${1#--}
        case "$1" in --?*) ;; *) _pyramid_usage_error ;; esac
        case "$_pyramid_names" in *" $_pyramid_name "*) ;; *) _pyramid_usage_error ;; esac
        case "${2:-}" in "" | 0* | *[!0-9]*) _pyramid_usage_error ;; esac
        eval "$_pyramid_name=\$2"
        shift 2
    done
}

_pyramid_usage_error() {
    echo "usage: $_pyramid_usage" >&2
    exit 2
}

# pyramid_private_session: from here on, this shell and what it starts see
# none of the user's desktop: no display, no session manager or bus, no
# settings of the user's that change how Qt draws; Qt uses X11.
pyramid_private_session() {
    unset DISPLAY WAYLAND_DISPLAY XAUTHORITY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS \
        XDG_SESSION_TYPE XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION \
        QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS \
        QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI QT_IM_MODULE \
        QT_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON
    export QT_QPA_PLATFORM=xcb
}

# pyramid_xvfb COMMAND...: runs COMMAND in a private session (above) on a
# virtual X server of its own (1280 x 1024, 24 bits, no TCP, a free display
# number) with a runtime directory of its own, whatever display the caller
# has; returns COMMAND's status.
pyramid_xvfb() {
    (
        pyramid_private_session
        XDG_RUNTIME_DIR=$(mktemp -d)
        export XDG_RUNTIME_DIR
        _pyramid_status=0
        xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp" "$@" \
            || _pyramid_status=$?
        rm -rf "$XDG_RUNTIME_DIR"
        exit "$_pyramid_status"
    )
}

# pyramid_release: this system's name and release.
pyramid_release() {
    # shellcheck disable=SC1091 # the system's own release file
    (. /etc/os-release && echo "${PRETTY_NAME:-$ID}")
}

# pyramid_release_has_everything: whether this is a release with every
# package the tests need (Debian 12 and 13), on which no test may be skipped.
pyramid_release_has_everything() {
    (
        # shellcheck disable=SC1091 # the system's own release file
        . /etc/os-release
        case "${ID:-}:${VERSION_ID:-}" in
            debian:12 | debian:13) exit 0 ;;
        esac
        exit 1
    )
}

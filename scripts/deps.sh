# Sourced by scripts/run and scripts/test: installs the Debian packages that are
# missing, and nothing when all are there, so a warm run stays fast.
GLIM_BUILD_PKGS="cmake g++ ninja-build pkg-config zlib1g-dev qt6-base-dev libx11-dev libxext-dev libxfixes-dev libxi-dev libxrandr-dev libxinerama-dev libasound2-dev libgl-dev libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev qt6-wayland libdbus-1-dev libpng-dev libjpeg62-turbo-dev"
GLIM_TEST_PKGS="libgtest-dev libgmock-dev libbenchmark-dev xvfb tigervnc-standalone-server x11-apps x11-utils xdotool xclip imagemagick ghostscript epstool python3-pil python3-xlib netpbm locales maim scrot openbox xfwm4 xfconf inotify-tools x11-xserver-utils dpkg-dev desktop-file-utils mandoc lintian libglib2.0-bin xcompmgr sway swaybg grim wtype wl-clipboard xwayland dbus-daemon pipewire xdg-desktop-portal xdg-desktop-portal-wlr slurp xdg-desktop-portal-gtk python3-gi fuse3 gvfs-fuse dosfstools exfatprogs exfat-fuse fusefat sshfs openssh-server openssh-client"
GLIM_FUZZ_PKGS="clang"
# Real desktops for the tests labelled desktops, installed by those tests when
# they run: headless GNOME and KDE with their portals, and their own
# screenshot tools (gnome-shell's D-Bus API, spectacle) for the reference.
GLIM_DESKTOP_PKGS="gnome-shell xdg-desktop-portal-gnome kwin-wayland xdg-desktop-portal-kde kde-spectacle qtwayland5 plasma-workspace qml-module-org-kde-kirigami2 qml-module-qtquick-controls2 qml-module-qtquick-layouts dbus-daemon python3-gi"

glim_install_missing() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    # Another run may be installing too: it is waited for.
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
        --no-install-recommends "${missing[@]}"
}

glim_jobs() { nproc 2>/dev/null || echo 2; }

# shellcheck shell=bash
# The one place where the scripts install Debian 12 packages. Sourced, not
# run:
#
#   source scripts/lib/install.sh
#   install_groups test windows     the base group and the groups named
#   apt_update_once                 fresh package lists, at most once a run
#   ensure_deb_src                  a deb-src entry, for apt-get source
#
# Only what is missing is installed; when nothing is, apt is not touched.
# The package lists are fetched at most once in a run, also across the
# scripts a run starts: NETTOYER_APT_UPDATED is exported once they are.
# Everything that changes the sources (the i386 architecture, a deb-src
# entry) happens before that fetch, so one fetch serves them all. A dpkg or
# lists lock held by another apt is waited for, not taken as a failure.

# The packages of a group; adding a group is one line here.
group_packages() {
  case "$1" in
    # The tool reads the browser's profile groups with libsqlite3.
    base) echo cmake g++ make pkg-config liblz4-dev libcli11-dev libsqlite3-dev ;;
    # llvm-14 brings the symbolizer that makes the fuzzers' reports readable.
    # man-db reads the manual page for the test that holds it to the tool;
    # jq reads the tool's JSON as a script would; strace records the order
    # of a clean's flushes and renames; sqlite3 makes a profile group's
    # database as the browser makes it.
    test) echo libgtest-dev libgmock-dev python3 python3-lz4 clang-14 libclang-rt-14-dev llvm-14 \
               libbenchmark-dev rapidjson-dev libsimdjson-dev valgrind locales man-db jq strace sqlite3 ;;
    # The cross builds of both widths compile LZ4 from Debian's source
    # package (apt-get source, from dpkg-dev) and zip what a Windows
    # developer takes.
    windows) echo g++-mingw-w64-i686 g++-mingw-w64-x86-64 dpkg-dev cmake make zip libcli11-dev ;;
    # The DLLs' host tests, run from the unzipped zips: wine64 for the 64-bit
    # one, wine32 (from the i386 architecture) for the 32-bit one.
    wine) echo wine wine32 wine64 python3 python3-lz4 unzip ;;
    # strace slows the tool's renames in the test of a browser started
    # during a clean; ip (iproute2) brings up the loopback in the network
    # namespace where the browser is asked to quit.
    browser) echo firefox-esr strace iproute2 ;;
    # dpkg-buildpackage builds the Debian packages with debhelper, lintian
    # checks them; the packages' test reads the manual page with man.
    # desktop-file-validate (desktop-file-utils) and systemd-analyze (systemd)
    # check the desktop entry and the user unit; gio (libglib2.0-bin)
    # launches the entry as a desktop would.
    packaging) echo dpkg-dev debhelper build-essential lintian file man-db desktop-file-utils systemd \
                    libglib2.0-bin ;;
    # rpmbuild (in rpm) builds the RPM packages of packaging/rpm, rpmlint
    # checks them.
    rpm) echo rpm rpmlint ;;
    # makepkg builds the Arch package of packaging/arch under fakeroot with
    # bsdtar (libarchive-tools); pacman installs it into a throwaway root.
    arch) echo makepkg fakeroot libarchive-tools pacman-package-manager ;;
    # bench/compare_tool.sh times whole processes (jq as the peer of the json
    # command) and reads their peak memory.
    bench) echo hyperfine time jq ;;
    *) return 1 ;;
  esac
}
install_group_names="base, test, windows, wine, browser, packaging, rpm, arch, bench"

install_sudo=""
[ "$(id -u)" -eq 0 ] || install_sudo="sudo"

# apt_get ARGUMENTS...: apt-get as root, waiting while another process holds
# the dpkg or lists lock (up to ten minutes).
apt_get() {
  local log attempt status
  # A failed attempt must not end a caller that runs with set -e; its status
  # is read from PIPESTATUS.
  local -
  set +e +o pipefail
  log=$(mktemp)
  for attempt in $(seq 60); do
    DEBIAN_FRONTEND=noninteractive $install_sudo apt-get -q "$@" 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    if ((status == 0)) || ! grep -qE 'Could not get lock|Unable to acquire the dpkg|Unable to lock' "$log"; then
      rm -f "$log"
      return "$status"
    fi
    echo "install: another package manager holds the lock; retrying in 10 s ($attempt/60)"
    sleep 10
  done
  rm -f "$log"
  return 1
}

apt_update_once() {
  [ -n "${NETTOYER_APT_UPDATED:-}" ] && return 0
  apt_get update || return
  export NETTOYER_APT_UPDATED=1
}

enable_i386() {
  dpkg --print-foreign-architectures | grep -qx i386 && return 0
  $install_sudo dpkg --add-architecture i386
  unset NETTOYER_APT_UPDATED
}

# apt-get source needs a deb-src entry; Debian's images ship none. The new
# one names the same mirrors and suites as the binary entries.
ensure_deb_src() {
  local lists=(/etc/apt/sources.list /etc/apt/sources.list.d)
  grep -rqsE '^[[:space:]]*deb-src[[:space:]]|^Types:.*deb-src' "${lists[@]}" && return 0
  local deb822=/etc/apt/sources.list.d/debian.sources
  if [ -f "$deb822" ]; then
    sed -E 's/^Types:.*/Types: deb-src/' "$deb822" |
      $install_sudo tee /etc/apt/sources.list.d/deb-src.sources >/dev/null
  elif grep -qsE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list; then
    sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' /etc/apt/sources.list |
      $install_sudo tee /etc/apt/sources.list.d/deb-src.list >/dev/null
  else
    echo "deb-src http://deb.debian.org/debian bookworm main" |
      $install_sudo tee /etc/apt/sources.list.d/deb-src.list >/dev/null
  fi
  unset NETTOYER_APT_UPDATED
}

package_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# install_groups GROUP...: the base group and the named ones, installing
# only the packages that are missing. The sources a group needs are set up
# first, whether or not anything is missing, so that a later apt-get source
# or install finds them in the one fetch of the lists.
install_groups() {
  local group packages=() missing=() listed pkg unique
  for group in base "$@"; do
    if ! listed=$(group_packages "$group"); then
      echo "install: unknown group '$group' ($install_group_names)" >&2
      return 2
    fi
    read -ra listed <<<"$listed"
    packages+=("${listed[@]}")
    case "$group" in
      windows) ensure_deb_src ;;
      wine) enable_i386 ;;
    esac
  done
  for pkg in "${packages[@]}"; do
    package_installed "$pkg" || missing+=("$pkg")
  done
  ((${#missing[@]})) || return 0
  apt_update_once || return
  mapfile -t unique < <(printf '%s\n' "${missing[@]}" | sort -u)
  apt_get install -y --no-install-recommends "${unique[@]}"
}

# shellcheck shell=bash
# A package's tool and library used from the throwaway root they were
# installed into, whatever the format: the tool is of the project's version
# and cleans the bundled sample; nettoyer.pc has its prefix written out, so
# that the system's own folders vanish from the flags; and a C host built
# with pkg-config against the root, the root standing for / as a cross
# build's system root does, loads the root's library and writes what the
# tool writes. Sourced, not run; the caller defines fail MESSAGE.
#   use_installed_root SOURCE_DIR VERSION ROOT LIBDIR WORK
# LIBDIR is the library folder under ROOT (usr/lib64, say); WORK a folder
# for the files made.
use_installed_root() {
    local source=$1 version=$2 root=$3 libdir=$4 work=$5
    local tool=$root/usr/bin/nettoyer sample=$root/usr/share/doc/nettoyer/examples/sample-session.mozlz4
    [ "$("$tool" --version)" = "nettoyer $version" ] || fail "--version says '$("$tool" --version)'"
    cmp -s "$sample" "$source/examples/sample-session.mozlz4" || fail "the bundled sample differs from the repository's"
    cp "$sample" "$work/tool.mozlz4"
    "$tool" clean "$work/tool.mozlz4" >/dev/null || fail "the installed tool's clean failed"
    "$tool" unpack "$work/tool.mozlz4.compress.txt" -o "$work/tool.unpacked" &&
        cmp -s "$work/tool.unpacked" "$work/tool.mozlz4.decompress.delete.txt" ||
        fail "the installed tool's packed result does not unpack to its cleaned text"

    # pkg-config reads the root's nettoyer.pc, LIBDIR being the system's
    # library folder, as it is on the package's own system; built against,
    # the root stands for / (its system root).
    local pc=(env PKG_CONFIG_PATH="$root/$libdir/pkgconfig" PKG_CONFIG_SYSTEM_LIBRARY_PATH="/$libdir" pkg-config)
    local flags loaded suffix
    local sysroot_pc=(env PKG_CONFIG_SYSROOT_DIR="$root" "${pc[@]}")
    [ "$("${pc[@]}" --modversion nettoyer)" = "$version" ] || fail "nettoyer.pc says version $("${pc[@]}" --modversion nettoyer)"
    [ "$("${pc[@]}" --variable=prefix nettoyer)" = /usr ] || fail "nettoyer.pc's prefix is $("${pc[@]}" --variable=prefix nettoyer)"
    flags=$("${pc[@]}" --cflags --libs nettoyer)
    [ "${flags% }" = -lnettoyer ] || fail "pkg-config gives '$flags' for nettoyer, not only -lnettoyer"
    # shellcheck disable=SC2046
    cc -std=c99 -Wall -Werror -o "$work/host" "$source/tests/packaging/installed_host.c" \
        $("${sysroot_pc[@]}" --cflags --libs nettoyer) -Wl,-rpath,"$("${sysroot_pc[@]}" --variable=libdir nettoyer)" ||
        fail "the host does not build with pkg-config's flags"
    loaded=$(ldd "$work/host" | awk '/libnettoyer/ {print $3}')
    [ "$(realpath "$loaded")" = "$root/$libdir/libnettoyer.so.$version" ] || fail "the host loads '$loaded'"
    cp "$source/examples/sample-session.mozlz4" "$work/host.mozlz4"
    "$work/host" "$work/host.mozlz4"
    for suffix in .decompress.txt .decompress.delete.txt .compress.txt; do
        cmp -s "$work/host.mozlz4$suffix" "$work/tool.mozlz4$suffix" || fail "the host's $suffix differs from the tool's"
    done
}

# shellcheck shell=bash
# What a package holds, one line a file or link ("path" or "path -> target",
# relative to /, sorted, folders left out), for each format the project
# ships; and the part of such a list that every format must hold alike.
# Sourced, not run:
#   source tests/packaging/package_listing.sh
#   listing_deb DEB | shared_files usr/lib/x86_64-linux-gnu
#   loaded_libraries FILE...

listing_deb() {
    dpkg-deb -c "$1" | awk '$1 !~ /^d/ { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ *\.\//, ""); print }' | sort
}

listing_rpm() {
    rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES} %{FILELINKTOS}\n]' "$1" 2>/dev/null | awk '
        /^d/ { next }
        /^l/ { print substr($2, 2) " -> " $3; next }
        { print substr($2, 2) }' | sort
}

# bsdtar's long listing of a pacman package, without pacman's own
# metadata (.PKGINFO, .BUILDINFO, .MTREE).
listing_arch() {
    bsdtar -tvf "$1" | awk '$1 !~ /^d/ && $NF !~ /^\./ {
        line = $0
        for (i = 0; i < 8; i++) sub(/^[^ ]+ +/, "", line)
        print line
    }' | sort
}

# The tool, its manual page, completion and user unit, the library and its
# links, the header and nettoyer.pc, with the library folder LIBDIR written
# as "LIBDIR": what differs between formats by rule (documentation,
# licences, build-id links) is left out.
shared_files() {
    local libdir=$1
    grep -vE '^usr/share/(doc|licenses)/|^usr/lib/\.build-id/' |
        sed -E "s#^$libdir/(libnettoyer\.so|pkgconfig/)#LIBDIR/\1#" | sort
}

# The sonames that the ELF files FILE... load, once each.
loaded_libraries() {
    local file
    for file in "$@"; do
        readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'
    done | sort -u
}

"""The Scoop manifest that scripts/build-windows.sh writes, held to Scoop's
manifest fields and to the zips made in the same run: the project's
version; for each width its zip's URL, SHA-256 and folder; nettoyer.exe and
nettoyerw.exe on the PATH; the shortcut that runs `nettoyerw.exe start`.
Every name is one Scoop documents, so that a misspelt field, which Scoop
ignores, fails here.

    scoop_manifest_test.py MANIFEST ZIP...

Each ZIP is nettoyer-VERSION-WIDTH.zip, WIDTH win32 or win64.
"""
import hashlib
import json
import re
import sys
import zipfile
from pathlib import Path

# The fields of a manifest and of an architecture's entry, as Scoop's
# documentation names them.
MANIFEST_FIELDS = {
    "version", "description", "homepage", "license", "notes", "depends", "suggest", "url", "hash",
    "extract_dir", "extract_to", "architecture", "bin", "shortcuts", "persist", "env_add_path", "env_set",
    "installer", "uninstaller", "pre_install", "post_install", "pre_uninstall", "post_uninstall",
    "checkver", "autoupdate", "innosetup", "psmodule", "cookie", "##",
}
ARCHITECTURE_FIELDS = {
    "url", "hash", "extract_dir", "extract_to", "bin", "shortcuts", "env_add_path", "env_set",
    "installer", "uninstaller", "pre_install", "post_install", "pre_uninstall", "post_uninstall",
}
# Scoop's architecture names for the zips' widths.
ARCHITECTURES = {"win32": "32bit", "win64": "64bit"}
PROGRAMS = ["nettoyer.exe", "nettoyerw.exe"]
SHORTCUT = ["nettoyerw.exe", "Firefox (pinned tabs only)", "start"]

failures = []


def fail(message):
    failures.append(message)


def project_version(source):
    text = (source / "CMakeLists.txt").read_text()
    return re.search(r"^project\(nettoyer VERSION ([0-9.]+)", text, re.M).group(1)


def check_architecture(name, entry, zip_path):
    unknown = set(entry) - ARCHITECTURE_FIELDS
    if unknown:
        fail(f"architecture {name} has fields Scoop does not know: {sorted(unknown)}")
    url = entry.get("url", "")
    if not url.startswith("https://") or not url.endswith("/" + zip_path.name) or "@" in url:
        fail(f"{name}: the url {url!r} is not an https URL of {zip_path.name}")
    digest = hashlib.sha256(zip_path.read_bytes()).hexdigest()
    if entry.get("hash") != digest:
        fail(f"{name}: the hash {entry.get('hash')!r} is not {zip_path.name}'s {digest}")
    folder = entry.get("extract_dir")
    with zipfile.ZipFile(zip_path) as archive:
        names = set(archive.namelist())
    if folder != zip_path.stem or f"{folder}/" not in names:
        fail(f"{name}: extract_dir {folder!r} is not the folder in {zip_path.name}")
    for program in PROGRAMS:
        if f"{folder}/{program}" not in names:
            fail(f"{name}: {program} is not in {zip_path.name}'s {folder}/")


def main():
    manifest_path = Path(sys.argv[1])
    zips = [Path(z) for z in sys.argv[2:]]
    source = Path(__file__).resolve().parents[2]
    version = project_version(source)
    manifest = json.loads(manifest_path.read_text())

    unknown = set(manifest) - MANIFEST_FIELDS
    if unknown:
        fail(f"fields Scoop does not know: {sorted(unknown)}")
    for field in ("description", "homepage"):
        if not manifest.get(field):
            fail(f"no {field}")
    if not str(manifest.get("homepage", "")).startswith("https://"):
        fail(f"the homepage {manifest.get('homepage')!r} is not an https URL")
    expected = {"version": version, "license": "MIT", "bin": PROGRAMS, "shortcuts": [SHORTCUT]}
    for field, value in expected.items():
        if manifest.get(field) != value:
            fail(f"{field} is {manifest.get(field)!r}, not {value!r}")
    # One download for all widths would leave the other width without its
    # DLL: each is an architecture's.
    for field in ("url", "hash", "extract_dir"):
        if field in manifest:
            fail(f"{field} is given for every architecture")

    architectures = manifest.get("architecture", {})
    widths = {}
    for zip_path in zips:
        width = zip_path.stem.rsplit("-", 1)[-1]
        if zip_path.name != f"nettoyer-{version}-{width}.zip" or width not in ARCHITECTURES:
            fail(f"{zip_path.name} is not nettoyer-{version}-WIDTH.zip")
            continue
        widths[ARCHITECTURES[width]] = zip_path
    if set(architectures) != set(widths):
        fail(f"the architectures are {sorted(architectures)}, the zips' {sorted(widths)}")
    for name, zip_path in widths.items():
        if name in architectures:
            check_architecture(name, architectures[name], zip_path)

    for message in failures:
        print(f"scoop manifest: {message}", file=sys.stderr)
    if failures:
        return 1
    print(f"scoop manifest: {manifest_path} names version {version} and the hashes of {', '.join(z.name for z in zips)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

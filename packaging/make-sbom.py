#!/usr/bin/python3
"""Writes the bill of materials of a release (SPDX 2.3, JSON).

It names each of the release's files with its SHA-256, and what is in each:
the program, as the file holds it (with its own SHA-256), and in the web
page's tarball each of its files; in pyramid.exe the MinGW-w64 runtime,
libstdc++ and libgcc it links statically; in the web page Emscripten's
runtime; for each Debian package, the packages it depends on.
Each of those, and each tool that made the files, comes with the version
and the licence that the building system's Debian packages give it, so that
a rebuild can install the same; a Debian package's dependencies, those of
the system its package was made on. What the system cannot tell is
NOASSERTION.

The same release on the same system gives the same file: its time is
SOURCE_DATE_EPOCH and its namespace is made from the files' checksums.

    packaging/make-sbom.py --dist DIST --version VERSION
        --deb DEB LINUX SYSTEM [--deb DEB LINUX SYSTEM...]
        --windows WINDOWS --web WEB --msi MSI --zip ZIP
        --page PAGE --authenticode yes|no --output OUTPUT

Each --deb is one Debian package: its file's name in DIST, the build tree
of its program, and the root of the system whose package database and
copyright files its dependencies are read from ("/", the building system,
or a folder holding that system's var/lib/dpkg/status and
usr/share/doc/*/copyright, as scripts/build-arm64.sh keeps them). LINUX,
WINDOWS and WEB are the build trees (CMake's records in them say what
compiled them), MSI to PAGE the files' names in DIST. The first --deb's
tree names the CMake that built them all.
"""

import argparse
import datetime
import glob
import hashlib
import io
import json
import os
import posixpath
import re
import shutil
import subprocess
import sys
import tarfile
import uuid
import zipfile

PROJECT = "the pyramid developers"
PROJECT_LICENCE = "MIT"
# The namespace the documents' names are made in (a fixed, random UUID).
NAMESPACE = uuid.UUID("5f0c8e3e-6a8d-4d0e-9a39-0f6f3a3f1c52")

# Debian's short licence names (the machine-readable copyright format's) and
# the SPDX identifiers they stand for. A name not here, or a variant of one
# ("BSD-3-clause~Sony"), becomes a LicenseRef of its own.
SPDX_NAMES = {
    "apache-2.0": "Apache-2.0",
    "artistic-2.0": "Artistic-2.0",
    "bsd-2-clause": "BSD-2-Clause",
    "bsd-3-clause": "BSD-3-Clause",
    "bsd-4-clause": "BSD-4-Clause",
    "bsl-1.0": "BSL-1.0",
    "cc0-1.0": "CC0-1.0",
    "expat": "MIT",
    "ftl": "FTL",
    "isc": "ISC",
    "mit": "MIT",
    "mpl-1.1": "MPL-1.1",
    "mpl-2.0": "MPL-2.0",
    "ncsa": "NCSA",
    "sgi-2": "SGI-B-2.0",
    "sgi-b-2.0": "SGI-B-2.0",
    "zlib": "Zlib",
    "zpl-2.1": "ZPL-2.1",
}
# The GNU licences, which SPDX names "-only" or "-or-later".
GNU_NAMES = {
    "agpl-3": "AGPL-3.0",
    "gfdl-1.2": "GFDL-1.2",
    "gfdl-1.3": "GFDL-1.3",
    "gpl-1": "GPL-1.0",
    "gpl-2": "GPL-2.0",
    "gpl-3": "GPL-3.0",
    "lgpl-2": "LGPL-2.0",
    "lgpl-2.1": "LGPL-2.1",
    "lgpl-3": "LGPL-3.0",
}
# GCC's runtime libraries, as GCC licenses them; a copyright file of GCC's
# says so in its own words (not in the machine-readable format).
GCC_RUNTIME_LICENCE = "GPL-3.0-or-later WITH GCC-exception-3.1"
GCC_RUNTIME_NOTICE = "GCC RUNTIME LIBRARY EXCEPTION"
# The machines of Debian's architectures, as the bill names them.
MACHINES = {"amd64": "64-bit PCs (amd64)", "arm64": "64-bit ARM (arm64)"}


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def read_cache(tree):
    """The entries of the CMake cache of the build tree TREE."""
    path = os.path.join(tree, "CMakeCache.txt")
    try:
        with open(path, encoding="utf-8") as cache:
            lines = cache.read().splitlines()
    except OSError:
        sys.exit(f"packaging/make-sbom.py: {path} is not there to say what built {tree}")
    entries = {}
    for line in lines:
        match = re.match(r"^([^#/][^:=]*)(?::[A-Z]+)?=(.*)$", line)
        if match:
            entries[match.group(1)] = match.group(2)
    return entries


def compiler_of(tree):
    """The C++ compiler that built TREE, as CMake recorded it when it
    looked at it (the cache holds it only where a toolchain file did not
    set it)."""
    for found in sorted(glob.glob(os.path.join(tree, "CMakeFiles", "*", "CMakeCXXCompiler.cmake"))):
        with open(found, encoding="utf-8") as recorded:
            match = re.search(r'^set\(CMAKE_CXX_COMPILER "([^"]+)"\)', recorded.read(), re.MULTILINE)
        if match:
            return match.group(1)
    sys.exit(f"packaging/make-sbom.py: nothing in {tree} says which compiler built it")


def run(*command):
    result = subprocess.run(command, capture_output=True, text=True, check=False)
    return result.stdout if result.returncode == 0 else None


class Debian:
    """What the package manager of a system says, asked once each: the
    building system's (SYSTEM "/"), or that of the system at SYSTEM, from
    its package database there."""

    def __init__(self, architecture, system="/"):
        self.architecture = architecture
        self.system = system
        self.dpkg = shutil.which("dpkg-query") is not None
        self.query = ["dpkg-query"]
        if os.path.abspath(system) != "/":
            self.query.append("--admindir=" + os.path.join(system, "var", "lib", "dpkg"))
        self._holders = {}
        self._packages = {}

    def holder(self, path):
        """The package that holds the file PATH (or what it links to)."""
        if not self.dpkg or not path:
            return None
        candidates = [path, os.path.realpath(path)]
        # Where /bin is /usr/bin, dpkg may know a file by either name.
        for each in list(candidates):
            if each.startswith("/usr/"):
                candidates.append(each[4:])
        for each in candidates:
            if each in self._holders:
                return self._holders[each]
            found = run(*self.query, "--search", each)
            for line in (found or "").splitlines():
                if not line.startswith("diversion ") and ": " in line:
                    package = line.split(": ", 1)[0].split(",")[0].strip()
                    self._holders[each] = package
                    return package
        return None

    def package(self, name):
        """The installed package NAME (with its architecture or none): its
        name, version, architecture and source, or None."""
        if not self.dpkg:
            return None
        if name in self._packages:
            return self._packages[name]
        found = run(
            *self.query, "--show",
            "--showformat=${db:Status-Status}\t${Package}\t${Version}\t${Architecture}\t${source:Package}\n",
            name.split(":")[0])
        chosen = None
        wanted = name.split(":")[1] if ":" in name else None
        for line in (found or "").splitlines():
            status, package, version, architecture, source = line.split("\t")
            if status != "installed":
                continue
            if wanted and architecture != wanted:
                continue
            if not wanted and architecture not in (self.architecture, "all"):
                continue
            chosen = {"name": package, "version": version, "architecture": architecture,
                      "source": source or package}
            break
        self._packages[name] = chosen
        return chosen


def paragraphs(text):
    """The paragraphs of a deb822 text: each a list of (field, value) in order,
    a value's continuation lines joined with newlines."""
    result, fields = [], []
    for line in text.splitlines():
        if not line.strip():
            if fields:
                result.append(fields)
            fields = []
        elif line[0] in " \t":
            if fields:
                fields[-1] = (fields[-1][0], fields[-1][1] + "\n" + line.strip())
        elif ":" in line:
            field, value = line.split(":", 1)
            fields.append((field.strip().lower(), value.strip()))
    if fields:
        result.append(fields)
    return result


class Licences:
    """Licences as the building system's copyright files give them, as SPDX
    expressions, and the texts of those SPDX does not list."""

    def __init__(self):
        self.extracted = {}

    def of_package(self, package, runtime_of_gcc=False, system="/"):
        """The licence of the Debian package PACKAGE of the system at
        SYSTEM: that of its copyright file's "Files: *"; GCC's runtime
        licence for GCC's runtime libraries; NOASSERTION where the file says
        neither."""
        path = f"/usr/share/doc/{package}/copyright"
        try:
            with open(os.path.join(system, path.lstrip("/")), encoding="utf-8", errors="replace") as copyright:
                text = copyright.read()
        except OSError:
            return "NOASSERTION", f"{path} is not there on the {where(system)}"
        if runtime_of_gcc and GCC_RUNTIME_NOTICE in text:
            return GCC_RUNTIME_LICENCE, f"GCC's runtime library exception, as {path} states it"
        found = paragraphs(text)
        if not found or not any(field == "format" and "copyright-format" in value
                                for field, value in found[0]):
            return "NOASSERTION", f"{path} is not in Debian's machine-readable format"
        standalone = {}
        for fields in found:
            values = dict(fields)
            if "license" in values and "files" not in values:
                name, _, body = values["license"].partition("\n")
                standalone[name.strip().lower()] = body
        for fields in found:
            values = dict(fields)
            if values.get("files", "").split() == ["*"] and "license" in values:
                name, _, body = values["license"].partition("\n")
                return self.expression(name, standalone, body, path), f"as {path} gives it for its files"
        return "NOASSERTION", f"{path} names no licence for all its files"

    def expression(self, debian, texts, body, path):
        """The SPDX expression of Debian's licence expression DEBIAN."""
        tokens = re.split(r"\s+(or|and)\s+|\s*,\s*", debian.strip(), flags=re.IGNORECASE)
        parts = []
        for token in tokens:
            if token is None or not token:
                continue
            if token.lower() in ("or", "and"):
                parts.append(token.upper())
                continue
            parts.append(self.identifier(token, texts.get(token.lower()) or body, path))
        return " ".join(parts)

    def identifier(self, name, text, path):
        key = name.strip().lower()
        later = key.endswith("+")
        base = key.rstrip("+")
        if base in GNU_NAMES:
            return GNU_NAMES[base] + ("-or-later" if later else "-only")
        if base in SPDX_NAMES:
            return SPDX_NAMES[base] + ("+" if later else "")
        reference = "LicenseRef-" + re.sub(r"[^A-Za-z0-9.]+", "-", name.strip()).strip("-")
        if reference not in self.extracted:
            self.extracted[reference] = {
                "licenseId": reference,
                "name": name.strip(),
                "extractedText": text.strip() or f"The licence {name.strip()} of {path}.",
            }
        return reference


def release_file(spdx_id, path, version, purpose):
    with open(path, "rb") as release:
        data = release.read()
    name = os.path.basename(path)
    return {
        "SPDXID": spdx_id,
        "name": name,
        "versionInfo": version,
        "packageFileName": name,
        "supplier": f"Organization: {PROJECT}",
        "downloadLocation": "NOASSERTION",
        "filesAnalyzed": False,
        "checksums": [{"algorithm": "SHA256", "checksumValue": sha256(data)}],
        "licenseConcluded": "NOASSERTION",
        "licenseDeclared": PROJECT_LICENCE,
        "copyrightText": "NOASSERTION",
        "primaryPackagePurpose": purpose,
    }


def program(spdx_id, name, file_name, data, version, comment, purpose="APPLICATION"):
    return {
        "SPDXID": spdx_id,
        "name": name,
        "versionInfo": version,
        "packageFileName": file_name,
        "supplier": f"Organization: {PROJECT}",
        "downloadLocation": "NOASSERTION",
        "filesAnalyzed": False,
        "checksums": [{"algorithm": "SHA256", "checksumValue": sha256(data)}],
        "licenseConcluded": "NOASSERTION",
        "licenseDeclared": PROJECT_LICENCE,
        "copyrightText": "NOASSERTION",
        "primaryPackagePurpose": purpose,
        "comment": comment,
    }


# The files of the web page's tarball: (SPDX id, purpose, what each is). A
# file the tarball holds that is not here stops the bill, so that it never
# tells less than the tarball holds.
PAGE_FILES = {
    "index.html": ("SPDXRef-Page-index.html", "FILE", "The page."),
    "page.css": ("SPDXRef-Page-page.css", "FILE", "The page's style sheet."),
    "start.js": ("SPDXRef-Page-start.js", "APPLICATION",
                 "The page's first script: it loads pyramid.js and pyramid.wasm, says in the page's status "
                 "line whatever keeps them from starting, and registers the service worker."),
    "pyramid.js": ("SPDXRef-Program-script", "APPLICATION",
                   "The program's script, made by Emscripten with the program: it runs pyramid.wasm in the "
                   "page and gives it the page's forms, buttons, canvases and timers."),
    "pyramid.wasm": ("SPDXRef-Program-wasm", "APPLICATION", "The program compiled to WebAssembly."),
    "service-worker.js": ("SPDXRef-Page-service-worker.js", "APPLICATION",
                          "The page's service worker: it keeps the page's files (but the icons only an "
                          "installed app shows), so that the page starts again with the network off."),
    "manifest.webmanifest": ("SPDXRef-Page-manifest.webmanifest", "FILE",
                             "The web app manifest, with which browsers install the page."),
    "pyramid.svg": ("SPDXRef-Page-pyramid.svg", "FILE", "The program's icon, drawn to any size."),
}


def page_file(name):
    """The SPDX id, purpose and description of the web page's file NAME."""
    if name in PAGE_FILES:
        return PAGE_FILES[name]
    icon = re.fullmatch(r"pyramid-([0-9]+)\.png", name)
    if icon:
        return spdx_id_of("Page", name), "FILE", f"The program's icon, {icon[1]} pixels square."
    sys.exit(f"packaging/make-sbom.py: the web page's tarball holds {name}, which the bill has no words for")


def where(system):
    """What the bill calls the system at SYSTEM."""
    return "building system" if os.path.abspath(system) == "/" else "system its Debian package was made on"


def spdx_id_of(kind, name):
    return f"SPDXRef-{kind}-" + re.sub(r"[^A-Za-z0-9.]+", "-", name).strip("-")


def component(debian, licences, spdx_id, name, package_name, purpose, comment, runtime_of_gcc=False):
    """A part of the release or a tool, as the Debian package PACKAGE_NAME
    of the building system has it."""
    installed = debian.package(package_name) if package_name else None
    entry = {
        "SPDXID": spdx_id,
        "name": name,
        "versionInfo": installed["version"] if installed else "NOASSERTION",
        "downloadLocation": "NOASSERTION",
        "filesAnalyzed": False,
        "licenseConcluded": "NOASSERTION",
        "copyrightText": "NOASSERTION",
        "primaryPackagePurpose": purpose,
    }
    if installed:
        entry["licenseDeclared"], said = licences.of_package(installed["name"], runtime_of_gcc, debian.system)
        entry["sourceInfo"] = (f"the Debian package {installed['name']} {installed['version']} "
                               f"({installed['architecture']}, from the source package "
                               f"{installed['source']}) on the {where(debian.system)}")
        entry["licenseComments"] = f"The licence {said}."
        entry["externalRefs"] = [{
            "referenceCategory": "PACKAGE-MANAGER",
            "referenceType": "purl",
            "referenceLocator": (f"pkg:deb/debian/{installed['name']}@{installed['version']}"
                                 f"?arch={installed['architecture']}"),
        }]
    else:
        entry["licenseDeclared"] = "NOASSERTION"
        entry["sourceInfo"] = f"{package_name or name}: no Debian package of the {where(debian.system)} holds it"
    entry["comment"] = comment
    return entry


def dependencies(depends):
    """The packages of a Depends field: each its alternatives' names."""
    result = []
    for relation in depends.split(","):
        names = [re.split(r"[\s(]", each.strip(), maxsplit=1)[0] for each in relation.split("|")]
        names = [name.split(":")[0] for name in names if name]
        if names:
            result.append(names)
    return result


def main():
    parser = argparse.ArgumentParser(description="Writes a release's bill of materials.")
    for option in ("dist", "version", "windows", "web", "msi", "zip", "page", "authenticode", "output"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--deb", nargs=3, action="append", required=True, metavar=("DEB", "LINUX", "SYSTEM"))
    arguments = parser.parse_args()
    dist, version = arguments.dist, arguments.version

    epoch = int(os.environ.get("SOURCE_DATE_EPOCH") or datetime.datetime.now().timestamp())
    created = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")

    # Each Debian package: its file, its build tree, its control file's
    # fields, and the package manager of the system it was made on.
    debs = []
    for name, tree, system in arguments.deb:
        path = os.path.join(dist, name)
        fields = run("dpkg-deb", "--field", path, "Architecture", "Depends")
        if fields is None:
            sys.exit(f"packaging/make-sbom.py: dpkg-deb cannot read {path}")
        control = dict(paragraphs(fields)[0]) if fields.strip() else {}
        architecture = control.get("architecture", "all")
        if any(each["architecture"] == architecture for each in debs):
            sys.exit(f"packaging/make-sbom.py: two Debian packages for {architecture}")
        debs.append({"name": name, "path": path, "tree": tree, "control": control,
                     "architecture": architecture, "debian": Debian(architecture, system)})
    # What made the files is asked of the building system.
    debian = Debian(debs[0]["architecture"])
    licences = Licences()

    packages, relationships = [], []

    def relate(element, kind, related):
        relationships.append({"spdxElementId": element, "relationshipType": kind,
                              "relatedSpdxElement": related})

    # The release's files.
    files = {}
    for deb in debs:
        deb["id"] = spdx_id_of("Release-deb", deb["architecture"])
        deb["program"] = spdx_id_of("Program-linux", deb["architecture"])
        files[deb["id"]] = release_file(deb["id"], deb["path"], version, "INSTALL")
    files.update({
        "msi": release_file("SPDXRef-Release-msi", os.path.join(dist, arguments.msi), version, "INSTALL"),
        "zip": release_file("SPDXRef-Release-zip", os.path.join(dist, arguments.zip), version, "ARCHIVE"),
        "page": release_file("SPDXRef-Release-page", os.path.join(dist, arguments.page), version, "ARCHIVE"),
    })
    packages.extend(files.values())
    for each in files.values():
        relate("SPDXRef-DOCUMENT", "DESCRIBES", each["SPDXID"])

    # The programs, as the files hold them.
    for deb in debs:
        data_tar = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb["path"]], capture_output=True,
                                  check=True).stdout
        with tarfile.open(fileobj=io.BytesIO(data_tar)) as data:
            linux_program = data.extractfile("./usr/bin/pyramid").read()
        machine = MACHINES.get(deb["architecture"], deb["architecture"])
        packages.append(program(deb["program"], "pyramid", "usr/bin/pyramid", linux_program, version,
                                f"The program for Linux on {machine}, on Qt 6."))
        relate(deb["id"], "CONTAINS", deb["program"])
    with zipfile.ZipFile(os.path.join(dist, arguments.zip)) as portable:
        windows_program = portable.read(f"pyramid-{version}-win64/pyramid.exe")
    # The page's files, each as the tarball holds it.
    page_files = {}
    with tarfile.open(os.path.join(dist, arguments.page)) as site:
        for member in sorted(site.getmembers(), key=lambda each: each.name):
            if member.isfile():
                page_files[posixpath.basename(member.name)] = site.extractfile(member).read()
    packages.extend([
        program("SPDXRef-Program-windows", "pyramid.exe", "pyramid.exe", windows_program, version,
                "The program for 64-bit Windows, one static executable."
                + (" Authenticode-signed." if arguments.authenticode == "yes" else "")),
    ])
    for name, data in page_files.items():
        spdx_id, purpose, comment = page_file(name)
        packages.append(program(spdx_id, name, name, data, version, comment, purpose))
        relate("SPDXRef-Release-page", "CONTAINS", spdx_id)
    for needed in ("pyramid.wasm", "pyramid.js"):
        if needed not in page_files:
            sys.exit(f"packaging/make-sbom.py: {arguments.page} holds no {needed}")
    relate("SPDXRef-Release-msi", "CONTAINS", "SPDXRef-Program-windows")
    relate("SPDXRef-Release-zip", "CONTAINS", "SPDXRef-Program-windows")

    linux = read_cache(debs[0]["tree"])
    web = read_cache(arguments.web)

    # What pyramid.exe links statically, from the files its compiler links.
    cross = compiler_of(arguments.windows)

    def linked(argument):
        found = run(cross, argument)
        return found.strip() if found else None

    for spdx_id, name, path, gcc, comment in (
        ("SPDXRef-Linked-mingw-w64-runtime", "MinGW-w64 runtime", linked("-print-file-name=libmingw32.a"),
         False, "The MinGW-w64 C runtime start-up and import libraries, linked into pyramid.exe."),
        ("SPDXRef-Linked-libstdc", "libstdc++", linked("-print-file-name=libstdc++.a"), True,
         "GCC's C++ standard library, linked into pyramid.exe."),
        ("SPDXRef-Linked-libgcc", "libgcc", linked("-print-libgcc-file-name"), True,
         "GCC's low-level runtime library, linked into pyramid.exe."),
    ):
        packages.append(component(debian, licences, spdx_id, name, debian.holder(path), "LIBRARY",
                                  comment, runtime_of_gcc=gcc))
        relate("SPDXRef-Program-windows", "STATIC_LINK", spdx_id)

    # Emscripten's runtime: the C and C++ libraries in the WebAssembly and
    # the JavaScript that runs it, as the compiler's package has them.
    emscripten = debian.holder(compiler_of(arguments.web))
    packages.append(component(debian, licences, "SPDXRef-Linked-emscripten-runtime", "Emscripten runtime",
                              emscripten, "LIBRARY",
                              "Emscripten's C and C++ libraries in pyramid.wasm and its JavaScript runtime "
                              "in pyramid.js."))
    relate("SPDXRef-Program-wasm", "STATIC_LINK", "SPDXRef-Linked-emscripten-runtime")
    relate("SPDXRef-Program-script", "CONTAINS", "SPDXRef-Linked-emscripten-runtime")

    # Each Debian package's dependencies, as installed on the system it was
    # made on.
    for deb in debs:
        installed = deb["debian"]
        for alternatives in dependencies(deb["control"].get("depends", "")):
            chosen = next((name for name in alternatives if installed.package(name)), alternatives[0])
            spdx_id = spdx_id_of("Debian", f"{chosen}-{deb['architecture']}")
            gcc = chosen.startswith(("libstdc++", "libgcc"))
            packages.append(component(installed, licences, spdx_id, chosen, chosen, "LIBRARY",
                                      f"A package the Debian package for {deb['architecture']} depends on"
                                      + (f" (one of {' | '.join(alternatives)})" if len(alternatives) > 1
                                         else "")
                                      + ".", runtime_of_gcc=gcc))
            relate(deb["id"], "DEPENDS_ON", spdx_id)

    # The tools that made the files, each its Debian package once.
    programs = [deb["program"] for deb in debs]
    tools = [(compiler_of(deb["tree"]), [deb["program"]]) for deb in debs]
    tools += [
        (cross, ["SPDXRef-Program-windows"]),
        (compiler_of(arguments.web), ["SPDXRef-Program-wasm", "SPDXRef-Program-script"]),
        (linux.get("CMAKE_COMMAND"), programs + ["SPDXRef-Program-windows", "SPDXRef-Program-wasm",
                                                 "SPDXRef-Program-script", "SPDXRef-Page-service-worker.js"]
         + [deb["id"] for deb in debs]),
        (shutil.which("dpkg-deb"), [deb["id"] for deb in debs]),
        (shutil.which("wixl"), ["SPDXRef-Release-msi"]),
        (shutil.which("zip"), ["SPDXRef-Release-zip"]),
        (shutil.which("tar"), ["SPDXRef-Release-page"]),
        (shutil.which("gzip"), ["SPDXRef-Release-page"]),
    ]
    # terser and clean-css, which minified the page's scripts and its style
    # sheet, where the web tree says so.
    if web.get("PYRAMID_TERSER"):
        tools.append((web["PYRAMID_TERSER"], ["SPDXRef-Program-script", "SPDXRef-Page-start.js",
                                               "SPDXRef-Page-service-worker.js"]))
    if web.get("PYRAMID_CLEAN_CSS"):
        tools.append((web["PYRAMID_CLEAN_CSS"], ["SPDXRef-Page-page.css"]))
    if arguments.authenticode == "yes":
        tools.append((shutil.which("osslsigncode"), ["SPDXRef-Program-windows", "SPDXRef-Release-msi"]))
    made = {}
    for path, products in tools:
        holder = debian.holder(path) or os.path.basename(path or "unknown")
        made.setdefault(holder, [])
        made[holder].extend(product for product in products if product not in made[holder])
    for holder, products in made.items():
        spdx_id = spdx_id_of("Tool", holder)
        packages.append(component(debian, licences, spdx_id, holder, holder, "APPLICATION",
                                  "A tool that made the release."))
        for product in products:
            relate(spdx_id, "BUILD_TOOL_OF", product)

    sums = "".join(f"{each['checksums'][0]['checksumValue']}  {each['name']}\n" for each in files.values())
    document = {
        "spdxVersion": "SPDX-2.3",
        "dataLicense": "CC0-1.0",
        "SPDXID": "SPDXRef-DOCUMENT",
        "name": f"pyramid-{version}",
        "documentNamespace": f"https://pyramid.invalid/spdx/pyramid-{version}-{uuid.uuid5(NAMESPACE, sums)}",
        "creationInfo": {
            "created": created,
            "creators": [f"Organization: {PROJECT}", "Tool: pyramid-make-sbom.py"],
        },
        "packages": packages,
        "relationships": relationships,
    }
    if licences.extracted:
        document["hasExtractedLicensingInfos"] = [licences.extracted[key] for key in sorted(licences.extracted)]
    with open(arguments.output, "w", encoding="utf-8") as output:
        json.dump(document, output, indent=2, ensure_ascii=False)
        output.write("\n")


if __name__ == "__main__":
    main()

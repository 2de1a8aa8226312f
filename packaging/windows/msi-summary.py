#!/usr/bin/python3
"""Settles what wixl leaves to chance in an installer's summary information.

wixl gives every installer it makes a random package code and its own clock
as the times it was created and last saved, and takes neither from the
.wxs or the environment. This sets the times to EPOCH (seconds since
1970, UTC) and the package code to one made from the installer's contents:
the same installer gets the same code, and an installer that differs in
anything else gets another, as Windows Installer wants of package codes.
It goes through msitools' own library, which writes the summary stream
afresh: nothing of wixl's code stays in the file.

    packaging/windows/msi-summary.py INSTALLER EPOCH NAMESPACE

NAMESPACE is a UUID the codes are made in (the installer's upgrade code).
"""

import hashlib
import sys
import uuid

import gi

gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi  # noqa: E402

# Seconds between the start of 1601 (Windows' FILETIME) and that of 1970.
FILETIME_EPOCH_OFFSET = 11644473600
# The package code while the contents are summed: no code at all.
NO_CODE = "{00000000-0000-0000-0000-000000000000}"


def set_summary(path, code, filetime):
    database = Libmsi.Database.new(path, Libmsi.DbFlags.TRANSACT, path)
    summary = Libmsi.SummaryInfo.new(database, 3)
    summary.set_string(Libmsi.Property.UUID, code)
    summary.set_filetime(Libmsi.Property.CREATED_TM, filetime)
    summary.set_filetime(Libmsi.Property.LASTSAVED_TM, filetime)
    summary.persist()
    database.commit()


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: packaging/windows/msi-summary.py INSTALLER EPOCH NAMESPACE")
    path, epoch, namespace = sys.argv[1], int(sys.argv[2]), uuid.UUID(sys.argv[3])
    filetime = (epoch + FILETIME_EPOCH_OFFSET) * 10_000_000
    set_summary(path, NO_CODE, filetime)
    with open(path, "rb") as installer:
        contents = hashlib.sha256(installer.read()).hexdigest()
    code = uuid.uuid5(namespace, "package " + contents)
    set_summary(path, "{%s}" % str(code).upper(), filetime)


if __name__ == "__main__":
    main()

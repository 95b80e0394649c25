"""The package's version is the library's: read from project() in the project's CMakeLists.txt."""

import pathlib
import re

from setuptools import setup


def library_version() -> str:
    cmake = pathlib.Path(__file__).resolve().parent.parent / "CMakeLists.txt"
    try:
        found = re.search(r"project\(\s*tonix\s+VERSION\s+([0-9.]+)", cmake.read_text())
    except OSError as e:
        raise SystemExit("install the binding from the Tonix source tree (%s: %s)" % (cmake, e.strerror))
    if found is None:
        raise SystemExit("%s names no version in project()" % cmake)
    return found.group(1)


setup(version=library_version())

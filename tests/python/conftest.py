"""Shared fixtures of the binding's tests. ctest sets the environment: TONIX_LIBRARY (the library
just built), TONIX_SOURCE (the source tree), TONIX_TOOL and TONIX_EXAMPLE (the programs built
beside it) and TONIX_CC (the C compiler)."""

import os
import pathlib
from typing import List

import pytest

SOURCE = pathlib.Path(os.environ.get("TONIX_SOURCE", pathlib.Path(__file__).resolve().parents[2]))
HEADER = SOURCE / "include" / "tonix.h"
EXAMPLE_DATA = SOURCE / "examples" / "display.json"
COLOR = pathlib.Path("/usr/share/color")


def installed_profiles() -> List[pathlib.Path]:
    """Every profile the Debian packages put under /usr/share/color."""
    return sorted(p for p in COLOR.rglob("*") if p.suffix.lower() in (".icc", ".icm") and p.is_file())


def program(variable: str) -> str:
    path = os.environ.get(variable)
    if not path:
        pytest.skip("%s is not set (run the tests through ctest)" % variable)
    return path


@pytest.fixture
def tool() -> str:
    return program("TONIX_TOOL")


@pytest.fixture
def example() -> str:
    return program("TONIX_EXAMPLE")

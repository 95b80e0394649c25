"""What every public call of the binding shares: a failure names the call, its arguments and the
library function that refused it; wrong Python arguments raise TypeError or ValueError and
change nothing; NumPy arrays go in and come out as one block, and the package works without
NumPy."""

import json
import math
import os
import subprocess
import sys

import pytest

import tonix
from conftest import EXAMPLE_DATA

try:
    import numpy as np
except ImportError:
    np = None
needs_numpy = pytest.mark.skipif(np is None, reason="NumPy is not installed")


def lut_profile():
    """An RGB profile with PCS Lab: 'A2B0' a lutAtoB tag with a 2x3x2 grid and B curves,
    'B2A0' a lut16 tag with a grid of 2 and 7-entry tables, tone curves, 'rXYZ' and a
    description."""
    p = tonix.Profile.new()
    p.profile_class, p.color_space, p.pcs = "mntr", "RGB ", "Lab "
    p.set_lut("A2B0", "mAB ", 3, 3, grid_points=[2, 3, 2])
    p.set_lut("B2A0", "mft2", 3, 3, grid_points=2)
    for channel in range(3):
        p.set_lut_curve("A2B0", "B", channel, 1.0)
        p.set_input_table("B2A0", channel, [i / 6 for i in range(7)])
        p.set_output_table("B2A0", channel, [i / 6 for i in range(7)])
    for channel in ("red", "green", "blue"):
        p.set_trc(channel, 2.2)
    p.set_xyz("rXYZ", (0.4, 0.2, 0.01))
    p.set_text("desc", "Tables")
    return p


@pytest.fixture
def luts():
    with lut_profile() as p:
        yield p


# ---- Failures name the call -----------------------------------------------------------------

INDEX, VALUE, NO_TAG = "an index outside its table", "a value the library does not take", "no such tag, record or curve"


@pytest.mark.parametrize("call,error,start,end", [
    (lambda p: p.set_clut_entry("A2B0", 12, (50, 0, 0)), tonix.BadIndexError,
     "Profile.set_clut_entry('A2B0', 12, (50, 0, 0)): " + INDEX,
     "(TonixSetAToB0TagCLUTEntryInLutType, TONIX_ERR_INDEX)"),
    (lambda p: p.set_trc("green", tonix.GammaCurve(-1.0)), tonix.BadValueError,
     "Profile.set_trc('green', GammaCurve(gamma=-1.0)): " + VALUE, "(TonixSetGreenTRCtagGamma, TONIX_ERR_VALUE)"),
    (lambda p: p.xyz("bkpt"), tonix.NoTagError, "Profile.xyz('bkpt'): " + NO_TAG, "(TonixGetBKPTtag, TONIX_ERR_NO_TAG)"),
    (lambda p: setattr(p, "version", 3.0), tonix.BadValueError, "Profile.version = 3.0: " + VALUE,
     "(TonixSetVersion, TONIX_ERR_VALUE)"),
    # A call made of other public calls names itself, and the library function that failed.
    (lambda p: p.set_clut("A2B2", []), tonix.NoTagError, "Profile.set_clut('A2B2', []): " + NO_TAG,
     "(TonixGetAToB2TagInfo, TONIX_ERR_NO_TAG)"),
    (lambda p: p.set_lut("gamt", "mft1", 17, 1, grid_points=2), tonix.BadValueError,
     "Profile.set_lut('gamt', 'mft1', 17, 1, grid_points=2): " + VALUE, "(TonixSetGamutTagBasic, TONIX_ERR_VALUE)"),
    (lambda p: p.text("desc", "de", "DE"), tonix.NoTagError,
     "Profile.text('desc', 'de', 'DE'): 'desc' holds no text in de-DE", "(TONIX_ERR_NO_TAG)"),
    (lambda p: (p.close(), p.describe()), tonix.HandleError, "Profile.describe(): the profile is closed",
     "(TonixGetDescribeSize, TONIX_ERR_HANDLE)"),
    (lambda p: tonix.Profile.from_bytes(bytes(10)), tonix.FailedError,
     "Profile.from_bytes(b'\\x00\\x00", "(TonixCreateWithBytes, TONIX_ERR_FAILED)"),
    # Wrong arguments name the call too.
    (lambda p: p.set_xyz("rXYZ", ("a", 0.2, 0.01)), TypeError, "Profile.set_xyz('rXYZ', ('a', 0.2, 0.01)): ",
     "'a' is no number"),
    (lambda p: setattr(p, "version", "4.2"), TypeError, "Profile.version = '4.2': ", "(argument 2 of TonixSetVersion)"),
], ids=["index", "gamma", "no tag", "version", "inner call", "inputs", "no record", "closed", "image", "XYZ type",
        "version type"])
def test_failures_name_the_call_its_arguments_and_the_function(luts, call, error, start, end):
    with pytest.raises(error) as failed:
        call(luts)
    assert str(failed.value).startswith(start) and str(failed.value).endswith(end), str(failed.value)


@pytest.mark.parametrize("target", ["missing/x.icc", ""], ids=["missing folder", "a folder"])
def test_a_failed_save_says_why(luts, tmp_path, target):
    path = str(tmp_path / target) if target else str(tmp_path)
    with pytest.raises(tonix.FailedError) as failed:
        luts.save(path)
    why = tonix.write_failure()
    assert why and str(failed.value) == "Profile.save(%r): %s (TonixSave, TONIX_ERR_FAILED)" % (path, why)
    assert failed.value.function == "TonixSave"


# ---- Wrong arguments: TypeError or ValueError, and nothing changed ----------------------------

FILE, IMAGE, PROFILE = "<file>", "<image>", "<display profile>"
DATA = json.loads(EXAMPLE_DATA.read_text())

# Every public call with valid arguments: a Profile method, "=attribute" or "tonix.function".
CALLS = [
    ("open", (FILE,)), ("from_bytes", (IMAGE,)), ("save", ("copy.icc",)),
    ("=cmm", ("ADBE",)), ("=profile_class", ("scnr",)), ("=model", (7,)), ("=rendering_intent", (1,)),
    ("=version", (4.2,)), ("=created", ((2024, 2, 29, 12, 0, 0),)), ("=flags", ((True, False),)),
    ("=attributes", ((True, False, True, False),)),
    ("tag_type", ("rTRC",)), ("delete_tag", ("bkpt",)), ("copy_tag", (PROFILE, "rTRC", "bTRC")),
    ("xyz", ("rXYZ",)), ("set_xyz", ("rXYZ", (0.4, 0.2, 0.01))), ("set_chad", ([1, 0, 0, 0, 1, 0, 0, 0, 1],)),
    ("trc", ("red", False)), ("set_trc", ("red", [0.0, 0.5, 1.0])),
    ("texts", ("desc",)), ("text", ("desc", "en", "US")), ("set_text", ("desc", "Tables", "en", "US")),
    ("delete_text", ("desc", "en", "US")),
    ("lut_info", ("A2B0",)), ("set_lut", ("A2B1", "mAB ", 3, 3, [2, 2, 2], 2)),
    ("clut", ("A2B0", False, False)), ("set_clut", ("A2B0", [(50, 0, 0)] * 12, "Lab ")),
    ("clut_entry", ("A2B0", 1, False)), ("set_clut_entry", ("A2B0", 1, (50, 0, 0), "Lab ")),
    ("input_table", ("B2A0", 0, False)), ("output_table", ("B2A0", 0, False)),
    ("set_input_table", ("B2A0", 0, [0, 0.5, 0.5, 0.5, 0.5, 0.5, 1])),
    ("set_output_table", ("B2A0", 0, [0, 0.5, 0.5, 0.5, 0.5, 0.5, 1])),
    ("lut_matrix", ("B2A0",)), ("set_lut_matrix", ("B2A0", [1, 0, 0, 0, 1, 0, 0, 0, 1])),
    ("lut_curve", ("A2B0", "B", 0, False)), ("set_lut_curve", ("A2B0", "B", 0, 1.0)),
    ("tonix.summary", (FILE,)), ("tonix.validate_bytes", (IMAGE,)), ("tonix.display_data", (PROFILE, False)),
    ("tonix.create_display_profile", (DATA,)),
]
# Each put in the place of each argument in turn.
ODD = [None, "1", 1.5, -1, 1 << 40, math.nan, object(), ("a", 0.5, 0.5), b"\xff"]


@pytest.mark.parametrize("name,valid", CALLS, ids=[c[0] for c in CALLS])
def test_wrong_arguments_raise_type_or_value_errors_and_change_nothing(luts, tmp_path, monkeypatch, name, valid):
    monkeypatch.chdir(tmp_path)  # where a save of an odd name lands
    file = tmp_path / "tables.icc"
    luts.save(file)
    display = tonix.create_display_profile(DATA)
    given = {FILE: str(file), IMAGE: file.read_bytes(), PROFILE: display}

    def call(args):
        args = [given.get(a, a) if isinstance(a, str) else a for a in args]
        if name.startswith("="):
            setattr(luts, name[1:], *args)
        elif name.startswith("tonix."):
            return getattr(tonix, name[6:])(*args)
        else:
            return getattr(luts, name)(*args)

    call(valid)
    wrong = []
    for i in range(len(valid)):
        for odd in ODD:
            args = list(valid)
            args[i] = odd
            before = luts.to_bytes()
            try:
                call(args)
            except (TypeError, ValueError, LookupError, tonix.TonixError):
                if luts.to_bytes() != before:
                    wrong.append("%s%r changed the profile and failed" % (name, tuple(args)))
            except Exception as e:
                wrong.append("%s%r raised %r" % (name, tuple(args), e))
    assert not wrong, "\n".join(wrong)


# ---- NumPy ----------------------------------------------------------------------------------


def whole(array):
    """The array as one that fails if it is read element by element, not as one block."""

    class Whole(np.ndarray):
        def __iter__(self):
            raise AssertionError("read element by element")

        def __getitem__(self, index):
            raise AssertionError("read element by element")

    return array.view(Whole)


@needs_numpy
def test_numpy_arrays_go_in_and_come_out_as_one_block(luts):
    rng = np.random.default_rng(5)
    clut = rng.uniform((0, -100, -100), (100, 100, 100), size=(2, 3, 2, 3))
    samples = np.linspace(0, 1, 7) ** 2
    as_rows = [tuple(e) for e in clut.reshape(12, 3).tolist()]
    # (setter, with arrays, with lists, getter of the same that takes as_array, its arguments)
    cases = [
        ("set_clut", ("A2B0", clut), ("A2B0", as_rows), "clut", ("A2B0",)),
        ("set_clut", ("A2B0", clut.reshape(12, 3)), ("A2B0", as_rows), "clut", ("A2B0",)),
        ("set_clut_entry", ("A2B0", 3, clut[0, 1, 1]), ("A2B0", 3, as_rows[3]), None, None),
        ("set_input_table", ("B2A0", 1, samples), ("B2A0", 1, samples.tolist()), "input_table", ("B2A0", 1)),
        ("set_output_table", ("B2A0", 2, samples), ("B2A0", 2, samples.tolist()), "output_table", ("B2A0", 2)),
        ("set_lut_matrix", ("B2A0", np.arange(9.0) / 9), ("B2A0", (np.arange(9.0) / 9).tolist()), None, None),
        ("set_chad", (np.eye(3).ravel(),), ([1, 0, 0, 0, 1, 0, 0, 0, 1],), None, None),
        ("set_xyz", ("rXYZ", np.float32([0.5, 0.25, 0.125])), ("rXYZ", [0.5, 0.25, 0.125]), None, None),
        ("set_trc", ("green", samples), ("green", samples.tolist()), "trc", ("green",)),
        ("set_lut_curve", ("A2B0", "B", 2, samples), ("A2B0", "B", 2, samples.tolist()), "lut_curve", ("A2B0", "B", 2)),
        ("set_lut", ("A2B1", "mAB ", 3, 3, np.array([2, 3, 4])), ("A2B1", "mAB ", 3, 3, [2, 3, 4]), None, None),
    ]
    with lut_profile() as twin:
        for setter, arrays, lists, getter, where in cases:
            getattr(luts, setter)(*(whole(a) if isinstance(a, np.ndarray) and a.dtype.kind == "f" else a
                                    for a in arrays))
            getattr(twin, setter)(*lists)
            assert luts.to_bytes() == twin.to_bytes(), setter
            if getter is None:
                continue
            block, listed = getattr(luts, getter)(*where, as_array=True), getattr(luts, getter)(*where)
            if getter == "clut":
                assert block[0] == listed[0] and block[1].shape == (2, 3, 2, 3)
                block, listed = block[1].reshape(12, 3), listed[1]
            elif getter in ("trc", "lut_curve"):
                assert block == listed and isinstance(block.values, np.ndarray) and not block.values.flags.writeable
                block, listed = block.values, listed.values
            assert isinstance(block, np.ndarray) and block.dtype == np.float64
            assert np.array_equal(block, np.array(listed))

    for call, error in [(lambda: luts.set_clut("A2B0", clut.reshape(3, 12)), ValueError),
                        (lambda: luts.set_clut("A2B0", clut.astype(str)), TypeError),
                        (lambda: luts.set_input_table("B2A0", 0, np.eye(2)), ValueError),
                        (lambda: luts.set_trc("red", np.array([True, False])), TypeError)]:
        before = luts.to_bytes()
        with pytest.raises(error):
            call()
        assert luts.to_bytes() == before


def test_the_package_works_without_numpy():
    script = """
import array, sys
sys.modules["numpy"] = None  # as if it were not installed
import tonix
with tonix.Profile.new() as p:
    p.color_space, p.pcs = "RGB", "Lab"
    p.set_lut("A2B0", "mAB ", 3, 3, grid_points=2)
    p.set_clut("A2B0", [(60, 10, -10)] * 8)
    p.set_trc("red", array.array("d", [0, 0.2, 1]))
    print([round(v, 3) for v in p.clut("A2B0")[1][7]], [round(v, 3) for v in p.trc("red").values])
    try:
        p.clut("A2B0", as_array=True)
    except ImportError as e:
        print(type(e).__name__)
"""
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, env=os.environ)
    assert run.returncode == 0, run.stderr
    assert run.stdout.split("\n")[:2] == ["[60.0, 10.0, -10.0] [0.0, 0.2, 1.0]", "ImportError"]

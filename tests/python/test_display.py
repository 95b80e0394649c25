"""Display profiles built from Python: the same bytes as the C example and the tool make from
the same data, the same refusals as the tool's, and the builder's records through ctypes."""

import copy
import ctypes
import json
import subprocess

import pytest

import tonix
from tonix import _records
from tonix._lib import lib
from conftest import EXAMPLE_DATA

DATA = json.loads(EXAMPLE_DATA.read_text())


def same_moment(made: tonix.Profile, path) -> bytes:
    """`made`'s image with the creation time of the profile at `path`, which it was built at
    another moment."""
    with tonix.Profile.open(path) as written:
        made.created = written.created
    return made.to_bytes()


def test_the_c_example_makes_the_same_bytes(example, tmp_path):
    out = tmp_path / "example.icc"
    subprocess.run([example, str(out)], check=True, stdout=subprocess.DEVNULL)
    with tonix.create_display_profile(DATA, black_in_colorants=True, black_in_curves=True) as made:
        assert same_moment(made, out) == out.read_bytes()


def resampled(table, entries):
    """A table interpolated linearly to `entries` samples."""
    out = []
    for i in range(entries):
        x = i * (len(table) - 1) / (entries - 1)
        j = min(int(x), len(table) - 2)
        out.append(table[j] + (x - j) * (table[j + 1] - table[j]))
    return out


def variant(kind):
    data = copy.deepcopy(DATA)
    if kind == "1024-entry tables":
        for c in data["curves"].values():
            c["table"] = resampled(c["table"], 1024)
    elif kind == "gamma and parametric":
        data["curves"] = {"red": {"gamma": 2.2}, "green": {"parametric": {"type": 3, "params": [2.4, 0.9479, 0.0521,
                                                                                                 0.0774, 0.04045]}},
                          "blue": {"parametric": {"type": 0, "params": [1.8]}}}
        data["white"] = {"x": 0.3127, "y": 0.329, "Y": 120}
        del data["luminance"], data["black"]
    return data


@pytest.mark.parametrize("kind", ["256-entry tables", "1024-entry tables", "gamma and parametric"])
@pytest.mark.parametrize("version,black", [(4, "none"), (2, "colorants"), (4, "curves"), (2, "colorants,curves")])
def test_the_tool_makes_the_same_bytes(tool, tmp_path, kind, version, black):
    data = variant(kind)
    source, out = tmp_path / "data.json", tmp_path / "tool.icc"
    source.write_text(json.dumps(data))
    subprocess.run([tool, "create-display", str(source), "-o", str(out), "--version", str(version),
                    "--black-level", black], check=True)
    with tonix.create_display_profile(data, version=version, black_in_colorants="colorants" in black,
                                      black_in_curves="curves" in black) as made:
        assert made.version == (4.2 if version == 4 else 2.2)
        assert same_moment(made, out) == out.read_bytes()


def test_keywords_make_what_the_json_form_makes():
    curves = [c["table"] for c in (DATA["curves"][k] for k in ("red", "green", "blue"))]
    kwargs = {k: tuple(DATA[k][c] for c in "XYZ") for k in ("white", "black", "red", "green", "blue")}
    with tonix.create_display_profile(DATA) as a, \
            tonix.create_display_profile(curves=curves, luminance=160, description=DATA["description"],
                                         **kwargs) as b, \
            tonix.create_display_profile(DATA, curves=2.2, description="Gamma 2.2") as c:
        b.created = c.created = a.created
        assert b.to_bytes() == a.to_bytes()
        assert c.description == "Gamma 2.2"
        assert [c.trc(ch).gamma for ch in ("red", "green", "blue")] == pytest.approx([2.2] * 3)


def broken(edit):
    data = copy.deepcopy(DATA)
    edit(data)
    return data


# Faults in the data, one each: Python must refuse each as the tool does, naming the field.
FAULTS = {
    "not an object": lambda d: d.clear() or d.update({"white": [1, 2, 3]}),
    "missing white": lambda d: d.pop("white"),
    "missing curve": lambda d: d["curves"].pop("green"),
    "missing Z": lambda d: d["red"].pop("Z"),
    "unknown field": lambda d: d.update(gamma=2.2),
    "short table": lambda d: d["curves"]["red"].update(table=d["curves"]["red"]["table"][:255]),
    "tables of two lengths": lambda d: d["curves"]["green"].update(table=[0.5] * 1024),
    "table value above 1": lambda d: d["curves"]["red"]["table"].__setitem__(10, 1.5),
    "table value not a number": lambda d: d["curves"]["blue"]["table"].__setitem__(7, "x"),
    "two curve kinds": lambda d: d["curves"]["blue"].update(gamma=2.2),
    "X and x": lambda d: d["red"].update(x=0.6),
    "y of 0": lambda d: d.update(red={"x": 0.6, "y": 0, "Y": 30}),
    "true for a number": lambda d: d["white"].update(X=True),
    "gamma too steep": lambda d: d["curves"].update(green={"gamma": 256}),
    "parameters short": lambda d: d["curves"].update(red={"parametric": {"type": 3, "params": [2.4, 1, 0, 0]}}),
    "function type 5": lambda d: d["curves"].update(red={"parametric": {"type": 5, "params": [1]}}),
    "luminance 0": lambda d: d.update(luminance=0),
    "luminance above 32767": lambda d: d.update(luminance=40000),
    "description not text": lambda d: d.update(description=7),
}


@pytest.mark.parametrize("name", FAULTS)
def test_faults_are_refused_as_the_tool_refuses_them(tool, tmp_path, name):
    data = broken(FAULTS[name])
    source = tmp_path / "data.json"
    source.write_text(json.dumps(data))
    run = subprocess.run([tool, "create-display", str(source), "-o", str(tmp_path / "out.icc")],
                         capture_output=True, text=True)
    assert run.returncode == 2
    prefix = "tonix: %s: " % source
    assert run.stderr.startswith(prefix)
    with pytest.raises(tonix.CalibrationError) as refused:
        tonix.create_display_profile(data)
    assert str(refused.value) == run.stderr[len(prefix):].strip()
    assert "field" in str(refused.value)


def test_the_library_refuses_primaries_that_span_no_space():
    data = broken(lambda d: d.update(green=d["red"], blue=d["red"]))
    with pytest.raises(tonix.BadValueError):
        tonix.create_display_profile(data)
    with pytest.raises(ValueError, match="version"):
        tonix.create_display_profile(DATA, version=3)


def chromaticity(c):
    return c["X"] / (c["X"] + c["Y"] + c["Z"]), c["Y"] / (c["X"] + c["Y"] + c["Z"])


def test_display_data_comes_back():
    """The measurements back through the C records, and through the functions with C++ linkage
    the binding reaches by their exported names."""
    with tonix.create_display_profile(DATA) as made:
        back = tonix.display_data(made)
        assert back["luminance"] == pytest.approx(160, abs=1e-3)
        assert [back["white"][c] for c in "XYZ"] == pytest.approx([DATA["white"][c] for c in "XYZ"], rel=1e-4)
        for key in ("red", "green", "blue"):  # scaled to add up to the white: the same chromaticity
            assert chromaticity(back[key]) == pytest.approx(chromaticity(DATA[key]), abs=1e-5)
        assert back["curves"]["red"]["table"] == pytest.approx(DATA["curves"]["red"]["table"], abs=2e-5)

        h = made.handle
        white, luminance = _records.colour(), ctypes.c_double()
        assert lib.TonixExtGetWhite(h, ctypes.byref(white), ctypes.byref(luminance)) == 0
        assert (white.X, white.Y, white.Z) == pytest.approx(tuple(back["white"][c] for c in "XYZ"))
        primaries = [_records.colour() for _ in range(3)]
        assert lib.TonixExtGetRGB(h, 0, 0, 0, *(ctypes.byref(p) for p in primaries)) == 0
        assert primaries[1].Y == pytest.approx(back["green"]["Y"])
        trcs = [_records.TonixExtTRC10bit() for _ in range(3)]
        assert lib.TonixExtGetTRC10bit(h, *(ctypes.byref(t) for t in trcs)) == 0
        assert trcs[0].type == 2 and trcs[0].curve.table[1023] == pytest.approx(1.0)
        trcs[2].curve.table[:] = [(i / 1023) ** 2.4 for i in range(1024)]
        assert lib.TonixExtSetTRC10bit(h, *trcs, 0.0, 0.0, 0.0) == 0
        assert made.trc("blue").values[512] == pytest.approx((512 / 1023) ** 2.4, abs=2e-5)
        trcs[0].type = 9
        assert lib.TonixExtSetTRC10bit(h, *trcs, 0.0, 0.0, 0.0) == tonix.BadValueError.code

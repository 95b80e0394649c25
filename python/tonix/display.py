"""Display profiles built from calibration measurements."""

import ctypes
import math
import numbers
from typing import Any, Dict, List, Mapping, Optional, Sequence, Tuple, Union

from . import _records as r
from ._lib import check, lib
from ._text import encode
from ._values import float_block, is_sequence
from .curves import GammaCurve, IdentityCurve, PARAM_COUNTS, ParametricCurve, TableCurve
from .errors import ArgumentTypeError, ArgumentValueError, api
from .profile import Profile

# The steepest gamma a profile's one-entry curve holds (an 8.8 fixed-point number).
MAX_GAMMA = 255.0 + 255.0 / 256.0
# The brightest luminance a 'lumi' tag holds without being clamped.
MAX_LUMINANCE = 32767.0
_FIELDS = ("description", "copyright", "luminance", "white", "black", "red", "green", "blue", "curves")
_CHANNELS = ("red", "green", "blue")
_VERSIONS = {2: 0x02020000, 4: 0x04020000}

Colour = Union[Sequence[float], Mapping[str, float]]


class CalibrationError(ValueError):
    """Calibration data that cannot make a display profile; the message names the field."""


def _refuse(path: str, what: str) -> CalibrationError:
    return CalibrationError("field '%s': %s" % (path, what))


def _join(path: str, key: str) -> str:
    return key if not path else path + "." + key


def _object(value: Any, path: str, allowed: Sequence[str]) -> Mapping[str, Any]:
    if not isinstance(value, Mapping):
        raise CalibrationError("expected an object at the top level") if not path else _refuse(path, "expected an object")
    for key in value:
        if key not in allowed:
            raise _refuse(_join(path, str(key)), "unknown field")
    return value


def _member(value: Mapping[str, Any], path: str, key: str) -> Any:
    if key not in value:
        raise CalibrationError("missing field '%s'" % _join(path, key))
    return value[key]


def _number(value: Any, path: str) -> float:
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise _refuse(path, "expected a number")
    v = float(value)
    if not math.isfinite(v):
        raise _refuse(path, "expected a finite number")
    return v


def _text(value: Any, path: str) -> str:
    if not isinstance(value, str):
        raise _refuse(path, "expected a string")
    if "\0" in value:
        raise _refuse(path, "expected a text without 0 characters")
    return value


def _colour(value: Any, path: str) -> Tuple[float, float, float]:
    """{"X", "Y", "Z"} or chromaticity and luminance {"x", "y", "Y"}."""
    c = _object(value, path, ("X", "Y", "Z", "x", "y"))
    Y = _number(_member(c, path, "Y"), _join(path, "Y"))
    if "x" not in c and "y" not in c:
        return _number(_member(c, path, "X"), _join(path, "X")), Y, _number(_member(c, path, "Z"), _join(path, "Z"))
    if "X" in c or "Z" in c:
        raise _refuse(path, "expected either X, Y, Z or x, y, Y")
    x = _number(_member(c, path, "x"), _join(path, "x"))
    y = _number(_member(c, path, "y"), _join(path, "y"))
    if y == 0.0:
        raise _refuse(_join(path, "y"), "must not be 0")
    X, Z = x * Y / y, (1.0 - x - y) * Y / y
    if not (math.isfinite(X) and math.isfinite(Z)):
        raise _refuse(path, "gives an X or Z that is not finite")
    return X, Y, Z


def _numbers(value: Sequence[Any], path: str) -> List[float]:
    return [_number(v, "%s[%d]" % (path, i)) for i, v in enumerate(value)]


def _unit_block(table: Any) -> Any:
    """The samples as one numpy array when NumPy reads them as one block and every one is a
    number in [0, 1]; None otherwise, for the check sample by sample that names the fault."""
    try:
        block = float_block(table, "samples")
    except ArgumentTypeError:
        return None
    if block is None or block.ndim != 1 or not ((block >= 0.0) & (block <= 1.0)).all():
        return None
    return block


def _curve(value: Any, path: str) -> Union[GammaCurve, TableCurve, ParametricCurve]:
    c = _object(value, path, ("gamma", "table", "parametric"))
    if len(c) != 1:
        raise _refuse(path, "expected one of 'gamma', 'table' or 'parametric'")
    if "gamma" in c:
        at = _join(path, "gamma")
        gamma = _number(c["gamma"], at)
        if not 0.0 <= gamma <= MAX_GAMMA:
            raise _refuse(at, "expected a number from 0 to 255.99609375")
        return GammaCurve(gamma)
    if "table" in c:
        at = _join(path, "table")
        table = c["table"]
        if not is_sequence(table):
            raise _refuse(at, "expected an array of 256 or 1024 numbers")
        if len(table) not in (256, 1024):
            raise _refuse(at, "expected 256 or 1024 numbers, got %d" % len(table))
        block = _unit_block(table)
        if block is not None:
            return TableCurve(block)
        values = _numbers(table, at)
        for i, v in enumerate(values):
            if not 0.0 <= v <= 1.0:
                raise _refuse("%s[%d]" % (at, i), "expected a number from 0 to 1")
        return TableCurve(tuple(values))
    at = _join(path, "parametric")
    p = _object(c["parametric"], at, ("type", "params"))
    kind = _number(_member(p, at, "type"), _join(at, "type"))
    if kind != math.floor(kind) or not 0 <= kind <= 4:
        raise _refuse(_join(at, "type"), "expected 0, 1, 2, 3 or 4")
    function_type = int(kind)
    params_at = _join(at, "params")
    params = _member(p, at, "params")
    count = PARAM_COUNTS[function_type]
    is_array = is_sequence(params)
    if not is_array or len(params) != count:
        raise _refuse(params_at, "expected %d %s for type %d%s" % (
            count, "number" if count == 1 else "numbers", function_type,
            ", got %d" % len(params) if is_array else ""))
    return ParametricCurve(function_type, tuple(_numbers(params, params_at)))


def read_calibration(data: Mapping[str, Any]) -> Dict[str, Any]:
    """Checks calibration data in the JSON form of the `tonix` tool and returns it with colours
    as (X, Y, Z) and curves as curve objects; CalibrationError names the first fault's field."""
    root = _object(data, "", _FIELDS)
    out: Dict[str, Any] = {"description": "Display profile", "copyright": None, "luminance": None,
                           "black": (0.0, 0.0, 0.0)}
    for key in ("description", "copyright"):
        if key in root:
            out[key] = _text(root[key], key)
    if "luminance" in root:
        out["luminance"] = _number(root["luminance"], "luminance")
        if not 0.0 < out["luminance"] <= MAX_LUMINANCE:
            raise _refuse("luminance", "expected a number greater than 0 and at most 32767")
    out["white"] = _colour(_member(root, "", "white"), "white")
    if "black" in root:
        out["black"] = _colour(root["black"], "black")
    for key in _CHANNELS:
        out[key] = _colour(_member(root, "", key), key)
    curves = _object(_member(root, "", "curves"), "curves", _CHANNELS)
    first = None  # the first curve given as a table
    out["curves"] = []
    for key in _CHANNELS:
        path = _join("curves", key)
        curve = _curve(_member(curves, "curves", key), path)
        out["curves"].append(curve)
        if not isinstance(curve, TableCurve):
            continue
        if first is None:
            first = (key, len(curve.values))
        elif len(curve.values) != first[1]:
            raise _refuse(_join(path, "table"), "expected %d numbers as in 'curves.%s.table', got %d" % (
                first[1], first[0], len(curve.values)))
    return out


def _colour_form(value: Colour) -> Any:
    """A colour argument in the JSON form: a mapping as it is, a sequence as X, Y, Z."""
    if not is_sequence(value) or len(value) != 3:
        return value  # a mapping as it is; anything else is refused below, with the field's name
    X, Y, Z = value
    return {"X": X, "Y": Y, "Z": Z}


def _curve_form(value: Any) -> Any:
    """A curve argument in the JSON form: a number is a gamma, a sequence a table."""
    if isinstance(value, GammaCurve):
        return {"gamma": value.gamma}
    if isinstance(value, TableCurve):
        return {"table": value.values}
    if isinstance(value, ParametricCurve):
        return {"parametric": {"type": value.function_type, "params": list(value.params)}}
    if isinstance(value, IdentityCurve):
        return {"gamma": 1.0}
    if isinstance(value, numbers.Real) and not isinstance(value, bool):
        return {"gamma": value}
    if is_sequence(value):
        return {"table": value}
    return value


def _fill_trc(trc: Any, curve: Union[GammaCurve, TableCurve, ParametricCurve]) -> None:
    if isinstance(curve, GammaCurve):
        trc.type = 1
        trc.curve.gamma = curve.gamma
    elif isinstance(curve, TableCurve):
        trc.type = 2
        trc.curve.table[: len(curve.values)] = curve.values
    else:
        trc.type = 3
        trc.curve.param.funcType = curve.function_type
        trc.curve.param.params[: len(curve.params)] = curve.params


def _set_colour(target: Any, xyz: Tuple[float, float, float]) -> None:
    target.X, target.Y, target.Z = xyz


@api
def create_display_profile(data: Optional[Mapping[str, Any]] = None, *, white: Optional[Colour] = None,
                           red: Optional[Colour] = None, green: Optional[Colour] = None,
                           blue: Optional[Colour] = None, black: Optional[Colour] = None, curves: Any = None,
                           luminance: Optional[float] = None, description: Optional[str] = None,
                           copyright: Optional[str] = None, version: int = 4, black_in_colorants: bool = False,
                           black_in_curves: bool = False) -> Profile:
    """A display profile from calibration measurements, as `tonix create-display` makes it.

    Give the data either as `data`, a dict in the JSON form of `tonix create-display` (a file's
    `json.load`), or as keywords: colours `white`, `red`, `green`, `blue` and optionally `black`
    as (X, Y, Z) (in cd/m2, or any one unit) or as a dict {"X", "Y", "Z"} or {"x", "y", "Y"};
    `curves`, one curve for all three channels or three (red, green, blue), each a gamma, a
    sequence of 256 or 1024 samples in [0, 1], or a curve object; `luminance` of the white in
    cd/m2 (written as 'lumi'); `description` and `copyright` (the library's notice when None).
    Keywords given with `data` replace its fields.

    `version` is 4 (4.2, localised texts) or 2 (2.2); `black_in_colorants` and
    `black_in_curves` fold the measured black level into the colorants or the tone curves.
    CalibrationError names the field of data the profile cannot be made from; a refusal by the
    library raises the TonixError of its result code.
    """
    form: Dict[str, Any] = dict(data) if data is not None else {}
    if curves is not None:
        if isinstance(curves, Mapping):
            form["curves"] = {k: _curve_form(v) for k, v in curves.items()}
        elif is_sequence(curves) and len(curves) == 3:
            form["curves"] = {k: _curve_form(v) for k, v in zip(_CHANNELS, curves)}
        else:
            form["curves"] = {k: _curve_form(curves) for k in _CHANNELS}
    for key, colour in (("white", white), ("red", red), ("green", green), ("blue", blue), ("black", black)):
        if colour is not None:
            form[key] = _colour_form(colour)
    for key, given in (("luminance", luminance), ("description", description), ("copyright", copyright)):
        if given is not None:
            form[key] = given
    if version not in _VERSIONS:
        raise ArgumentValueError("version %r is neither 2 nor 4" % (version,))
    calibration = read_calibration(form)

    tables = {len(c.values) for c in calibration["curves"] if isinstance(c, TableCurve)}
    ten_bit = tables == {1024}
    record = (r.TonixExtDisplayData10bit if ten_bit else r.TonixExtDisplayData)()
    record.luminance = calibration["luminance"] or 0.0
    for key in ("white", "black") + _CHANNELS:
        _set_colour(getattr(record, key), calibration[key])
    for key, curve in zip(_CHANNELS, calibration["curves"]):
        _fill_trc(getattr(record, key + "TRC"), curve)

    code = _VERSIONS[version]
    text = encode(calibration["description"], "description")
    notice = None if calibration["copyright"] is None else encode(calibration["copyright"], "copyright")
    colorants, black_curves = int(bool(black_in_colorants)), int(bool(black_in_curves))
    # The steps TonixExtCreateDisplayProfile takes, with the record of the tables' size.
    profile = Profile.new()
    try:
        check(lib.TonixExtSetDesc(profile.handle, code, text, notice))
        check(lib.TonixExtSetHeader(profile.handle))
        set_data = lib.TonixExtSetDisplayData10bit if ten_bit else lib.TonixExtSetDisplayData
        check(set_data(profile.handle, record, colorants, black_curves))
        check(lib.TonixSetVCGTTagLiner(profile.handle))
    except BaseException:
        profile.close()
        raise
    return profile


@api
def display_data(profile: Profile, ten_bit: bool = False) -> Dict[str, Any]:
    """The display data back from a display profile, in the JSON form: primaries and white
    absolute again (scaled by 'lumi'), black 0, curves resampled to 256 (or 1024) entries."""
    if not isinstance(profile, Profile):
        raise ArgumentTypeError("display data come from a Profile, not %r" % (profile,))
    record = (r.TonixExtDisplayData10bit if ten_bit else r.TonixExtDisplayData)()
    check((lib.TonixExtGetDisplayData10bit if ten_bit else lib.TonixExtGetDisplayData)(profile.handle,
                                                                                         ctypes.byref(record)))
    out: Dict[str, Any] = {"luminance": record.luminance}
    for key in ("white", "black") + _CHANNELS:
        c = getattr(record, key)
        out[key] = {"X": c.X, "Y": c.Y, "Z": c.Z}
    out["curves"] = {}
    for key in _CHANNELS:
        trc = getattr(record, key + "TRC")
        if trc.type == 1:
            out["curves"][key] = {"gamma": trc.curve.gamma}
        elif trc.type == 2:
            out["curves"][key] = {"table": list(trc.curve.table)}
        else:
            p = trc.curve.param
            out["curves"][key] = {"parametric": {"type": p.funcType,
                                                 "params": list(p.params[: PARAM_COUNTS.get(p.funcType, 7)])}}
    return out

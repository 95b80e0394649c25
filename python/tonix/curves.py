"""Tone curves as values: what a curve tag or a lookup table's curve slot holds."""

import ctypes
import numbers
from dataclasses import dataclass
from typing import Any, Callable, Sequence, Tuple, Union

from ._lib import check
from ._text import sig_text
from ._values import array_out, doubles, float_block, is_sequence, real
from .errors import ArgumentTypeError, ArgumentValueError

# The parameters g, a, b, c, d, e, f that each parametric function type takes.
PARAM_COUNTS = {0: 1, 1: 3, 2: 4, 3: 5, 4: 7}


def _floats(values: Sequence[Any], what: str) -> Tuple[float, ...]:
    if not is_sequence(values):
        raise ArgumentTypeError("%s must be a sequence of numbers, not %r" % (what, values))
    try:
        return tuple(real(v) for v in values)
    except ArgumentTypeError:
        raise ArgumentTypeError("%s must be numbers" % what) from None


@dataclass(frozen=True)
class IdentityCurve:
    """The curve whose output is its input."""


@dataclass(frozen=True)
class GammaCurve:
    """output = input ** gamma."""

    gamma: float


@dataclass(frozen=True, eq=False)
class TableCurve:
    """Samples in [0, 1] at evenly spaced inputs from 0 to 1 (at least two): a tuple of floats,
    or a read-only one-dimensional numpy array when made from an array (as curves read with
    `as_array=True` are)."""

    values: Sequence[float]

    def __post_init__(self) -> None:
        block = float_block(self.values, "samples")
        if block is None:
            object.__setattr__(self, "values", _floats(self.values, "samples"))
            return
        if block.ndim != 1:
            raise ArgumentValueError("samples must be one-dimensional, not of shape %s" % (block.shape,))
        block = block.copy()
        block.flags.writeable = False
        object.__setattr__(self, "values", block)

    def _key(self) -> Tuple[float, ...]:
        values: Any = self.values
        return tuple(values.tolist()) if hasattr(values, "tolist") else tuple(values)

    def __eq__(self, other: object) -> bool:
        return isinstance(other, TableCurve) and self._key() == other._key()

    def __hash__(self) -> int:
        return hash(self._key())


@dataclass(frozen=True)
class ParametricCurve:
    """A parametric function of type 0 to 4 with its parameters g, a, b, c, d, e, f (1, 3, 4, 5
    or 7 of them)."""

    function_type: int
    params: Tuple[float, ...]

    def __post_init__(self) -> None:
        object.__setattr__(self, "params", _floats(self.params, "parameters"))


Curve = Union[IdentityCurve, GammaCurve, TableCurve, ParametricCurve]
# What a curve setter takes: a curve, a number (a gamma) or a sequence of samples.
CurveLike = Union[Curve, float, Sequence[float]]


def as_curve(value: Any) -> Curve:
    """A curve from a curve, a gamma or a sequence of samples."""
    if isinstance(value, (IdentityCurve, GammaCurve, TableCurve, ParametricCurve)):
        return value
    if isinstance(value, numbers.Real) and not isinstance(value, bool):
        return GammaCurve(float(value))
    if not is_sequence(value):
        raise ArgumentTypeError("a curve is a curve object, a gamma or a sequence of samples, not %r" % (value,))
    return TableCurve(value)


def read_curve(info: Callable[..., int], entries: Callable[..., int], params: Callable[..., int],
               as_array: bool = False) -> Curve:
    """A curve through the three getters of one curve: Info, Entries and Params; the samples of
    a table as a numpy array with `as_array`."""
    count, kind = ctypes.c_int(), ctypes.c_uint32()
    check(info(ctypes.byref(count), ctypes.byref(kind)))
    if sig_text(kind.value) == "para":
        function_type, values = ctypes.c_uint16(), (ctypes.c_double * 7)()
        check(params(ctypes.byref(function_type), values))
        return ParametricCurve(function_type.value, tuple(values[: min(count.value, 7)]))
    if count.value == 0:
        return IdentityCurve()
    samples = (ctypes.c_double * count.value)()
    check(entries(samples))
    if count.value == 1:
        return GammaCurve(samples[0])
    return TableCurve(array_out(samples, (count.value,)) if as_array else tuple(samples))


def write_curve(curve: CurveLike, identity: Callable[..., int], gamma: Callable[..., int],
                entries: Callable[..., int], param: Callable[..., int]) -> None:
    """Sets a curve through the four setters of one curve."""
    curve = as_curve(curve)
    if isinstance(curve, IdentityCurve):
        check(identity())
    elif isinstance(curve, GammaCurve):
        check(gamma(curve.gamma))
    elif isinstance(curve, TableCurve):
        if len(curve.values) < 2:
            raise ArgumentValueError("a table curve holds at least two samples, not %d" % len(curve.values))
        check(entries(len(curve.values), doubles(curve.values, "samples")))
    else:
        wanted = PARAM_COUNTS.get(curve.function_type)
        if wanted is not None and len(curve.params) != wanted:
            raise ArgumentValueError("function type %d takes %d parameters, not %d" % (
                curve.function_type, wanted, len(curve.params)))
        if not 0 <= curve.function_type <= 0xFFFF or len(curve.params) > 7:
            raise ArgumentValueError("no parametric function type %d takes these parameters" % curve.function_type)
        values = doubles(curve.params + (0.0,) * (7 - len(curve.params)), "parameters")
        check(param(curve.function_type, values))


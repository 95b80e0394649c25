"""Python values as the library's arguments take them, and arrays of numbers in and out.

Numbers are checked here before any call: an argument of the wrong type raises TypeError, one
outside the C type's range ValueError (ctypes would truncate it silently). Sequences of numbers
become C arrays of doubles; a NumPy array (or anything else with the buffer protocol) is
copied as one block when NumPy is installed. NumPy is optional: without it everything works
from lists and tuples, and only output as NumPy arrays is unavailable.
"""

import ctypes
import importlib
import numbers
import operator
from typing import TYPE_CHECKING, Any, Callable, Dict, List, Mapping, Optional, Sequence, Tuple

from .errors import ArgumentTypeError, ArgumentValueError

try:
    numpy: Any = importlib.import_module("numpy")
except ImportError:
    numpy = None

if TYPE_CHECKING:
    DoubleArray = ctypes.Array[ctypes.c_double]


def _integer(bits: int, signed: bool) -> Callable[[Any], int]:
    low, high = (-(1 << (bits - 1)), (1 << (bits - 1)) - 1) if signed else (0, (1 << bits) - 1)

    def convert(value: Any) -> int:
        try:
            number = operator.index(value)
        except TypeError:
            raise ArgumentTypeError("%s is no integer" % _shown(value)) from None
        if not low <= number <= high:
            raise ArgumentValueError("%d is outside %d..%d" % (number, low, high))
        return number

    return convert


def real(value: Any) -> float:
    """A real number (an int, a float, numpy's too; not a bool) as a float."""
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise ArgumentTypeError("%s is no number" % _shown(value))
    try:
        return float(value)
    except OverflowError:
        raise ArgumentValueError("%s is beyond a double" % _shown(value)) from None


def _shown(value: Any) -> str:
    text = repr(value)
    return text if len(text) <= 40 else text[:37] + "..."


# How each numeric C type takes a Python value; other types (pointers, buffers, records) go to
# ctypes as they are.
CONVERTERS: Dict[Any, Callable[[Any], Any]] = {
    ctypes.c_int: _integer(32, True),
    ctypes.c_uint16: _integer(16, False),
    ctypes.c_uint32: _integer(32, False),
    ctypes.c_double: real,
}
as_uint16 = CONVERTERS[ctypes.c_uint16]


def is_sequence(value: Any) -> bool:
    """True for a list, a tuple, an array (numpy's too) or anything indexed and sized alike; not
    for texts and mappings."""
    return (hasattr(value, "__len__") and hasattr(value, "__getitem__")
            and not isinstance(value, (str, bytes, bytearray, Mapping)))


def _is_block(value: Any) -> bool:
    """True for what numpy reads as one block: its arrays and objects with the buffer protocol."""
    if numpy is None or isinstance(value, (list, tuple, str, bytes, bytearray)):
        return False
    if hasattr(value, "__array__") or hasattr(value, "__array_interface__"):
        return True
    try:
        memoryview(value)
    except TypeError:
        return False
    return True


def float_block(values: Any, what: str) -> Any:
    """`values` as a C-ordered numpy array of float64 when NumPy reads them as one block (None
    for lists, tuples and other sequences, and without NumPy); TypeError for an array of
    anything but numbers."""
    if not _is_block(values):
        return None
    array = numpy.asarray(values)
    if array.dtype.kind not in "iuf":
        raise ArgumentTypeError("%s must be numbers, not an array of %s" % (what, array.dtype))
    return numpy.ascontiguousarray(array, dtype=numpy.float64)


def doubles(values: Any, what: str, count: Optional[int] = None) -> "DoubleArray":
    """A sequence of numbers (a one-dimensional array) as a C array of doubles; ValueError
    unless there are `count` of them, when given."""
    if isinstance(values, (str, bytes, bytearray)) or not is_sequence(values) and not _is_block(values):
        raise ArgumentTypeError("%s must be a sequence of numbers, not %s" % (what, _shown(values)))
    block = float_block(values, what)
    if block is not None:
        if block.ndim != 1:
            raise ArgumentValueError("%s must be one-dimensional, not of shape %s" % (what, block.shape))
        result = _from_block(block)
    else:
        result = _from_sequence(values, what)
    if count is not None and len(result) != count:
        raise ArgumentValueError("%s takes %d values, not %d" % (what, count, len(result)))
    return result


def _from_block(block: Any) -> "DoubleArray":
    result: "DoubleArray" = (ctypes.c_double * block.size).from_buffer_copy(block)
    return result


def _from_sequence(values: Sequence[Any], what: str) -> "DoubleArray":
    try:
        return (ctypes.c_double * len(values))(*values)
    except (TypeError, OverflowError):  # name the first value refused
        for i, v in enumerate(values):
            try:
                real(v)
            except (ArgumentTypeError, ArgumentValueError) as e:
                raise type(e)("%s[%d]: %s" % (what, i, e)) from None
        raise ArgumentTypeError("%s must be numbers" % what) from None


def table(entries: Any, shapes: Sequence[Tuple[int, ...]], what: str) -> "DoubleArray":
    """A table of rows (a sequence of sequences, or an array of one of `shapes`, the first of
    them (rows, values per row)) as one C array of doubles, row after row."""
    rows, width = shapes[0]
    block = float_block(entries, what)
    if block is not None:
        if block.shape not in shapes:
            raise ArgumentValueError("%s must be an array of shape %s, not %s" % (
                what, " or ".join(map(str, dict.fromkeys(shapes))), block.shape))
        return _from_block(block)
    if isinstance(entries, (str, bytes, bytearray)) or not is_sequence(entries):
        raise ArgumentTypeError("%s must be a sequence of entries, not %s" % (what, _shown(entries)))
    if len(entries) != rows:
        raise ArgumentValueError("%s takes %d entries, not %d" % (what, rows, len(entries)))
    flat = []
    for i, row in enumerate(entries):
        if isinstance(row, (str, bytes, bytearray)) or not is_sequence(row) or len(row) != width:
            raise ArgumentValueError("%s[%d] must hold %d values, not %s" % (what, i, width, _shown(row)))
        flat.extend(row)
    return _from_sequence(flat, what)


def ints(values: Sequence[Any], what: str) -> "ctypes.Array[ctypes.c_int]":
    """A sequence of integers as a C array of ints."""
    convert = CONVERTERS[ctypes.c_int]
    if isinstance(values, (str, bytes, bytearray)) or not is_sequence(values):
        raise ArgumentTypeError("%s must be a sequence of integers, not %s" % (what, _shown(values)))
    try:
        return (ctypes.c_int * max(len(values), 1))(*(convert(v) for v in values))
    except (ArgumentTypeError, ArgumentValueError) as e:
        raise type(e)("%s: %s" % (what, e)) from None


def array_out(values: "DoubleArray", shape: Tuple[int, ...]) -> Any:
    """The C array's first values as a numpy array of `shape`, without a copy (the array keeps
    the C array alive)."""
    if numpy is None:
        raise ImportError("as_array=True needs NumPy, which is not installed")
    count = 1
    for n in shape:
        count *= n
    return numpy.frombuffer(values, dtype=numpy.float64, count=count).reshape(shape)


def rows(values: "DoubleArray", count: int, width: int) -> List[Tuple[float, ...]]:
    """The C array's first count x width values as `count` tuples of `width` (width > 0)."""
    flat = iter(values[: count * width])
    return list(zip(*[flat] * width))

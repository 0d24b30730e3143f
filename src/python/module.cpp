// The Python module `tolvane`: `convert(data, ...)` and `convert_file(path, ...)`.
//
// Written on the CPython C API directly because the argument errors and their notes are part of
// the module's interface and must read exactly as documented. Both functions hold the
// interpreter lock for the whole call; the worker threads of the reader never touch Python.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "embed_result.hpp"
#include "result_dict.hpp"

namespace {

// ---------------------------------------------------------------------------------------------
// Small helpers around owned references and raised errors.

struct PyRef {
  // Owns one strong reference, or nullptr; copying is deleted so exactly one owner decrements it,
  // and moves leave the source empty.
  PyObject* p = nullptr;
  PyRef() = default;
  explicit PyRef(PyObject* o) : p(o) {}
  PyRef(const PyRef&) = delete;
  PyRef& operator=(const PyRef&) = delete;
  PyRef(PyRef&& o) noexcept : p(o.p) { o.p = nullptr; }
  PyRef& operator=(PyRef&& o) noexcept {
    if (this != &o) {
      Py_XDECREF(p);
      p = o.p;
      o.p = nullptr;
    }
    return *this;
  }
  ~PyRef() { Py_XDECREF(p); }
  // Hands the reference to the caller without decrementing, as when returning a new object to
  // Python.
  PyObject* release() {
    PyObject* r = p;
    p = nullptr;
    return r;
  }
  explicit operator bool() const { return p != nullptr; }
};

// The `__qualname__` of an object's type, as UTF-8 text.
std::string type_qualname(PyObject* obj) {
  // Reads `__qualname__` from the type; when it is missing or not a str, the lookup error is
  // cleared and the C-level tp_name is used, so no exception is left pending.
  PyRef name(PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(obj)), "__qualname__"));
  if (name && PyUnicode_Check(name.p)) {
    if (const char* s = PyUnicode_AsUTF8(name.p)) return s;
  }
  PyErr_Clear();
  return Py_TYPE(obj)->tp_name;
}

// Raises TypeError "'X' object is not an instance of 'T'" ("'None' is not an instance of 'T'").
void raise_not_instance(PyObject* value, const char* expected) {
  if (value == Py_None) {
    PyErr_Format(PyExc_TypeError, "'None' is not an instance of '%s'", expected);
  } else {
    std::string qual = type_qualname(value);
    PyErr_Format(PyExc_TypeError, "'%s' object is not an instance of '%s'", qual.c_str(), expected);
  }
}

// Adds the note "while processing '<param>'" to the exception being raised. When the
// interpreter cannot add notes, the exception is raised without one.
void add_argument_note(const char* param) {
  // Normalizing turns a pending exception into an instance so that `add_note` can be called on it;
  // any failure to build or add the note is cleared so the original exception is the one restored.
  PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  if (value != nullptr) {
    std::string note = std::string("while processing '") + param + "'";
    PyRef text(PyUnicode_FromStringAndSize(note.data(), static_cast<Py_ssize_t>(note.size())));
    if (text) {
      PyRef result(PyObject_CallMethod(value, "add_note", "O", text.p));
      if (!result) PyErr_Clear();
    } else {
      PyErr_Clear();
    }
    // The traceback is attached to the instance as well, so it survives the restore.
    if (traceback != nullptr) PyException_SetTraceback(value, traceback);
  }
  // Restore takes back ownership of the three references taken by Fetch.
  PyErr_Restore(type, value, traceback);
}

// The exception that an internal fault inside a call becomes, instead of a crash.
PyObject* panic_exception_type() {
  // Created on the first call and kept in a function static for the rest of the process; deriving
  // from BaseException keeps `except Exception` from catching it.
  static PyObject* type = PyErr_NewExceptionWithDoc(
      "tolvane.PanicException", "An internal fault inside tolvane, raised instead of a crash.",
      PyExc_BaseException, nullptr);
  return type;
}

void raise_panic(const char* message) {
  PyObject* type = panic_exception_type();
  if (type == nullptr) return;  // the interpreter's own error stays set
  PyErr_SetString(type, message);
}

// ---------------------------------------------------------------------------------------------
// Argument parsing: positional and keyword, exactly the first parameter required.

struct Signature {
  // The order of params is the positional order; params[0] is the one required argument.
  const char* function;  // "convert"
  const char* params[3];
};

constexpr Signature kConvertSignature{"convert", {"data", "polygonize_closed", "curve_tolerance"}};
constexpr Signature kConvertFileSignature{"convert_file", {"path", "polygonize_closed", "curve_tolerance"}};

// Fills `out` with borrowed references (nullptr where absent); false with TypeError raised.
bool bind_arguments(const Signature& sig, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                    PyObject* out[3]) {
  out[0] = out[1] = out[2] = nullptr;
  if (nargs > 3) {
    // Mirrors the wording of Python's own too-many-arguments error.
    PyErr_Format(PyExc_TypeError, "%s() takes from %d to %d positional arguments but %zd %s given", sig.function, 1,
                 3, nargs, nargs == 1 ? "was" : "were");
    return false;
  }
  for (Py_ssize_t i = 0; i < nargs; ++i) out[i] = args[i];
  // With vectorcall, the keyword values follow the positional ones in args, and their names are in
  // kwnames.
  const Py_ssize_t nkw = kwnames != nullptr ? PyTuple_GET_SIZE(kwnames) : 0;
  for (Py_ssize_t k = 0; k < nkw; ++k) {
    PyObject* key = PyTuple_GET_ITEM(kwnames, k);
    const char* name = PyUnicode_AsUTF8(key);
    // A name that cannot be read as UTF-8 leaves that error set for the caller.
    if (name == nullptr) return false;
    int index = -1;
    for (int p = 0; p < 3; ++p) {
      if (std::strcmp(name, sig.params[p]) == 0) index = p;
    }
    if (index < 0) {
      PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%s'", sig.function, name);
      return false;
    }
    // A keyword that repeats a positional slot fails, e.g. `convert(b"", data=b"")` gives
    // "multiple values for argument 'data'".
    if (out[index] != nullptr) {
      PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%s'", sig.function, name);
      return false;
    }
    out[index] = args[nargs + k];
  }
  if (out[0] == nullptr) {
    PyErr_Format(PyExc_TypeError, "%s() missing %d required %s %s: '%s'", sig.function, 1, "positional", "argument",
                 sig.params[0]);
    return false;
  }
  return true;
}

// `polygonize_closed`: exactly a bool, or a NumPy boolean scalar. No truth-value conversion.
std::optional<bool> extract_polygonize_closed(PyObject* value) {
  // An absent argument means False.
  if (value == nullptr) return false;
  if (PyBool_Check(value)) return value == Py_True;
  PyObject* type = reinterpret_cast<PyObject*>(Py_TYPE(value));
  // A NumPy boolean is recognised by its type's `__module__` and `__name__`, with no import of
  // numpy; both "bool_" and "bool" are accepted as the name.
  PyRef module(PyObject_GetAttrString(type, "__module__"));
  PyRef name(PyObject_GetAttrString(type, "__name__"));
  // Clears any error from the two attribute lookups; a failed lookup simply makes the object count
  // as not a NumPy bool.
  PyErr_Clear();
  const bool is_numpy_bool = module && name && PyUnicode_Check(module.p) && PyUnicode_Check(name.p) &&
                             PyUnicode_CompareWithASCIIString(module.p, "numpy") == 0 &&
                             (PyUnicode_CompareWithASCIIString(name.p, "bool_") == 0 ||
                              PyUnicode_CompareWithASCIIString(name.p, "bool") == 0);
  if (is_numpy_bool) {
    // The scalar's own `__bool__` must return an exact bool; any other result raises the same
    // not-an-instance error.
    PyRef result(PyObject_CallMethod(value, "__bool__", nullptr));
    if (!result) {
      add_argument_note("polygonize_closed");
      return std::nullopt;
    }
    if (PyBool_Check(result.p)) return result.p == Py_True;
    raise_not_instance(result.p, "bool");
  } else {
    raise_not_instance(value, "bool");
  }
  add_argument_note("polygonize_closed");
  return std::nullopt;
}

// `curve_tolerance`: absent or None gives no tolerance; otherwise a float that is not NaN and
// not negative (a NaN or negative tolerance would make curves degenerate into invalid GeoJSON).
bool extract_curve_tolerance(PyObject* value, std::optional<double>& out) {
  out.reset();
  if (value == nullptr || value == Py_None) return true;
  // A result of -1.0 is ambiguous, so only together with a pending error does it mean the value
  // could not be read as a float.
  const double v = PyFloat_AsDouble(value);
  if (v == -1.0 && PyErr_Occurred()) {
    add_argument_note("curve_tolerance");
    return false;
  }
  // Comparisons with NaN are false, so the negated test rejects NaN as well as negatives: -0.5 and
  // nan fail, while 0.0 and infinity pass.
  if (!(v >= 0.0)) {
    PyErr_SetString(PyExc_ValueError, "curve_tolerance must be a non-negative number");
    add_argument_note("curve_tolerance");
    return false;
  }
  out = v;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Reading the whole file of `convert_file`.

// Raises ValueError "cannot read {path}: {reason}".
void raise_cannot_read(const std::string& path, const std::string& reason) {
  // Undecodable bytes in the path become replacement characters; if decoding or formatting fails,
  // that error is left set instead of the ValueError.
  PyRef shown(PyUnicode_DecodeUTF8(path.data(), static_cast<Py_ssize_t>(path.size()), "replace"));
  if (!shown) return;
  PyRef message(PyUnicode_FromFormat("cannot read %U: %s", shown.p, reason.c_str()));
  if (!message) return;
  PyErr_SetObject(PyExc_ValueError, message.p);
}

std::string os_error_text(int error) { return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")"; }

bool read_whole_file(const std::string& path, std::vector<std::uint8_t>& out) {
  // open takes a C string that would end at the first NUL, so such a path is refused before any
  // system call.
  if (path.find('\0') != std::string::npos) {
    raise_cannot_read(path, "file name contained an unexpected NUL byte");
    return false;
  }
  int fd;
  // An open interrupted by a signal is retried rather than reported as an error.
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    raise_cannot_read(path, os_error_text(errno));
    return false;
  }
  // Closes the descriptor on every return path below, including the exception paths.
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};

  struct stat st{};
  try {
    // The file size only sizes the reservation; if fstat fails or reports 0, reading still goes on
    // and the vector grows as needed.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    raise_cannot_read(path, "out of memory");
    return false;
  } catch (const std::length_error&) {
    raise_cannot_read(path, "out of memory");
    return false;
  }
  try {
    // Data is read in 64 KiB chunks until read returns 0, which marks the end of the file.
    std::uint8_t chunk[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0) {
        if (errno == EINTR) continue;
        raise_cannot_read(path, os_error_text(errno));
        return false;
      }
      if (n == 0) break;
      // Appending can throw bad_alloc, which is turned into "out of memory" below.
      out.insert(out.end(), chunk, chunk + n);
    }
  } catch (const std::bad_alloc&) {
    raise_cannot_read(path, "out of memory");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The two functions.

PyObject* run_guarded(std::span<const std::uint8_t> data, bool polygonize_closed, std::optional<double> tolerance,
                      std::vector<std::uint8_t>* owned_input = nullptr) {
  // Any C++ exception from the conversion becomes a PanicException with its message; on success
  // the new dict reference goes straight to Python.
  try {
    return tolvane::run_conversion_to_dict(data, polygonize_closed, tolerance, owned_input);
  } catch (const std::exception& e) {
    raise_panic(e.what());
  } catch (...) {
    raise_panic("unknown internal fault");
  }
  return nullptr;
}

// Arguments are checked in order (data, polygonize_closed, curve_tolerance), and the first failure
// is the error raised; PyBytes_Check admits bytes and its subclasses but not bytearray.
PyObject* convert(PyObject* /*module*/, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  PyObject* bound[3];
  if (!bind_arguments(kConvertSignature, args, nargs, kwnames, bound)) return nullptr;
  PyObject* data = bound[0];
  if (!PyBytes_Check(data)) {
    raise_not_instance(data, "bytes");
    add_argument_note("data");
    return nullptr;
  }
  const std::optional<bool> polygonize = extract_polygonize_closed(bound[1]);
  if (!polygonize) return nullptr;
  std::optional<double> tolerance;
  if (!extract_curve_tolerance(bound[2], tolerance)) return nullptr;

  // The buffer is borrowed from the bytes object, which the caller's argument keeps alive for the
  // whole call.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(PyBytes_AS_STRING(data));
  return run_guarded({bytes, static_cast<std::size_t>(PyBytes_GET_SIZE(data))}, *polygonize, tolerance);
}

PyObject* convert_file(PyObject* /*module*/, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  PyObject* bound[3];
  if (!bind_arguments(kConvertFileSignature, args, nargs, kwnames, bound)) return nullptr;

  // PyOS_FSPath accepts str, bytes or an os.PathLike; a bytes result is then refused by the str
  // check.
  PyRef fspath(PyOS_FSPath(bound[0]));
  if (!fspath) {
    add_argument_note("path");
    return nullptr;
  }
  if (!PyUnicode_Check(fspath.p)) {
    raise_not_instance(fspath.p, "str");
    add_argument_note("path");
    return nullptr;
  }
  PyRef encoded(PyUnicode_EncodeFSDefault(fspath.p));
  if (!encoded) {
    add_argument_note("path");
    return nullptr;
  }
  // The path is built with an explicit length so that an embedded NUL reaches read_whole_file's
  // check instead of cutting the name short.
  const std::string path(PyBytes_AS_STRING(encoded.p), static_cast<std::size_t>(PyBytes_GET_SIZE(encoded.p)));

  // The file is read only after all three arguments have passed their checks.
  const std::optional<bool> polygonize = extract_polygonize_closed(bound[1]);
  if (!polygonize) return nullptr;
  std::optional<double> tolerance;
  if (!extract_curve_tolerance(bound[2], tolerance)) return nullptr;

  std::vector<std::uint8_t> bytes;
  if (!read_whole_file(path, bytes)) return nullptr;
  // The buffer is passed both as the input view and as owned_input.
  return run_guarded(bytes, *polygonize, tolerance, &bytes);
}

// A first line with the call signature followed by a "--" line is the form CPython reads as the
// function's text signature.
constexpr const char kConvertDoc[] =
    "convert(data, polygonize_closed=False, curve_tolerance=None)\n"
    "--\n"
    "\n"
    "Convert DWG bytes to GeoJSON.\n"
    "\n"
    "Returns a dict shaped like tolvane's `EmbedResult`: ``geojson`` (str,\n"
    "FeatureCollection in local drawing coordinates), ``feature_count``,\n"
    "``model_space_entities``, ``converted``/``skipped``/``failed`` (lists of\n"
    "per-entity-type outcomes), ``warnings``, ``bbox`` and ``source_sha256``.\n"
    "Coordinates are local \xE2\x80\x94 reproject with your own tooling (pyproj etc.);\n"
    "tolvane never guesses a CRS.";

constexpr const char kConvertFileDoc[] =
    "convert_file(path, polygonize_closed=False, curve_tolerance=None)\n"
    "--\n"
    "\n"
    "Convenience wrapper: read ``path`` and convert it (same result dict).";

// The fast-call function is cast through a plain function pointer to the PyCFunction slot type;
// the flags tell the interpreter its real signature.
PyMethodDef kConvertDef = {"convert", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(convert)),
                           METH_FASTCALL | METH_KEYWORDS, kConvertDoc};
PyMethodDef kConvertFileDef = {"convert_file",
                               reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(convert_file)),
                               METH_FASTCALL | METH_KEYWORDS, kConvertFileDoc};

// ---------------------------------------------------------------------------------------------
// Module initialisation.

// Appends `name` to the module's `__all__` (creating the list first) and sets the attribute.
int add_to_module(PyObject* module, PyObject* name, PyObject* value) {
  // A missing `__all__` (AttributeError) is created as an empty list; any other lookup error is
  // passed on to the importer.
  PyRef all(PyObject_GetAttrString(module, "__all__"));
  if (!all) {
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return -1;
    PyErr_Clear();
    all = PyRef(PyList_New(0));
    if (!all || PyObject_SetAttrString(module, "__all__", all.p) < 0) return -1;
  }
  if (!PyList_Check(all.p)) {
    raise_not_instance(all.p, "list");
    return -1;
  }
  if (PyList_Append(all.p, name) < 0) {
    // Reported to the importer instead of stopping the process.
    PyErr_SetString(PyExc_RuntimeError, "could not append __name__ to __all__");
    return -1;
  }
  // The attribute is set only after the name has been appended to `__all__`.
  return PyObject_SetAttr(module, name, value);
}

int add_function(PyObject* module, PyMethodDef* def) {
  // The module's name becomes the function's `__module__`.
  PyRef module_name(PyModule_GetNameObject(module));
  if (!module_name) return -1;
  PyRef function(PyCFunction_NewEx(def, module, module_name.p));
  if (!function) return -1;
  PyRef name(PyObject_GetAttrString(function.p, "__name__"));
  if (!name) return -1;
  if (!PyUnicode_Check(name.p)) {
    raise_not_instance(name.p, "str");
    return -1;
  }
  return add_to_module(module, name.p, function.p);
}

// Runs as the module's exec slot: convert, convert_file and `__version__` are added in that order,
// and the first failure stops the import with its error set.
int init_module_exec(PyObject* module) {
  if (!PyModule_Check(module)) {
    raise_not_instance(module, "module");
    return -1;
  }
  if (add_function(module, &kConvertDef) < 0) return -1;
  if (add_function(module, &kConvertFileDef) < 0) return -1;
  PyRef name(PyUnicode_FromString("__version__"));
  PyRef version(PyUnicode_FromString("0.2.4"));
  if (!name || !version) return -1;
  return add_to_module(module, name.p, version.p);
}

// Multi-phase initialisation: the interpreter creates the module and then runs init_module_exec on
// it.
PyModuleDef_Slot kSlots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(init_module_exec)},
    {0, nullptr},
};

// An m_size of 0 gives the module no per-module state.
PyModuleDef kModuleDef = {
    PyModuleDef_HEAD_INIT,
    "tolvane",
    "",
    0,
    nullptr,
    kSlots,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

// Returns the definition itself; the interpreter then builds the module from it and runs the exec
// slot.
PyMODINIT_FUNC PyInit_tolvane(void) { return PyModuleDef_Init(&kModuleDef); }

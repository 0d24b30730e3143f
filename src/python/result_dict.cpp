#include "result_dict.hpp"

#include <stdexcept>
#include <string>

#include "embed_result.hpp"

namespace tolvane {
namespace {

// Creating a Python object only fails when the interpreter is out of memory; that becomes the
// panic exception of the call, after the interpreter's own error is reported as unraisable.
struct NullObject : std::runtime_error {
  NullObject() : std::runtime_error("PyObject pointer is null") {}
};

PyObject* checked(PyObject* obj) {
  if (obj == nullptr) {
    PyErr_WriteUnraisable(nullptr);
    throw NullObject();
  }
  return obj;
}

struct Owned {
  PyObject* p;
  explicit Owned(PyObject* o) : p(checked(o)) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { Py_XDECREF(p); }
  PyObject* release() {
    PyObject* r = p;
    p = nullptr;
    return r;
  }
};

PyObject* text(const std::string& s) {
  return checked(PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "replace"));
}

// A failure to set a dict item becomes ValueError "<type name>: <text>".
struct SetItemFailed {};

void set_item(PyObject* dict, const char* key, PyObject* value_owned) {
  Owned value(value_owned);
  if (PyDict_SetItemString(dict, key, value.p) == 0) return;
  PyObject *type = nullptr, *exc = nullptr, *tb = nullptr;
  PyErr_Fetch(&type, &exc, &tb);
  PyErr_NormalizeException(&type, &exc, &tb);
  std::string type_name = type != nullptr ? reinterpret_cast<PyTypeObject*>(type)->tp_name : "Exception";
  std::string message = "<exception str() failed>";
  if (exc != nullptr) {
    if (PyObject* s = PyObject_Str(exc)) {
      if (const char* u = PyUnicode_AsUTF8(s)) message = u;
      Py_DECREF(s);
    }
  }
  PyErr_Clear();
  Py_XDECREF(type);
  Py_XDECREF(exc);
  Py_XDECREF(tb);
  PyErr_Format(PyExc_ValueError, "%s: %s", type_name.c_str(), message.c_str());
  throw SetItemFailed{};
}

PyObject* outcome_list(const std::vector<OutcomeEntry>& entries) {
  Owned list(PyList_New(0));
  for (const auto& e : entries) {
    Owned item(PyDict_New());
    set_item(item.p, "entity_type", text(e.entity_type));
    set_item(item.p, "reason", text(e.reason));
    set_item(item.p, "count", checked(PyLong_FromUnsignedLongLong(e.count)));
    Owned samples(PyList_New(0));
    for (const auto& s : e.sample_handles) {
      Owned t(text(s));
      if (PyList_Append(samples.p, t.p) < 0) checked(nullptr);
    }
    set_item(item.p, "sample_handles", samples.release());
    if (PyList_Append(list.p, item.p) < 0) checked(nullptr);
  }
  return list.release();
}

PyObject* result_to_dict(const EmbedResult& r) {
  Owned dict(PyDict_New());
  set_item(dict.p, "geojson", text(r.geojson));
  set_item(dict.p, "feature_count", checked(PyLong_FromUnsignedLongLong(r.feature_count)));
  set_item(dict.p, "model_space_entities", checked(PyLong_FromUnsignedLongLong(r.model_space_entities)));
  {
    Owned converted(PyList_New(0));
    for (const auto& c : r.converted) {
      Owned item(PyDict_New());
      set_item(item.p, "entity_type", text(c.entity_type));
      set_item(item.p, "count", checked(PyLong_FromUnsignedLongLong(c.count)));
      if (PyList_Append(converted.p, item.p) < 0) checked(nullptr);
    }
    set_item(dict.p, "converted", converted.release());
  }
  set_item(dict.p, "skipped", outcome_list(r.skipped));
  set_item(dict.p, "failed", outcome_list(r.failed));
  {
    Owned warnings(PyList_New(0));
    for (const auto& w : r.warnings) {
      Owned t(text(w));
      if (PyList_Append(warnings.p, t.p) < 0) checked(nullptr);
    }
    set_item(dict.p, "warnings", warnings.release());
  }
  if (r.bbox) {
    const auto& b = *r.bbox;
    set_item(dict.p, "bbox", checked(Py_BuildValue("(dddd)", b[0], b[1], b[2], b[3])));
  } else {
    Py_INCREF(Py_None);
    set_item(dict.p, "bbox", Py_None);
  }
  set_item(dict.p, "source_sha256", text(r.source_sha256));
  return dict.release();
}

}  // namespace

PyObject* run_conversion_to_dict(std::span<const std::uint8_t> data, bool polygonize_closed,
                                 std::optional<double> curve_tolerance) {
  auto result = convert_dwg_bytes(data, polygonize_closed, curve_tolerance);
  if (!result) {
    const std::string message = result.error().chain();
    PyErr_SetString(PyExc_ValueError, message.c_str());
    return nullptr;
  }
  try {
    return result_to_dict(*result);
  } catch (const SetItemFailed&) {
    return nullptr;
  }
}

}  // namespace tolvane

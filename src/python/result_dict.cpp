#include "result_dict.hpp"

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "embed_result.hpp"
#include "parallel/worker_pool.hpp"
#include "utf8_text.hpp"
#include "util/format.hpp"
#include "util/perf_timer.hpp"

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

// The FeatureCollection as one str, made from the text's pieces; each piece is released as soon
// as it is copied, so the text and the str are not both held whole. Pieces of well-formed UTF-8
// are decoded straight into the str; any other piece goes through the interpreter's decoder
// (invalid bytes becoming U+FFFD), exactly as decoding the whole text at once would.
PyObject* geojson_str(GeoJsonText& text) {
  const std::size_t pieces = text.piece_count();
  auto decode = [&](std::size_t i) {
    const std::string_view piece = text.piece(i);
    return checked(PyUnicode_DecodeUTF8(piece.data(), static_cast<Py_ssize_t>(piece.size()), "replace"));
  };
  // The length in characters and the widest character first, then the copy.
  Py_ssize_t length = 0;
  Py_UCS4 widest = 0x7F;
  for (std::size_t i = 0; i < pieces; ++i) {
    const Utf8Summary& summary = text.piece_summary(i);
    if (summary.valid) {
      length += static_cast<Py_ssize_t>(summary.characters);
      widest = std::max<Py_UCS4>(widest, summary.widest);
    } else {
      Owned decoded(decode(i));
      length += PyUnicode_GET_LENGTH(decoded.p);
      widest = std::max<Py_UCS4>(widest, PyUnicode_MAX_CHAR_VALUE(decoded.p));
    }
  }
  Owned str(PyUnicode_New(length, widest));
  const int kind = PyUnicode_KIND(str.p);
  void* data = PyUnicode_DATA(str.p);

  // Where each piece starts in the str. Pieces the interpreter must decode are copied here;
  // the others are copied or decoded by the worker pool, each into its own range of the new
  // str's characters (no Python object is touched there), and released. The str's pages are
  // left to fault in as they are written: making a piece's pages present in one call holds the
  // address-space lock for its whole range, which stalls the other workers' releases.
  std::vector<Py_ssize_t> starts(pieces);
  std::vector<std::size_t> plain;
  Py_ssize_t at = 0;
  for (std::size_t i = 0; i < pieces; ++i) {
    starts[i] = at;
    if (text.piece_summary(i).valid) {
      at += static_cast<Py_ssize_t>(text.piece_summary(i).characters);
      plain.push_back(i);
      continue;
    }
    Owned decoded(decode(i));
    const Py_ssize_t n = PyUnicode_GET_LENGTH(decoded.p);
    if (PyUnicode_CopyCharacters(str.p, at, decoded.p, 0, n) < 0) checked(nullptr);
    at += n;
    text.release(i);
  }
  auto fill = [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      const std::size_t i = plain[k];
      const std::string_view piece = text.piece(i);
      switch (kind) {
        case PyUnicode_1BYTE_KIND:
          if (text.piece_is_ascii(i)) {
            std::memcpy(static_cast<Py_UCS1*>(data) + starts[i], piece.data(), piece.size());
          } else {
            decode_utf8(piece, static_cast<Py_UCS1*>(data) + starts[i]);
          }
          break;
        case PyUnicode_2BYTE_KIND: decode_utf8(piece, static_cast<Py_UCS2*>(data) + starts[i]); break;
        default: decode_utf8(piece, static_cast<Py_UCS4*>(data) + starts[i]); break;
      }
      text.release(i);
    }
  };
  if (auto failure = quillmar::parallel::for_each_range(plain.size(), 1, fill)) throw std::runtime_error(failure->message);
  return str.release();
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

PyObject* result_to_dict(EmbedResult& r) {
  Owned dict(PyDict_New());
  set_item(dict.p, "geojson", geojson_str(r.geojson));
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
                                 std::optional<double> curve_tolerance, std::vector<std::uint8_t>* owned_input) {
  auto result = convert_dwg_bytes(data, polygonize_closed, curve_tolerance);
  // The drawing is gone, and so is the input when the call owns it: hand their memory back
  // before the str takes the text's place.
  if (owned_input != nullptr) std::vector<std::uint8_t>().swap(*owned_input);
  ::malloc_trim(0);
  if (!result) {
    const std::string message = result.error().chain();
    PyErr_SetString(PyExc_ValueError, message.c_str());
    return nullptr;
  }
  const quillmar::PerfInstant start = quillmar::perf_now();
  try {
    PyObject* dict = result_to_dict(*result);
    if (quillmar::perf_enabled()) {
      quillmar::write_perf_line(quillmar::format("[perf] convert dict={:.1}ms", quillmar::elapsed_ms(start)));
    }
    return dict;
  } catch (const SetItemFailed&) {
    return nullptr;
  }
}

}  // namespace tolvane

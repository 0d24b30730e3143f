/*
 * Builds the out-of-line DwgError values and their text. The numeric kinds store their payload in
 * number_, and a checksum mismatch stores its two CRCs in expected_ and got_. write_message
 * appends one kind-specific message to a sink, and message and chain build on it. context appends
 * outer layers innermost first, and chain emits them in reverse before the message.
 */
#include "document/dwg_error.hpp"

#include "util/format.hpp"

namespace quillmar {

DwgError DwgError::invalid_dxf_code(std::int32_t code) {
  // The code is widened through int64 so a negative value sign-extends (-1 becomes all ones);
  // write_message narrows it back to -1.
  return DwgError(Kind::InvalidDxfCode, static_cast<std::uint64_t>(static_cast<std::int64_t>(code)));
}
DwgError DwgError::invalid_handle(std::uint64_t handle) { return DwgError(Kind::InvalidHandle, handle); }
DwgError DwgError::object_not_found(std::uint64_t handle) { return DwgError(Kind::ObjectNotFound, handle); }
DwgError DwgError::checksum_mismatch(std::uint32_t expected, std::uint32_t got) {
  // The numeric payload is 0 for this kind; the CRCs live in their own fields.
  DwgError e(Kind::ChecksumMismatch, std::uint64_t{0});
  e.expected_ = expected;
  e.got_ = got;
  return e;
}

void DwgError::write_message(std::string& sink) const {
  // Each case returns after appending, and Other appends its text with no prefix.
  switch (kind_) {
    case Kind::Io: sink += format("IO error: {}", text_); return;
    case Kind::UnsupportedVersion: sink += format("Unsupported CAD version: {}", text_); return;
    case Kind::Compression: sink += format("Compression error: {}", text_); return;
    case Kind::Parse: sink += format("Parse error: {}", text_); return;
    case Kind::InvalidDxfCode:
      sink += format("Invalid DXF code: {}", static_cast<std::int32_t>(static_cast<std::int64_t>(number_)));
      return;
    case Kind::InvalidHandle: sink += format("Invalid handle: {:#X}", number_); return;
    case Kind::ObjectNotFound: sink += format("Object not found: handle {:#X}", number_); return;
    case Kind::InvalidEntityType: sink += format("Invalid entity type: {}", text_); return;
    case Kind::ChecksumMismatch:
      sink += format("CRC checksum mismatch: expected {:#X}, got {:#X}", expected_, got_);
      return;
    case Kind::InvalidFileHeader: sink += format("Invalid file header: {}", text_); return;
    case Kind::InvalidFileFormat: sink += format("Invalid file format: {}", text_); return;
    case Kind::InvalidSentinel: sink += format("Invalid sentinel: {}", text_); return;
    case Kind::Decompression: sink += format("Decompression error: {}", text_); return;
    case Kind::Decryption: sink += format("Decryption error: {}", text_); return;
    case Kind::Encoding: sink += format("Encoding error: {}", text_); return;
    case Kind::NotImplemented: sink += format("Not implemented: {}", text_); return;
    case Kind::Other: sink += text_; return;
  }
}

std::string DwgError::message() const {
  std::string out;
  write_message(out);
  return out;
}

// The lvalue overload returns a reference so context calls can chain on a named error.
DwgError& DwgError::context(std::string outer) & {
  contexts_.push_back(std::move(outer));
  return *this;
}

// The rvalue overload moves the error out, so a temporary can go straight into std::unexpected.
DwgError&& DwgError::context(std::string outer) && {
  contexts_.push_back(std::move(outer));
  return std::move(*this);
}

// contexts_ holds innermost first; with contexts {"object 0x40", "section AcDb:Handles"} and
// parse("bad"), the result is "section AcDb:Handles: object 0x40: Parse error: bad".
std::string DwgError::chain() const {
  std::string out;
  for (auto it = contexts_.rbegin(); it != contexts_.rend(); ++it) {
    out += *it;
    out += ": ";
  }
  write_message(out);
  return out;
}

}  // namespace quillmar

#pragma once
// The library's one error value, carried as a value (std::expected) with a chain of causes.
//
// An error has a kind with its payload and message, plus the context lines that outer layers
// added on the way up ("section AcDb:Handles", ...). `chain()` gives the whole chain, outermost
// first, joined by ": " -- the text the Python boundary shows.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace quillmar {

class DwgError {
 public:
  enum class Kind : std::uint8_t {
    Io = 0,
    UnsupportedVersion = 1,
    Compression = 2,
    Parse = 3,
    InvalidDxfCode = 4,
    InvalidHandle = 5,
    ObjectNotFound = 6,
    InvalidEntityType = 7,
    ChecksumMismatch = 8,
    InvalidFileHeader = 9,
    InvalidFileFormat = 10,
    InvalidSentinel = 11,
    Decompression = 12,
    Decryption = 13,
    Encoding = 14,
    NotImplemented = 15,
    Other = 16,
  };

  // The end-of-data error of every reader that runs out of bytes.
  static constexpr const char* kEndOfData = "failed to fill whole buffer";

  static DwgError io(std::string system_text) { return {Kind::Io, std::move(system_text)}; }
  static DwgError end_of_data() { return io(kEndOfData); }
  static DwgError unsupported_version(std::string v) { return {Kind::UnsupportedVersion, std::move(v)}; }
  static DwgError compression(std::string t) { return {Kind::Compression, std::move(t)}; }
  static DwgError parse(std::string t) { return {Kind::Parse, std::move(t)}; }
  static DwgError invalid_dxf_code(std::int32_t code);
  static DwgError invalid_handle(std::uint64_t handle);
  static DwgError object_not_found(std::uint64_t handle);
  static DwgError invalid_entity_type(std::string t) { return {Kind::InvalidEntityType, std::move(t)}; }
  static DwgError checksum_mismatch(std::uint32_t expected, std::uint32_t got);
  static DwgError invalid_file_header(std::string t) { return {Kind::InvalidFileHeader, std::move(t)}; }
  static DwgError invalid_file_format(std::string t) { return {Kind::InvalidFileFormat, std::move(t)}; }
  static DwgError invalid_sentinel(std::string t) { return {Kind::InvalidSentinel, std::move(t)}; }
  static DwgError decompression(std::string t) { return {Kind::Decompression, std::move(t)}; }
  static DwgError decryption(std::string t) { return {Kind::Decryption, std::move(t)}; }
  static DwgError encoding(std::string t) { return {Kind::Encoding, std::move(t)}; }
  static DwgError not_implemented(std::string t) { return {Kind::NotImplemented, std::move(t)}; }
  static DwgError other(std::string t) { return {Kind::Other, std::move(t)}; }

  Kind kind() const { return kind_; }
  // The payload text of the text kinds (empty for the numeric kinds).
  const std::string& text() const { return text_; }
  std::uint64_t number() const { return number_; }
  std::uint32_t expected_crc() const { return expected_; }
  std::uint32_t got_crc() const { return got_; }

  // The message of this error alone, without the context of outer layers.
  std::string message() const;
  void write_message(std::string& sink) const;

  // Adds an outer layer of context; returns *this so `return std::unexpected(e.context(...))` reads well.
  DwgError& context(std::string outer) &;
  DwgError&& context(std::string outer) &&;
  const std::vector<std::string>& contexts() const { return contexts_; }  // innermost first

  // Outermost context first, then inner ones, then the message, joined by ": ".
  std::string chain() const;

  bool operator==(const DwgError&) const = default;

 private:
  DwgError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
  DwgError(Kind kind, std::uint64_t number) : kind_(kind), number_(number) {}

  Kind kind_;
  std::string text_;
  std::uint64_t number_ = 0;
  std::uint32_t expected_ = 0;
  std::uint32_t got_ = 0;
  std::vector<std::string> contexts_;
};

template <class T>
using DwgResult = std::expected<T, DwgError>;

// The usual way to fail: `return fail(DwgError::parse("..."));`
inline std::unexpected<DwgError> fail(DwgError error) { return std::unexpected<DwgError>(std::move(error)); }

}  // namespace quillmar

#pragma once
// Texts inside compound files, which name their character set by a Windows code-page number
// (the code page of a VBA project, the code-page property of a property set).
//
// Both decoders first apply the byte-order-mark rule (EF BB BF UTF-8, FF FE UTF-16LE, FE FF
// UTF-16BE, the mark dropped), then the encoding of the code page. They differ only in the
// UTF-16 pages 1200 and 1201, which 8-bit VBA texts cannot be written in: there the VBA decoder
// falls back to windows-1252. Decoding is lossy and never fails.

#include <cstdint>
#include <span>
#include <string>

#include "io/dxf/code_page.hpp"

namespace quillmar {

// The encoding of a Windows code page for property-set texts; windows-1252 for pages the
// library has no decoder for.
TextEncoding encoding_for_windows_code_page(std::uint16_t code_page);

// The property-set decoder.
std::string decode_with_windows_code_page(std::span<const std::uint8_t> bytes, std::uint16_t code_page);

// The VBA decoder.
std::string decode_vba_text(std::span<const std::uint8_t> bytes, std::uint16_t code_page);

// UTF-16LE code units up to the first 0 unit, at most size / 2 of them (an odd last byte is
// left out); unpaired surrogates become U+FFFD.
std::string decode_utf16le_to_nul(std::span<const std::uint8_t> bytes);

}  // namespace quillmar

/*
 * Builds a PNG in memory: the rows are laid out with their filter bytes, packed by zlib, and
 * wrapped in chunks behind the signature. A size that does not fit the pixels, or a failure in
 * zlib, throws, so no partial picture is returned.
 */
#include "qq/png_writer.h"

#include <zlib.h>

#include <stdexcept>

namespace sim {

namespace {

// PNG numbers go highest byte first: 104 is written as 00 00 00 68.
void put_u32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void put_chunk(std::string& out, const char* type, const std::string& data) {
  // The length counts the data alone, while the checksum below covers the type and the data.
  put_u32(out, static_cast<uint32_t>(data.size()));
  std::string typed = std::string(type, 4) + data;
  out += typed;
  put_u32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
}

}  // namespace

std::string encode_gray_png(int width, int height, const std::vector<uint8_t>& pixels) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height)
    throw std::invalid_argument("picture size does not match its pixels");

  // Each row starts with its filter type; 0 leaves the bytes as they are.
  std::string raw;
  raw.reserve(static_cast<std::size_t>(width + 1) * height);
  for (int y = 0; y < height; ++y) {
    raw += '\0';
    raw.append(reinterpret_cast<const char*>(pixels.data()) + static_cast<std::size_t>(y) * width, width);
  }
  // compressBound gives the worst case for the buffer; compress2 then replaces packed_size with
  // the size really used.
  uLongf packed_size = compressBound(raw.size());
  std::string packed(packed_size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
                raw.size(), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("zlib could not pack the picture");
  packed.resize(packed_size);

  std::string header;
  put_u32(header, static_cast<uint32_t>(width));
  put_u32(header, static_cast<uint32_t>(height));
  // The explicit length is needed because the text holds zero bytes, at the first of which a plain
  // C string would end.
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8 bits, grayscale, deflate, no filter set, no interlace

  std::string png("\x89PNG\r\n\x1a\n", 8);
  // The format wants IHDR first and IEND last.
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", packed);
  put_chunk(png, "IEND", "");
  return png;
}

}  // namespace sim

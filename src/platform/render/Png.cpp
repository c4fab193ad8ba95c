// PNG files through stb_image_write, compiled here with static linkage so that no other file's
// copy of the library can clash with it.
#include "platform/render/Renderer.h"

#include <cstdio>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "platform/core/Log.h"

namespace ds {

// The buffer holds tightly packed rows of three bytes a pixel, the first row becoming the top of
// the picture: 4 x 2 pixels need exactly 24 bytes, 12 to a row.
bool WritePng(const std::string& path, const RgbImage& image) {
  // The product is taken in size_t so that large sides do not overflow int, and the exact match
  // keeps the encoder from reading past the buffer.
  if (image.width < 1 || image.height < 1 ||
      image.rgb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3) {
    Log::Error("PNG '", path, "': no picture to write");
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3)) {
    Log::Error("PNG '", path, "': cannot write the file");
    return false;
  }
  return true;
}

// The same contract with four bytes a pixel, alpha last: 2 x 2 pixels need 16 bytes, 8 to a row.
bool WritePngRgba(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  if (width < 1 || height < 1 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    Log::Error("PNG '", path, "': no picture to write");
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::Error("PNG '", path, "': cannot write the file");
    return false;
  }
  return true;
}

}  // namespace ds

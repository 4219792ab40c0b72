/*
 * Draws a code as a grayscale picture: a buffer is filled with the paper shade, each letter is
 * stamped from its bitmap, specks are scattered over the result, and the pixels go to the PNG
 * encoder. One generator, seeded from the code, gives first the letter heights and then the
 * specks, so repeating a code within one run of the program repeats its picture.
 */
#include "qq/picture_code.h"

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "qq/png_writer.h"

namespace sim {

namespace {

using Glyph = std::array<const char*, 7>;

// 5 × 7 capital letters, "#" = ink.
constexpr std::array<Glyph, 26> kLetters = {{
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // A
    {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."},  // B
    {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."},  // C
    {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."},  // D
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},  // E
    {"#####", "#....", "#....", "####.", "#....", "#....", "#...."},  // F
    {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"},  // G
    {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // H
    {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."},  // I
    {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."},  // J
    {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"},  // K
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},  // L
    {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"},  // M
    {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"},  // N
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // O
    {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."},  // P
    {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"},  // Q
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"},  // R
    {".####", "#....", "#....", ".###.", "....#", "....#", "####."},  // S
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},  // T
    {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // U
    {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."},  // V
    {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."},  // W
    {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"},  // X
    {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."},  // Y
    {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"},  // Z
}};

// Each dot of a glyph becomes a square of 3 × 3 pixels, so a letter is 15 wide and 21 high.
constexpr int kScale = 3;
// 15 pixels of letter and 8 of space make 23; the letter starts 4 pixels in, which leaves 4 on
// either side.
constexpr int kCell = 5 * kScale + 8;
constexpr int kMargin = 6;
constexpr int kHeight = 40;
// 40 - 12 - 21 = 7 pixels of play. A larger scale or margin must keep this at zero or above, as
// the drawing takes a remainder by this value plus one.
constexpr int kMaxRise = kHeight - 2 * kMargin - 7 * kScale;
constexpr uint8_t kPaper = 0xF0;
constexpr uint8_t kInk = 0x20;

}  // namespace

std::string picture_code_png(std::string_view code) {
  // Four letters give 12 + 4 × 23 = 104 pixels. An empty code still gives 12, so the encoder gets
  // a width it accepts.
  const int width = 2 * kMargin + kCell * static_cast<int>(code.size());
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * kHeight, kPaper);
  std::minstd_rand noise(static_cast<uint32_t>(std::hash<std::string_view>{}(code)));
  // Pixels lie row by row, and a point outside the picture is dropped instead of written past the
  // buffer.
  auto plot = [&](int x, int y, uint8_t shade) {
    if (x >= 0 && x < width && y >= 0 && y < kHeight) pixels[static_cast<std::size_t>(y) * width + x] = shade;
  };

  for (std::size_t index = 0; index < code.size(); ++index) {
    char letter = code[index];
    // Other characters, lower-case letters included, draw nothing but keep their cell, since the
    // position comes from the index. The test also keeps the glyph lookup within its 26 entries.
    if (letter < 'A' || letter > 'Z') continue;
    const Glyph& glyph = kLetters[static_cast<std::size_t>(letter - 'A')];
    int left = kMargin + kCell * static_cast<int>(index) + 4;
    // The remainder is 0 to 7, so the top lies between 6 and 13; at 13 the letter ends on row 33,
    // with the margin of 6 still below it.
    int top = kMargin + static_cast<int>(noise() % (kMaxRise + 1));
    for (int row = 0; row < 7; ++row)
      for (int column = 0; column < 5; ++column)
        if (glyph[row][column] == '#')
          for (int dy = 0; dy < kScale; ++dy)
            for (int dx = 0; dx < kScale; ++dx) plot(left + column * kScale + dx, top + row * kScale + dy, kInk);
  }
  // One speck for every 25 pixels, 166 for a picture 104 wide. They are drawn after the letters
  // and may cover ink, but their shades, 0x90 to 0xCF, stay between ink and paper.
  for (int speck = 0; speck < width * kHeight / 25; ++speck)
    plot(static_cast<int>(noise() % width), static_cast<int>(noise() % kHeight),
         static_cast<uint8_t>(0x90 + noise() % 0x40));
  return encode_gray_png(width, kHeight, pixels);
}

}  // namespace sim

// Shared test helpers.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A folder private to this test process (removed when it ends).
const std::filesystem::path& TestScratchDir();

inline std::string ReadFileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

#pragma once

#include <array>
#include <optional>

namespace irvalta::data {

// The characters of the 256 bytes of single-byte code page `number`, as the
// system converts them: the C library's iconv on Linux, Windows' own code
// pages on Windows (the one file of data with Windows code). A byte the
// code page leaves undefined is U+FFFD. Nothing when the system cannot
// convert that code page or it is not a single-byte one.
std::optional<std::array<char16_t, 256>> systemCodePageTable(int number);

} // namespace irvalta::data

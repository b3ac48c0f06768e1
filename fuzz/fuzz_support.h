#pragma once

#include "support/test_deployment.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace veskary::fuzz {

using test::TestIvHex;
using test::TestKeyHex;
using test::TestScrambleTable;

// A finding: says what broke and aborts, which libFuzzer reports as a crash
// and saves the input for.
void Require(bool holds, const char* what);

// A fresh folder for the rest of the process.
std::filesystem::path MakeTempDirectory();

void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// Writes the test deployment settings (tests/data/known_answers.txt) and points
// VESKARY_CONFIG at them; the process reads them on its first cipher call.
void UseFuzzSettings(const std::filesystem::path& dir);

// Takes an input apart front to back; once it runs out, every part is empty.
class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t Byte();
    std::string Bytes(std::size_t count);
    // One length byte, then that many bytes.
    std::string Counted();
    std::string Rest();

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

// Independent of the code under test, written straight from the rules of
// the hex text and the cipher, to compare against.
std::vector<std::uint8_t> ReferenceHexToBytes(std::string_view text);
std::string ReferenceBytesToHex(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReferenceDesCbc(const std::vector<std::uint8_t>& key, const std::vector<std::uint8_t>& iv,
                                          const std::vector<std::uint8_t>& data, bool encrypt);

}  // namespace veskary::fuzz

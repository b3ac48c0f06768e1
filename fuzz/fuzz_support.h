#pragma once

#include "cardentry/card_record.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace veskary::fuzz {

inline constexpr char kSettingsKeyHex[] = "133457799BBCDFF1";
inline constexpr char kSettingsIvHex[] = "0011223344556677";
inline constexpr cardentry::ScrambleTable kScrambleTable = {5,  12, 1,  28, 19, 7,  26, 3,  14, 22, 9,  17, 2, 25,
                                                            11, 20, 6,  27, 15, 8,  23, 4,  13, 18, 10, 24, 16, 21};

// A finding: says what broke and aborts, which libFuzzer reports as a crash
// and saves the input for.
void Require(bool holds, const char* what);

// A fresh folder for the rest of the process.
std::filesystem::path MakeTempDirectory();

void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// Writes deployment settings with the key, IV and table above and points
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

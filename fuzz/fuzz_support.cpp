/*
 * Common ground for the fuzz targets: a check that aborts, settings in a temporary folder, a
 * reader that splits the input, and reference hex and DES routines. A target calls UseFuzzSettings
 * before its first cipher call, then takes fields from one InputReader, whose position advances
 * with each read, so the order of reads decides which bytes fill which field.
 */
#include "fuzz_support.h"

#include "support/raw_des.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace veskary::fuzz {

void Require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "FUZZ FINDING: %s\n", what);
        std::abort();
    }
}

std::filesystem::path MakeTempDirectory() {
    // mkdtemp replaces the six X's inside the string itself, so pattern holds the real folder name
    // afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "veskary-fuzz-XXXXXX").string();
    Require(::mkdtemp(pattern.data()) != nullptr, "mkdtemp failed");
    return pattern;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings a failed write to light; the destructor would close the file without
    // reporting it.
    Require(static_cast<bool>(file.flush()), "cannot write a file in the temporary folder");
}

void UseFuzzSettings(const std::filesystem::path& dir) {
    const auto path = dir / "veskary.conf";
    WriteFile(path, test::TestSettingsText());
    ::setenv("VESKARY_CONFIG", path.c_str(), 1);
}

std::uint8_t InputReader::Byte() {
    if (m_size == 0) {
        // An exhausted input reads as zero, so short inputs still run to the end.
        return 0;
    }
    --m_size;
    return *m_data++;
}

std::string InputReader::Bytes(std::size_t count) {
    count = std::min(count, m_size);
    std::string bytes(reinterpret_cast<const char*>(m_data), count);
    m_data += count;
    m_size -= count;
    return bytes;
}

// At most 255 bytes; a count beyond what is left yields just the remainder.
std::string InputReader::Counted() { return Bytes(Byte()); }

std::string InputReader::Rest() { return Bytes(m_size); }

std::vector<std::uint8_t> ReferenceHexToBytes(std::string_view text) {
    const auto value = [](unsigned char c) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<unsigned char>(c - ('a' - 'A'));
        }
        // Characters that are not hex digits still give a fixed value: 'g' becomes 'G', 71 - 55 =
        // 16.
        return static_cast<std::uint8_t>(c <= '9' ? c - 48 : c - 55);
    };
    std::vector<std::uint8_t> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The mask drops what overflows the high nibble, while the low value is ORed in whole:
        // "G0" gives 0x00, "0G" gives 0x10. An odd last character is ignored.
        bytes[i] = static_cast<std::uint8_t>(((value(text[2 * i]) * 16) & 0xFF) | value(text[2 * i + 1]));
    }
    return bytes;
}

std::string ReferenceBytesToHex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (const auto byte : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", byte);
        text += pair;
    }
    return text;
}

std::vector<std::uint8_t> ReferenceDesCbc(const std::vector<std::uint8_t>& key, const std::vector<std::uint8_t>& iv,
                                          const std::vector<std::uint8_t>& data, bool encrypt) {
    Require(key.size() == 8 && iv.size() == 8 && data.size() % 8 == 0, "reference DES called with bad sizes");
    std::vector<std::uint8_t> out(data.size());
    if (!data.empty()) {
        test::RawDesCbc(key.data(), iv.data(), data.data(), out.data(), data.size(), encrypt);
    }
    return out;
}

}  // namespace veskary::fuzz

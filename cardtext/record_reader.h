#pragma once

#include "cardtext/card_record.h"
#include "cardtext/decode_result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace veskary::cardtext {

// Reads a plaintext back as a record of one length scrambled by one table,
// followed by the name: what both formats do once their cipher is undone.
class RecordReader {
public:
    RecordReader(std::size_t recordLength, const ScrambleTable& table);

    // Fills card and returns true when plaintext is such a record and a
    // name, and the record is well formed. With paddedNumber a 13-digit
    // number ends in three spaces.
    bool Read(std::string_view plaintext, bool paddedNumber, std::optional<DecodedCard>& card) const;

private:
    std::size_t m_length;
    // For each position of the record, where in the scrambled record its
    // character is (plus one; zero where nothing lands).
    std::array<std::uint8_t, kFullRecordLength> m_cameFrom{};
};

}  // namespace veskary::cardtext

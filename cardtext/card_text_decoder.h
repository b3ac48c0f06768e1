#pragma once

#include "cardtext/card_text_format.h"
#include "cardtext/decode_result.h"
#include "cardtext/deployment.h"

#include <memory>
#include <string_view>

namespace veskary::cardtext {

// The receiving side of the card text: opens it under the deployment's key
// and puts the record back in order with the table of the same deployment,
// as the sender did. It reads the format the deployment names and no other.
// One decoder serves one thread.
class CardTextDecoder {
public:
    explicit CardTextDecoder(const Deployment& deployment) : m_reader(deployment.format->Reader(deployment.table)) {}

    // hexText is one card text without its line break.
    DecodeResult Decode(std::string_view hexText) const { return m_reader->Decode(hexText); }

private:
    std::unique_ptr<CardTextReader> m_reader;
};

}  // namespace veskary::cardtext

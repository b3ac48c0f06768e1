#pragma once

#include "cardtext/card_record.h"
#include "cardtext/decode_result.h"
#include "crypto/deployment_settings.h"
#include "crypto/des_cbc.h"

#include <memory>
#include <string>
#include <string_view>

namespace veskary::cardtext {

// Reads the card texts of one format under one key and table. One reader
// serves one thread.
class CardTextReader {
public:
    virtual ~CardTextReader() = default;

    // hexText is one card text without its line break.
    [[nodiscard]] virtual DecodeResult Decode(std::string_view hexText) const = 0;
};

// One way of making card texts, with the key it holds: DES-CBC, which the
// reading party speaks today, or the authenticated AES-256-GCM format. The
// format is chosen once, where the settings are read (CardTextFormatOf);
// every other part asks it. It is never changed once made, so one format
// serves every thread.
class CardTextFormat {
public:
    virtual ~CardTextFormat() = default;

    // The value of the settings' 'format' line.
    virtual const char* Name() const = 0;

    // The key check value of the key, to compare with the party that reads
    // the card texts back; empty only when OpenSSL cannot compute it.
    virtual std::string KeyCheckValue() const = 0;

    // Whether the key is one that the cipher takes but an administrator
    // should be told about (DES's weak and semi-weak keys).
    virtual bool HasWeakKey() const = 0;

    // Whether a text leaves the card number's length to be guessed from the
    // record, as the DES text does: then a table can make texts ambiguous.
    virtual bool HidesNumberLength() const = 0;

    // The key that key files are wrapped under; none for a format whose key
    // the key files never replace.
    virtual const crypto::DesCbcKey* KeyFilesDeploymentKey() const = 0;

    // The card text of an accepted record and name (single-byte text), the
    // record scrambled by table, in uppercase hex: VESKARY_CRYPTO_OK, or a
    // VESKARY_CRYPTO_* result that says why there is none.
    [[nodiscard]] virtual int Seal(std::string_view record, std::string_view name, const ScrambleTable& table,
                                   std::string& text) const = 0;

    // A reader of this format's texts under its key and table.
    [[nodiscard]] virtual std::unique_ptr<CardTextReader> Reader(const ScrambleTable& table) const = 0;
};

// The format that settings select, holding their key.
[[nodiscard]] std::shared_ptr<const CardTextFormat> CardTextFormatOf(const crypto::DeploymentSettings& settings);

}  // namespace veskary::cardtext

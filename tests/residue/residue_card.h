#pragma once

#include "residue/residue.h"

namespace veskary::test {

// The card the residue tests put through each operation and then look for.
// Its name is not ASCII, so the UTF-8 text a front end holds and the
// single-byte text that is sent differ, and each is searched for.
inline constexpr const char *kResidueCardNumber = "4927305162843978";
inline constexpr const char *kResidueNameUtf8 =
    "\xC3\x85SA \xC3\x96STERG\xC3\x85RD";
inline constexpr const char *kResidueNameLatin1 = "\xC5SA \xD6STERG\xC5RD";

// The card's number and both forms of its name, as secrets to look for.
inline Secrets ResidueCardSecrets() {
  Secrets secrets;
  secrets.Add("card number", kResidueCardNumber)
      .Add("name (UTF-8)", kResidueNameUtf8)
      .Add("name (single-byte)", kResidueNameLatin1);
  return secrets;
}

} // namespace veskary::test

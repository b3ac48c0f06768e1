#pragma once

#include "cardtext/scramble_table.h"
#include "support/test_deployment.h"

namespace veskary::test {

// The test deployment's table as a front end holds it, without a file.
inline cardtext::ScrambleTableSource TestTableSource() {
    return cardtext::ScrambleTableSource([] { return cardtext::ScrambleTableLoad{kScrambleTable, {}, {}}; });
}

}  // namespace veskary::test

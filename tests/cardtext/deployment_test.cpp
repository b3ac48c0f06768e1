/*
 * Turns settings text into a deployment and checks what it holds, then checks how a source keeps
 * one. Settings are given as strings, and s.conf is merely the path that the faults carry.
 */
#include "cardtext/card_text_decoder.h"
#include "cardtext/deployment.h"
#include "support/fault_printers.h"
#include "support/test_deployment.h"

#include <gtest/gtest.h>

#include <string>

namespace veskary::test {
namespace {

cardtext::DeploymentLoad DeploymentOf(const std::string& text) {
    return cardtext::DeploymentFromSettings(crypto::ParseDeploymentSettings(text, "s.conf"));
}

TEST(Deployment, HoldsTheKeyIvAndTableOfOneFile) {
    const auto load = DeploymentOf(TestSettingsText());
    ASSERT_TRUE(load.deployment) << WordsOf(load.fault);
    EXPECT_EQ(load.deployment->table, TestScrambleTable());
    EXPECT_STREQ(load.deployment->format->Name(), "des-cbc");
    EXPECT_EQ(load.deployment->format->KeyCheckValue(), DesKnownAnswers().keyCheckValue);
    // The IV too: a known card text reads back under it.
    const auto& entry = DesKnownAnswers().entries.front();
    const auto result = cardtext::CardTextDecoder(*load.deployment).Decode(entry.cardText);
    ASSERT_TRUE(result.card) << cardtext::DecodeFaultText(result.fault);
    EXPECT_EQ(result.card->number.view(), entry.number);
    // A file without a valid table gives no deployment at all.
    EXPECT_FALSE(DeploymentOf(TestKeyAndIvLines()).deployment);
}

TEST(DeploymentSource, LoadsAgainUntilValidThenKeepsIt) {
    std::string text = TestKeyAndIvLines();
    int loads = 0;
    // The lambda captures text and loads by reference, so a later change to text is what the next
    // load sees.
    cardtext::DeploymentSource source([&] {
        ++loads;
        return DeploymentOf(text);
    });
    EXPECT_FALSE(source.Current().deployment);
    const crypto::SettingsFault noTable{
        .kind = crypto::SettingsFaultKind::Missing, .path = "s.conf", .setting = "scramble"};
    EXPECT_EQ(source.Current().fault, noTable);
    text = TestSettingsText();
    ASSERT_TRUE(source.Current().deployment);
    text = "broken";
    EXPECT_TRUE(source.Current().deployment);
    // Four calls to Current make three loads: two while the table is missing, one that succeeds,
    // and none for the last call, so the broken text is never parsed.
    EXPECT_EQ(loads, 3);
}

}  // namespace
}  // namespace veskary::test

// SPDX-License-Identifier: Apache-2.0
// Seeded random clerks at the real card entry window: card after card keyed
// as clerks key them, and after every Go a "Success" must have sent exactly
// the card meant, as the receiving side's decoder reads it back, and left it
// on the clipboard. A refusal is counted, and allowed except for careful
// clerks.
//
// VESKARY_CLERK_HABITS is any (the default) or careful; VESKARY_CLERK_SEED
// (default 1) the first seed, VESKARY_CLERK_CARDS (default 3000) the number
// of cards. Each seed keys kCardsPerSeed cards in a window of its own, so a
// failing seed is replayed alone with VESKARY_CLERK_SEED=SEED
// VESKARY_CLERK_CARDS=25.
#include "cardentry/card_messages.h"
#include "cardtext/card_text_decoder.h"
#include "clerk_simulator.h"
#include "crypto/veskary_crypto.h"
#include "gui/frm_process_card.h"
#include "gui/veskary_application.h"
#include "gui_test_support.h"
#include "recording_messages.h"
#include "support/test_support.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using veskary::gui::TfrmProcessCard;
using veskary::test::Child;
using veskary::test::Clerk;
using veskary::test::PrintedCard;

namespace {

constexpr int kCardsPerSeed = 25;
// Enough to read; the other failing seeds get one line each.
constexpr int kFailuresShown = 3;

// A whole number from the environment, or fallback when it is not set.
std::optional<long> EnvironmentNumber(const char* name, long fallback, long least) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < least) {
        return std::nullopt;
    }
    return value;
}

// The clock the window sees for one seed: a month of the years ahead, so
// the run never depends on today's date.
QDate RandomToday(std::mt19937& random) {
    return {std::uniform_int_distribution<int>(2026, 2080)(random), std::uniform_int_distribution<int>(1, 12)(random),
            1};
}

// A seed's first fault, the fault in one line and with every action before it.
struct SeedFailure {
    std::string fault;
    std::string actions;
};

struct Tally {
    int sentAsMeant = 0;
    std::map<std::string, int> refusals;
    std::vector<SeedFailure> failures;
};

}  // namespace

class ClerkSimulatorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everySuccessSendsTheCardTheClerkMeant();

private:
    // One seed's clerk at a fresh window; the failure found, or nothing.
    std::optional<SeedFailure> RunSeed(unsigned seed, int cards, Tally& tally);
    // Checks what one Go did; the fault, or nothing.
    std::optional<std::string> CheckGo(const PrintedCard& meant, std::size_t shownBefore, int linesBefore,
                                       bool& refused, Tally& tally);

    veskary::test::ClerkHabits m_habits = veskary::test::ClerkHabits::Any;
    veskary::test::TempDir m_settingsDir;
    veskary::test::RecordingMessages m_messages;
    std::unique_ptr<TfrmProcessCard> m_window;
};

void ClerkSimulatorTest::initTestCase() {
    veskary::test::UseTestSettings(m_settingsDir);
    const QByteArray habits = qgetenv("VESKARY_CLERK_HABITS");
    QVERIFY2(habits.isEmpty() || habits == "any" || habits == "careful", "VESKARY_CLERK_HABITS must be any or careful");
    if (habits == "careful") {
        m_habits = veskary::test::ClerkHabits::Careful;
    }
}

void ClerkSimulatorTest::everySuccessSendsTheCardTheClerkMeant() {
    const auto firstSeed = EnvironmentNumber("VESKARY_CLERK_SEED", 1, 0);
    const auto cards = EnvironmentNumber("VESKARY_CLERK_CARDS", 3000, 1);
    QVERIFY2(firstSeed && *firstSeed <= 0xFFFFFFFFL, "VESKARY_CLERK_SEED must be a whole number from 0");
    QVERIFY2(cards, "VESKARY_CLERK_CARDS must be a whole number from 1");

    Tally tally;
    QElapsedTimer clock;
    clock.start();
    auto seed = static_cast<unsigned>(*firstSeed);
    for (long left = *cards; left > 0; left -= kCardsPerSeed, ++seed) {
        const int count = static_cast<int>(std::min<long>(left, kCardsPerSeed));
        if (auto failure = RunSeed(seed, count, tally)) {
            tally.failures.push_back(std::move(*failure));
        }
    }

    std::ostringstream summary;
    summary << "clerk simulator: seeds " << *firstSeed << " to " << seed - 1 << ", " << *cards << " cards in "
            << clock.elapsed() / 1000.0 << " s: " << tally.sentAsMeant << " Go presses sent the card meant";
    int refused = 0;
    for (const auto& [message, count] : tally.refusals) {
        refused += count;
    }
    summary << ", " << refused << " refused";
    for (const auto& [message, count] : tally.refusals) {
        summary << "\n  refused " << count << " times: " << message;
    }
    summary << "\n  seeds whose Go sent a card not meant or answered wrongly: " << tally.failures.size();
    for (const auto& failure : tally.failures) {
        summary << "\n  " << failure.fault;
    }
    qInfo().noquote() << QString::fromStdString(summary.str());
    for (std::size_t i = 0; i < tally.failures.size() && i < kFailuresShown; ++i) {
        qInfo().noquote() << QString::fromStdString(tally.failures[i].actions);
    }
    QVERIFY2(tally.failures.empty(), "a clerk's Go sent another card than the one meant (seeds above)");
    // A window that refused everything would pass every check above.
    QVERIFY2(tally.sentAsMeant > 0, "no card was sent at all");
}

std::optional<SeedFailure> ClerkSimulatorTest::RunSeed(unsigned seed, int cards, Tally& tally) {
    std::mt19937 random(seed);
    const QDate today = RandomToday(random);
    m_window = std::make_unique<TfrmProcessCard>();
    m_window->SetDateSource([today] { return today; });
    const std::string named = "seed " + std::to_string(seed) + " (today " + today.toString(Qt::ISODate).toStdString() + ")";
    if (!veskary::test::ShowActive(*m_window)) {
        return SeedFailure{named + ": the window did not become active", {}};
    }
    auto* result = Child<QPlainTextEdit>(*m_window, "mmResult");
    std::vector<std::string> log;
    Clerk clerk(*m_window, m_habits, random, log);
    bool refused = false;
    std::optional<std::string> failure;
    int failedCard = 0;
    for (int card = 1; card <= cards && !failure; ++card) {
        failedCard = card;
        const PrintedCard meant = veskary::test::RandomPrintedCard(random, today);
        log.push_back("-- card " + std::to_string(card) + ": " + veskary::test::Describe(meant));
        // A refused card is given up; the next starts afresh. The clerk's
        // wish is drawn either way, so that a refusal changes no later draw.
        const bool wantsNewEntry = clerk.WantsNewEntry();
        if (card > 1 && (refused || wantsNewEntry)) {
            clerk.StartNewEntry();
        }
        clerk.KeyCard(meant);
        const int pressings = clerk.PressesGoAgain() ? 2 : 1;
        for (int press = 0; press < pressings && !failure && !(press > 0 && refused); ++press) {
            const std::size_t shownBefore = m_messages.shown.size();
            const int linesBefore = result->toPlainText().isEmpty() ? 0 : result->blockCount();
            clerk.PressGo();
            failure = CheckGo(meant, shownBefore, linesBefore, refused, tally);
        }
        QCoreApplication::processEvents();
    }
    m_window.reset();
    if (!failure) {
        return std::nullopt;
    }
    std::string report = named + ", card " + std::to_string(failedCard) + ": " + *failure +
                         "\n  replay: VESKARY_CLERK_SEED=" + std::to_string(seed) +
                         " VESKARY_CLERK_CARDS=" + std::to_string(cards) + "\n  actions:";
    std::string line;
    for (const auto& action : log) {
        if (action.rfind("-- ", 0) == 0) {
            report += (line.empty() ? "" : "\n    " + line) + "\n  " + action;
            line.clear();
        } else {
            line += (line.empty() ? "" : "; ") + action;
        }
    }
    return SeedFailure{named + ", card " + std::to_string(failedCard) + ": " + *failure, report + "\n    " + line};
}

std::optional<std::string> ClerkSimulatorTest::CheckGo(const PrintedCard& meant, std::size_t shownBefore,
                                                       int linesBefore, bool& refused, Tally& tally) {
    namespace messages = veskary::cardentry::messages;
    // A mnemonic clicks Go once the button's press animation ends.
    if (!QTest::qWaitFor([&] { return m_messages.shown.size() > shownBefore; }, 1000)) {
        return "Go showed no box";
    }
    if (m_messages.shown.size() != shownBefore + 1) {
        return "Go showed " + std::to_string(m_messages.shown.size() - shownBefore) + " boxes, not one";
    }
    const auto& shown = m_messages.shown.back();
    if (shown.caption == QLatin1String(messages::kErrorCaption)) {
        refused = true;
        ++tally.refusals[shown.text.toStdString()];
        // Careful clerks key every card in ways the window has long taken.
        if (m_habits == veskary::test::ClerkHabits::Careful) {
            return "a careful clerk's card was refused: " + shown.text.toStdString();
        }
        return std::nullopt;
    }
    if (shown.caption != QLatin1String(messages::kSuccessCaption)) {
        return "Go showed a box captioned \"" + shown.caption.toStdString() + "\"";
    }
    refused = false;
    const QString lines = Child<QPlainTextEdit>(*m_window, "mmResult")->toPlainText();
    const QStringList all = lines.split(QLatin1Char('\n'));
    if (all.size() != linesBefore + 1) {
        return "Success, but Result went from " + std::to_string(linesBefore) + " to " + std::to_string(all.size()) +
               " lines";
    }
    const QString cardText = all.back();
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    if (offered == nullptr || offered->text() != cardText ||
        offered->data(QStringLiteral("x-kde-passwordManagerHint")) != QByteArrayLiteral("secret")) {
        return "Success, but the clipboard does not hold the new line of Result as a secret";
    }
    static const veskary::cardtext::CardTextDecoder decoder(veskary::test::TestDeployment());
    const auto decoded = decoder.Decode(cardText.toStdString());
    if (!decoded.card) {
        return "Success, but the card text does not decode: " + std::string(veskary::cardtext::DecodeFaultText(decoded.fault));
    }
    const auto& card = *decoded.card;
    const PrintedCard sent{card.cardType,
                           std::string(card.number.view()),
                           std::string(card.month.view()),
                           std::string(card.year.view()),
                           std::string(card.csc.view()),
                           std::string(card.name.view())};
    if (sent.cardType != meant.cardType || sent.number != meant.number || sent.month != meant.month ||
        sent.year != meant.year || sent.csc != meant.csc || sent.name != meant.name) {
        return "Success with another card: sent " + veskary::test::Describe(sent) + ", meant " +
               veskary::test::Describe(meant);
    }
    ++tally.sentAsMeant;
    return std::nullopt;
}

int main(int argc, char** argv) {
    veskary::gui::VeskaryApplication application(argc, argv);
    ClerkSimulatorTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "clerk_simulator_test.moc"

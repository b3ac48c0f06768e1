#pragma once

#include "gui/message_presenter.h"

#include <QString>

#include <vector>

namespace veskary::test {

struct ShownMessage {
    QString text;
    QString caption;
    bool isError = false;
    bool isQuestion = false;
};

// Takes the message boxes' place for as long as it lives and remembers what
// they would have shown.
class RecordingMessages final : public gui::MessagePresenter {
public:
    RecordingMessages() { gui::SetMessagePresenter(this); }
    ~RecordingMessages() override { gui::SetMessagePresenter(nullptr); }
    RecordingMessages(const RecordingMessages&) = delete;
    RecordingMessages& operator=(const RecordingMessages&) = delete;

    void ShowWarning(QWidget* /*parent*/, const QString& text, const QString& caption) override {
        shown.push_back({text, caption, false});
    }
    void ShowInformation(QWidget* /*parent*/, const QString& text, const QString& caption) override {
        shown.push_back({text, caption, false});
    }
    void ShowError(QWidget* /*parent*/, const QString& text, const QString& caption) override {
        shown.push_back({text, caption, true});
    }
    bool AskYesNo(QWidget* /*parent*/, const QString& text, const QString& caption) override {
        shown.push_back({text, caption, false, true});
        return answer;
    }

    // What every question is answered.
    bool answer = false;

    std::vector<ShownMessage> shown;
};

}  // namespace veskary::test

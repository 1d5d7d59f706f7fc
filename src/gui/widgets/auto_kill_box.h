// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QTimer>

#include <optional>
#include <string>

#include "core/app/message_box.h"

class QLabel;
class QPushButton;

namespace pw {

// A message box that answers itself: it counts down in its caption and,
// when the count runs out, closes as if its default button were pressed.
class TAutoKillBox : public QDialog {
    Q_OBJECT
  public:
    explicit TAutoKillBox(QWidget* parent = nullptr);

    // Shows the box modally and returns the answer of the button pressed or
    // chosen by the countdown.
    Answer ShowAutoClose(const QString& text, const QString& caption, BoxStyle style);
    // The same box without the countdown: it waits for a button or Escape.
    Answer ShowAndWait(const QString& text, const QString& caption, BoxStyle style);

    // The countdown's tick (one second); tests make it shorter.
    void SetTickInterval(int milliseconds) { timer_.setInterval(milliseconds); }

    QPushButton* Button(int slot) const { return buttons_[slot]; }
    QLabel* TextBox() const { return textBox_; }
    QLabel* Image() const { return image_; }
    int Countdown() const { return countdown_; }
    // The countdown answered, not the user.
    bool ClosedItself() const { return closedItself_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    Answer Show(const QString& text, const QString& caption, BoxStyle style, bool countDown);
    // Wide enough for the title and the text's longest line, within reason.
    void FitToText(const QString& text);
    void Tick();
    void Press(int slot);

    QLabel* textBox_;
    QLabel* image_;
    QPushButton* buttons_[3];
    QTimer timer_;
    BoxLayout layout_;
    QString caption_;
    static constexpr int kSmallestTextWidth = 280;
    int countdown_ = 6;
    bool closedItself_ = false;
    std::optional<Answer> result_;  // none until a button answers
};

// A box with only "OK", no icon or the information one, whose text is longer
// than this or has more than two lines, only tells something long.
constexpr size_t kLongTextChars = 120;
bool TellsSomethingLong(const std::string& text, BoxStyle style);

// Asks the program's questions with the auto-closing box; one that only
// tells something long waits for the user instead.
class BoxQuestions : public Questions {
  public:
    explicit BoxQuestions(QWidget* parent = nullptr, int tickInterval = 1000)
        : parent_(parent), tickInterval_(tickInterval) {}
    Answer Ask(const std::string& text, const std::string& caption, BoxStyle style) override;
    Answer AskAndWait(const std::string& text, const std::string& caption, BoxStyle style) override;

  private:
    QWidget* parent_;
    int tickInterval_;  // the countdown's tick; tests make it shorter
};

}  // namespace pw

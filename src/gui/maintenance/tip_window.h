// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "core/maintenance/tip_stepper.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace pw {

class TDM;

// The tip of the day: one tip of the database at a time, Next and Prior to
// step, "Always show tips on Startup" for ShowTip. Shown without waiting;
// it stays on top and frees itself when closed.
class TTipOfTheDay : public QDialog {
    Q_OBJECT
  public:
    TTipOfTheDay(TDM& dm, QWidget* owner);

    const TipStepper& Stepper() const { return stepper_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void NextButtonClick();
    void PriorButtonClick();
    void ShowCurrent();

    GlobalSettings& settings_;
    TipStepper stepper_;
    QPlainTextEdit* tipMemo_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QPushButton* priorButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QCheckBox* alwaysShow_ = nullptr;
};

}  // namespace pw

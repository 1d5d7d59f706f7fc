// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "core/app/error_log.h"

class QTextEdit;

namespace pw {

// The error log window: every line recorded since start, in its level's
// colour. Closing only hides it; it keeps its lines.
class TErrorLogger : public QDialog, public ErrorLogListener {
    Q_OBJECT
  public:
    explicit TErrorLogger(QWidget* parent = nullptr);
    void OnLogLine(const LogLine& line) override;
    // Shows the window without waiting, centred on its parent the first time.
    void ShowLog();
    QTextEdit* DebugText() const { return debugText_; }

  private:
    QTextEdit* debugText_;
    bool placed_ = false;
};

}  // namespace pw

// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/error_logger.h"

#include <QMenuBar>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

namespace pw {

// Builds a modeless dialog around a read-only text box, to which OnLogLine appends each line in
// its own colour. ShowLog brings the window up, and the Close menu entry or Escape hides it with
// its text intact.
TErrorLogger::TErrorLogger(QWidget* parent) : QDialog(parent) {
    setObjectName("TErrorLogger");
    setWindowTitle(tr("Error Log"));
    setModal(false);
    debugText_ = new QTextEdit(this);
    debugText_->setObjectName("DebugText");
    debugText_->setTabChangesFocus(true);
    debugText_->setAccessibleName(tr("Error log"));
    debugText_->setReadOnly(true);
    debugText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* menu = new QMenuBar(this);
    QAction* close = menu->addAction(tr("&Close"));
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QDialog::hide);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menu);
    layout->addWidget(debugText_);
    resize(625, 278);
}

void TErrorLogger::OnLogLine(const LogLine& line) {
    // A separate cursor leaves the reader's own cursor and selection alone.
    QTextCursor cursor(debugText_->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(QColor(line.color.red, line.color.green, line.color.blue));
    // The first line fills the document's initial block, so no blank line stands above it.
    if (!debugText_->document()->isEmpty()) cursor.insertBlock();
    cursor.insertText(QString::fromStdString(line.message), format);
    debugText_->verticalScrollBar()->setValue(debugText_->verticalScrollBar()->maximum());
}

void TErrorLogger::ShowLog() {
    if (!placed_ && parentWidget()) {
        // For a parent at (100, 100) sized 800 by 600, (499, 399) minus (312, 138) gives (187,
        // 261). Later calls keep the user's placement.
        move(parentWidget()->geometry().center() - rect().center());
        placed_ = true;
    }
    show();
    raise();
}

}  // namespace pw

#pragma once

#include <QMainWindow>

namespace pw {

// The program's main window.
class TPWMainScreen : public QMainWindow {
    Q_OBJECT
public:
    explicit TPWMainScreen(QWidget* parent = nullptr);
};

}  // namespace pw

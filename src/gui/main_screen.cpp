#include "gui/main_screen.h"

#include <QLabel>
#include <QStatusBar>

namespace pw {

TPWMainScreen::TPWMainScreen(QWidget* parent) : QMainWindow(parent) {
    setObjectName("TPWMainScreen");
    setWindowTitle("Pagewren");
    resize(800, 600);
    auto* placeholder = new QLabel(this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
    statusBar();
}

}  // namespace pw

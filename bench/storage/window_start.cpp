// The window's own start (RunProgram, as `pagewren` runs it) that reports
// when a list of items first paints, then ends at once: the seconds since
// the process started and the peak resident memory. bench/storage/
// window_start.sh prepares the home and runs it under xvfb.
#include <sys/resource.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "gui/app/startup.h"

namespace {

// From the start time in /proc/self/stat (clock ticks since boot), so the
// loading of the libraries counts too.
double SecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i) fields >> field;  // field 22: starttime
    const double start = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 - start;
}

class FirstListPaint : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (seen_ || event->type() != QEvent::Paint) return false;
        auto* viewport = qobject_cast<QWidget*>(watched);
        auto* view =
            viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
        if (view == nullptr || view->viewport() != viewport) return false;
        if (view->objectName() != "RetrievedListBox" && view->objectName() != "CalendarList")
            return false;
        seen_ = true;
        // Once this paint is done.
        QTimer::singleShot(0, [view] {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf(
                "list shown: %.3f s after start, %s with %d rows given to the view, "
                "peak RSS %.1f MiB\n",
                SecondsSinceProcessStart(), view->objectName().toUtf8().constData(),
                view->model()->rowCount(), static_cast<double>(usage.ru_maxrss) / 1024.0);
            std::fflush(stdout);
            _exit(0);
        });
        return false;
    }

  private:
    bool seen_ = false;
};

void WatchLists() {
    qApp->installEventFilter(new FirstListPaint(qApp));
}
Q_COREAPP_STARTUP_FUNCTION(WatchLists)

}  // namespace

int main(int argc, char** argv) {
    return pw::RunProgram(argc, argv);
}

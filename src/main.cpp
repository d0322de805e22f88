#include <QApplication>
#include <QWidget>

#include "app/MainFrameShell.h"
#include "toolkit/qt/QtHost.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    koprana::QtHost host;
    koprana::ScopedHost installed(host);
    koprana::MainFrameShell frame;
    frame.Create();
    // Closing the main frame closes its window, the last one: that ends the loop.
    if (!frame.HasHandle()) return 1;
    koprana::QtHost::WidgetOf(&frame)->showMaximized();
    return app.exec();
}

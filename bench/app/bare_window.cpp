// The baseline: a bare Qt 6 Widgets window with a few labels and a 300 ms timer that
// updates one of them.
// Run: bare_window first-paint | bare_window idle SECONDS | bare_window shown (stays until ended)

#include "first_paint_probe.h"
#include "idle_slices.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool idle = argc >= 3 && std::strcmp(argv[1], "idle") == 0;
    const bool stay = argc >= 2 && std::strcmp(argv[1], "shown") == 0;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    for (const char *text : {"00", ":", "00", ":", "00", "时间"})
        layout->addWidget(new QLabel(QString::fromUtf8(text)));
    auto *clock = new QLabel;
    layout->addWidget(clock);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, clock,
                     [clock] { clock->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))); });
    tick.start(300);
    window.resize(420, 164); // the main window's size
    new FirstPaintProbe(&window, [&] {
        std::printf("first_paint_ns %lld\n", monotonicNs());
        std::fflush(stdout);
        if (idle)
            measureIdleSlices(&window, std::atoi(argv[2]), 10);
        else if (!stay)
            QCoreApplication::quit();
    });
    window.show();
    return app.exec();
}

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

// The smallest window that does what the monitor does idly: repaint a number twice a second.
// It quits by itself after the seconds given as its only argument (60 without one).
int main(int argc, char** argv) {
    QApplication app(argc, argv);

    int seconds = 60;
    if (argc > 1) {
        char* end = nullptr;
        const long parsed = std::strtol(argv[1], &end, 10);
        if (end == argv[1] || *end != '\0' || parsed < 1 || parsed > 86400) {
            std::fprintf(stderr, "usage: %s [seconds 1..86400]\n", argv[0]);
            return 2;
        }
        seconds = static_cast<int>(parsed);
    }

    QLabel label("0");
    label.setMinimumSize(200, 60);
    label.setAlignment(Qt::AlignCenter);
    label.show();

    long count = 0;
    QTimer repaint;
    repaint.setInterval(500);
    QObject::connect(&repaint, &QTimer::timeout, &label, [&] { label.setText(QString::number(++count)); });
    repaint.start();

    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}

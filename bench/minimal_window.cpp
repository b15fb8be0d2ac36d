// The baseline of the start-up benchmark: a minimal Qt Widgets window,
// started, timed and left the same way as gx90config --exit-when-shown.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <ctime>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel window(QStringLiteral("minimal"));
  window.resize(1240, 760);
  window.show();
  QTimer::singleShot(0, &app, [&window] {
    // Painted for sure: on a platform that draws nothing for an unexposed
    // window (offscreen), repaint() would skip the text and its fonts.
    (void)window.grab();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("painted-ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
      for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
          std::printf("peak-kib %s\n", line.mid(6).trimmed().split(' ').value(0).constData());
    QApplication::quit();
  });
  return app.exec();
}

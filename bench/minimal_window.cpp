// The baseline of the start-up benchmark: a minimal Qt Widgets window,
// started and left the same way as gx90config --exit-when-shown.
#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel window(QStringLiteral("minimal"));
  window.resize(1240, 760);
  window.show();
  QTimer::singleShot(0, &app, [&window] {
    // Painted for sure: on a platform that draws nothing for an unexposed
    // window (offscreen), repaint() would skip the text and its fonts.
    (void)window.grab();
    QApplication::quit();
  });
  return app.exec();
}

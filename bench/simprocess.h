#pragma once
// gx90sim on a pseudo-terminal beside the bench, paced like a 115200 baud
// line, stopped when the bench ends.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <cstdio>

class SimProcess {
 public:
  // tag keeps the link's name apart from other benches running at once.
  explicit SimProcess(const char* tag)
      : link_(QDir::temp().filePath(
            QStringLiteral("gx90sim-%1-%2").arg(QLatin1String(tag)).arg(QCoreApplication::applicationPid()))) {}
  ~SimProcess() {
    process_.terminate();
    process_.waitForFinished(3000);
  }
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // False, with a word on stderr, when the simulator did not come up.
  // extra: more of gx90sim's options (--no-pacing).
  [[nodiscard]] bool start(const QStringList& extra = {}) {
    process_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../gx90sim"),
                   QStringList{QStringLiteral("--link"), link_} + extra);
    if (process_.waitForStarted() && process_.waitForReadyRead(5000)) return true;
    std::fprintf(stderr, "gx90sim did not start\n");
    return false;
  }
  // The path the tool opens.
  [[nodiscard]] const QString& link() const { return link_; }

 private:
  QString link_;
  QProcess process_;
};

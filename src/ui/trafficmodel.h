#pragma once
// The traffic monitor's table: the engine's traffic log, decoded, filtered by
// command and direction. New entries come in once per pass of the event loop,
// however many arrived, and not at all while paused (they wait in the log).
#include <QAbstractTableModel>
#include <deque>
#include <vector>

#include "base/captionset.h"
#include "link/traffic.h"

namespace gx::ui {

class TrafficModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  TrafficModel(TrafficLog& log, QObject* parent = nullptr);
  ~TrafficModel() override;
  // Stops listening to the log, which may go before the model (the model is
  // the window's child, the log the engine's).
  void detach();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void setLang(Lang lang);
  // trafficFilterNames() and trafficDirectionFilterNames() indexes.
  void setCommandFilter(int choice);
  void setDirectionFilter(int choice);
  void setPaused(bool on);
  [[nodiscard]] bool paused() const { return paused_; }
  // Forgets what was captured, shown or not.
  void clear();
  // Takes in what the log got since the last look (the event loop does this by itself).
  void refresh();

  [[nodiscard]] int captured() const { return log_.size(); }
  // The rows as shown, oldest first.
  [[nodiscard]] std::vector<const TrafficEntry*> shownEntries() const;

 signals:
  void countsChanged();

 private:
  struct Row {
    quint64 seq;
    TrafficDecoded decoded;
  };
  void scheduleRefresh();
  void rebuild();
  [[nodiscard]] bool passes(const TrafficEntry& e, const TrafficDecoded& d) const;

  TrafficLog& log_;
  bool detached_ = false;
  std::deque<Row> rows_;
  quint64 seen_ = 0;  // the next entry number to look at
  Lang lang_ = Lang::English;
  int command_ = 0;
  int direction_ = 0;
  bool paused_ = false;
  bool pending_ = false;
};

}  // namespace gx::ui

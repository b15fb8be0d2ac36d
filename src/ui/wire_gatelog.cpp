// The gateway log page: the gateways the log knows, one gateway's timeline,
// the differences between two of its versions or between one and the pages,
// export of a version as a gateway profile and its restore by a safe write.
// The log is asked only once the page is shown: never at start-up.
#include <QAbstractItemView>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>

#include "base/fields.h"
#include "codec/codec.h"
#include "engine/commform.h"
#include "engine/showinf.h"
#include "gatelog/gatewaylog.h"
#include "link/opencom.h"
#include "params/homepage.h"
#include "params/safewrite.h"
#include "profiles/backupprofile.h"
#include "profiles/profilecommands.h"
#include "tables/fieldlabels.h"
#include "ui/gridmodel.h"
#include "ui/grids.h"
#include "ui/tform1.h"
#include "ui/wiring.h"

namespace gx::ui {

namespace {

constexpr const char* kPage = "TabSheetGateLog";
constexpr const char* kGateways = "grdLogGateways";
constexpr const char* kTimeline = "grdLogTimeline";
constexpr const char* kDiff = "grdLogDiff";
// A record is named by this many characters of its id, as gx90cli takes it.
constexpr int kShortId = 8;

// "2026-12-13 10:00:05" on the clock of the station that made the record.
QString stationTime(const gatelog::LogRecord& r) {
  const QDateTime local = QDateTime::fromString(r.local, Qt::ISODateWithMs);
  return (local.isValid() ? local : r.utc.toLocalTime()).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Where an operation stands in a safe write: the backup, then the write, then its read-back.
int stepRank(Operation op) {
  switch (op) {
    case Operation::Read:
    case Operation::Backup:
      return 0;
    case Operation::Verify:
      return 2;
    default:
      return 1;
  }
}

class GateLogPage final : public QObject {
 public:
  GateLogPage(TForm1& form, CommForm& comm, params::SafeWriter& writer, UserPrefs& prefs, GatewayLogSource source)
      : QObject(&form), form_(form), comm_(comm), writer_(writer), prefs_(prefs), source_(std::move(source)) {}

  // The gateway list from the log; again is the user's Refresh: a log that would not open is tried once more.
  void refresh(bool again);
  void showTimeline();
  void compareTwo();
  void compareWithPages();
  void exportProfile();
  void restore();
  // The texts of the grids in the language now in force.
  void relabel();
  // After a safe write: a restore is over, and the page shows what it recorded.
  void writeEnded();

 private:
  [[nodiscard]] QString in(const char* chinese, const char* english) const {
    return comm_.captions.pick({chinese, english});
  }
  [[nodiscard]] Lang lang() const { return comm_.captions.lang(); }
  // The page's word on the log; detail (the database's own reason) in its tooltip.
  void say(const QString& text, const QString& detail = {}) {
    QWidget* label = form_.fields().find(QStringLiteral("lblLogState"));
    WidgetFields::setCaption(label, text, nullptr);
    if (label) label->setToolTip(detail);
  }
  [[nodiscard]] QAbstractItemView* view(const char* grid) const {
    return qobject_cast<QAbstractItemView*>(form_.fields().findMade(QLatin1String(grid)));
  }
  [[nodiscard]] QList<int> selectedRows(const char* grid) const;
  // The log when it is open; null, with the page saying why, when it is off or unavailable.
  [[nodiscard]] gatelog::GatewayLog* openLog(bool again);
  // The one selected version that holds settings, with its image; nothing after saying why.
  [[nodiscard]] std::optional<std::pair<gatelog::LogRecord, params::ImageBytes>> oneVersion();
  void fillGateways();
  void fillTimeline();
  void showDiff(const QString& heading, const QList<params::FieldChange>& changes);
  void clearDiff();
  [[nodiscard]] QString versionName(const gatelog::LogRecord& r) const;

  TForm1& form_;
  CommForm& comm_;
  params::SafeWriter& writer_;
  UserPrefs& prefs_;
  GatewayLogSource source_;
  gatelog::GatewayLog* log_ = nullptr;  // what the source gave at the last refresh
  QList<gatelog::GatewaySummary> gateways_;
  QList<gatelog::LogRecord> timeline_;  // newest first, as shown
  QString shownKey_;                    // the gateway whose timeline is shown
  std::function<void()> redoDiff_;      // the comparison shown, made again in another language
  bool restoring_ = false;
};

QList<int> GateLogPage::selectedRows(const char* grid) const {
  QList<int> rows;
  if (QAbstractItemView* v = view(grid))
    for (const QModelIndex& i : v->selectionModel()->selectedRows()) rows << i.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

gatelog::GatewayLog* GateLogPage::openLog(bool again) {
  log_ = source_ ? source_() : nullptr;
  if (!log_) {
    say(in("网关日志已关闭", "The gateway log is off."));
    return nullptr;
  }
  if (!log_->isOpen() && again) (void)log_->open(log_->where());
  if (!log_->isOpen()) {
    say(in("网关日志不可用 (文件损坏或被占用, 或服务器无法连接)。读写网关照常进行, 记录暂存在本机, 日志恢复后存入。",
           "The gateway log is unavailable (its file is damaged or locked, or the server cannot be reached). Reads "
           "and writes go on; their records are kept on this computer and go in once the log opens again."),
        log_->error());
    return nullptr;
  }
  return log_;
}

void GateLogPage::refresh(bool again) {
  gatelog::GatewayLog* log = openLog(again);
  gateways_ = log ? log->gateways(comm_.fields.text(QStringLiteral("edtLogSearch"))) : QList<gatelog::GatewaySummary>{};
  if (log)
    say(gateways_.size() == 1 ? in("1 个网关", "1 gateway") : in("%1 个网关", "%1 gateways").arg(gateways_.size()));
  fillGateways();
  // The gateway shown before stays chosen while the list still holds it.
  int row = -1;
  for (qsizetype i = 0; i < gateways_.size(); ++i)
    if (gateways_[i].key == shownKey_) row = int(i);
  QAbstractItemView* v = view(kGateways);
  if (v && row >= 0) {
    v->selectionModel()->select(v->model()->index(row, 0),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    v->selectionModel()->setCurrentIndex(v->model()->index(row, 0), QItemSelectionModel::NoUpdate);
  }
  showTimeline();
}

void GateLogPage::fillGateways() {
  GridModel* m = gridModel(form_.fields(), kGateways);
  m->setRowCount(0);
  m->setRowCount(int(gateways_.size()));
  for (qsizetype i = 0; i < gateways_.size(); ++i) {
    const gatelog::GatewaySummary& g = gateways_[i];
    const int r = int(i);
    m->fill(r, 0, g.imei.isEmpty() ? in("(未识别, %1)", "(unidentified, %1)").arg(g.port) : g.imei);
    m->fill(r, 1, g.model);
    m->fill(r, 2, g.version);
    m->fill(r, 3, g.deviceId < 0 ? QString() : QString::number(g.deviceId));
    m->fill(r, 4, g.description);
    m->fill(r, 5, g.lastSeen.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    m->fill(r, 6,
            gatelog::OperationText(g.lastOperation, lang()) + QStringLiteral(": ") +
                gatelog::OutcomeText(g.lastOutcome, 0, lang()));
  }
  m->endFill();
}

void GateLogPage::showTimeline() {
  const QList<int> rows = selectedRows(kGateways);
  const QString key = rows.size() == 1 && rows[0] < gateways_.size() ? gateways_[rows[0]].key : QString();
  // The versions chosen stay chosen when the same gateway's timeline is read again.
  QStringList chosen;
  if (key == shownKey_)
    for (int r : selectedRows(kTimeline))
      if (r < timeline_.size()) chosen << timeline_[r].id;
  if (key != shownKey_) clearDiff();
  shownKey_ = key;
  timeline_.clear();
  if (log_ && log_->isOpen() && !key.isEmpty()) {
    QList<gatelog::LogRecord> oldestFirst = log_->timeline(key);
    // A safe write records its write and its read-back in the same millisecond: they are shown in the order done.
    std::stable_sort(oldestFirst.begin(), oldestFirst.end(),
                     [](const gatelog::LogRecord& a, const gatelog::LogRecord& b) {
                       return a.utc != b.utc ? a.utc < b.utc : stepRank(a.operation) < stepRank(b.operation);
                     });
    timeline_.reserve(oldestFirst.size());
    for (auto it = oldestFirst.crbegin(); it != oldestFirst.crend(); ++it) timeline_.push_back(*it);
  }
  fillTimeline();
  QAbstractItemView* v = view(kTimeline);
  for (qsizetype i = 0; v && i < timeline_.size(); ++i)
    if (chosen.contains(timeline_[i].id))
      v->selectionModel()->select(v->model()->index(int(i), 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void GateLogPage::fillTimeline() {
  GridModel* m = gridModel(form_.fields(), kTimeline);
  m->setRowCount(0);
  m->setRowCount(int(timeline_.size()));
  for (qsizetype i = 0; i < timeline_.size(); ++i) {
    const gatelog::LogRecord& t = timeline_[i];
    const int r = int(i);
    m->fill(r, 0, stationTime(t));
    m->fill(r, 1, t.user);
    m->fill(r, 2, t.host);
    m->fill(r, 3, t.port);
    m->fill(r, 4, gatelog::OperationText(t.operation, lang()));
    m->fill(r, 5, gatelog::OutcomeText(t.outcome, t.failedStep, lang()));
    // A record that holds settings can be compared, exported and restored: its id says so with a mark.
    m->fill(r, 6, t.id.left(kShortId) + (t.hasImage() ? QStringLiteral(" *") : QString()));
  }
  m->endFill();
}

QString GateLogPage::versionName(const gatelog::LogRecord& r) const {
  return QStringLiteral("%1 %2 (%3)")
      .arg(stationTime(r), gatelog::OperationText(r.operation, lang()), r.id.left(kShortId));
}

void GateLogPage::clearDiff() {
  redoDiff_ = nullptr;
  gridModel(form_.fields(), kDiff)->setRowCount(0);
  if (QWidget* w = form_.fields().findMade(QStringLiteral("lblLogDiff"))) WidgetFields::setCaption(w, {}, nullptr);
}

void GateLogPage::showDiff(const QString& heading, const QList<params::FieldChange>& changes) {
  GridModel* m = gridModel(form_.fields(), kDiff);
  const QList<QStringList> rows = params::ChangeRows(changes);
  m->setRowCount(0);
  m->setRowCount(int(rows.size()));
  for (qsizetype r = 0; r < rows.size(); ++r)
    for (qsizetype c = 0; c < rows[r].size() && c < m->columnCount(); ++c) m->fill(int(r), int(c), rows[r][c]);
  m->endFill();
  const QString count = changes.isEmpty()     ? in("没有差异", "no difference")
                        : changes.size() == 1 ? in("1 项不同", "1 value differs")
                                              : in("%1 项不同", "%1 values differ").arg(changes.size());
  WidgetFields::setCaption(form_.fields().find(QStringLiteral("lblLogDiff")), heading + QStringLiteral(": ") + count,
                           nullptr);
}

void GateLogPage::compareTwo() {
  const QList<int> rows = selectedRows(kTimeline);
  if (rows.size() != 2) {
    comm_.dialogs.messageDialog(in("请在记录中选择两个版本进行比较 (按住 Ctrl 单击)",
                                   "Select two versions in the timeline to compare (Ctrl+click the second)"));
    return;
  }
  // Shown newest first: the lower row is the older version, the changes run from it.
  const gatelog::LogRecord older = timeline_[rows[1]];
  const gatelog::LogRecord newer = timeline_[rows[0]];
  if (!older.hasImage() || !newer.hasImage()) {
    comm_.dialogs.messageDialog(in("只有读取、备份、写入和校验的记录带有参数, 可以比较",
                                   "Only reads, backups, writes and verifies hold settings to compare"));
    return;
  }
  redoDiff_ = [this, older, newer] {
    if (!log_ || !log_->isOpen()) return;
    const auto changes = log_->diff(older.id, newer.id, lang());
    if (!changes) {
      comm_.dialogs.messageDialog(log_->error());
      return;
    }
    showDiff(in("从 %1 到 %2", "From %1 to %2").arg(versionName(older), versionName(newer)), *changes);
  };
  redoDiff_();
}

std::optional<std::pair<gatelog::LogRecord, params::ImageBytes>> GateLogPage::oneVersion() {
  const QList<int> rows = selectedRows(kTimeline);
  if (rows.size() != 1) {
    comm_.dialogs.messageDialog(in("请在记录中选择一个版本", "Select one version in the timeline"));
    return std::nullopt;
  }
  const gatelog::LogRecord r = timeline_[rows[0]];
  const std::optional<QByteArray> image = log_ && log_->isOpen() ? log_->image(r.id) : std::nullopt;
  if (!image || image->size() != params::kImageSize) {
    comm_.dialogs.messageDialog(in("这条记录没有参数: 只有读取、备份、写入和校验的记录带有参数",
                                   "This record holds no settings: only reads, backups, writes and verifies do"));
    return std::nullopt;
  }
  params::ImageBytes bytes{};
  std::copy(image->cbegin(), image->cend(), bytes.begin());
  return std::pair{r, bytes};
}

void GateLogPage::compareWithPages() {
  const auto version = oneVersion();
  if (!version) return;
  redoDiff_ = [this, version] {
    // The pages over the version: bytes no control holds are the version's own, as a write would leave them.
    params::ParameterImage pages;
    pages.bytes = version->second;
    if (!params::ShowConversionErrors(comm_.dialogs,
                                      [&] { pages.FillFromFields(comm_.fields, comm_.dialogs, lang()); }))
      return;
    showDiff(in("从 %1 到当前页面", "From %1 to the pages now").arg(versionName(version->first)),
             params::DiffImages(version->second, pages.bytes, windowFieldLabels(), lang()));
  };
  redoDiff_();
}

void GateLogPage::exportProfile() {
  const auto version = oneVersion();
  if (!version) return;
  const gatelog::LogRecord& r = version->first;
  const QDateTime at = QDateTime::fromString(r.local, Qt::ISODateWithMs);
  const QString proposed = QStringLiteral("gateway_%1_%2.xml")
                               .arg(r.imei.isEmpty() ? QStringLiteral("unidentified") : r.imei,
                                    (at.isValid() ? at : r.utc).toString(QStringLiteral("yyyyMMdd-HHmmss")));
  const QString folder = profiles::standardProfileFolders().forSaving();
  const QString path = comm_.dialogs.saveFile(
      in("导出为配置文件", "Export as Gateway Profile") + QStringLiteral(" - ") + QDir::toNativeSeparators(folder),
      folder + QLatin1Char('/') + proposed, QString::fromLatin1(profiles::kProfileFilter));
  if (path.isEmpty()) return;
  const params::FieldLabels& labels = windowFieldLabels();
  const QString why =
      profiles::BackupProfileWriter(comm_.fields, comm_.dialogs, labels, comm_.captions)(path, version->second);
  if (!why.isEmpty()) {
    comm_.dialogs.errorBox(in("配置文件无法保存到 \"%1\": %2。原有的同名文件未被改动。",
                              "The profile could not be saved to \"%1\": %2. An existing file of that name is "
                              "unchanged.")
                               .arg(QDir::toNativeSeparators(path), why));
    return;
  }
  ShowFileDone(comm_.fields, comm_.captions, Txt::TxtFileSaved, path);
  comm_.dialogs.messageBox(in("配置文件已保存", "Profile saved"));
}

void GateLogPage::restore() {
  if (writer_.running()) return;
  const auto version = oneVersion();
  if (!version) return;
  if (!comm_.opencom->isOpen()) {
    comm_.dialogs.messageDialog(in("请先打开网关的串口: 恢复会把这个版本写入网关",
                                   "Open the gateway's port first: a restore writes the "
                                   "version to the gateway"));
    return;
  }
  const gatelog::LogRecord from = version->first;
  // The version goes onto the pages; the safe write then lists what it changes on the gateway and asks.
  params::ParameterImage pages;
  pages.bytes = version->second;
  pages.SpreadOverFields(comm_.fields, comm_.dialogs);
  comm_.IdentifyThen([this, from](const GatewayIdentity& id) {
    // Another gateway's version is no mistake to make quietly.
    if (id.identified() && !from.imei.isEmpty() && id.imei != from.imei &&
        !comm_.dialogs.askYesNo(in("这个版本来自网关 %1, 串口上的网关是 %2。仍要恢复吗?",
                                   "This version comes from gateway %1; the gateway on the port is %2. Restore it "
                                   "all the same?")
                                    .arg(from.imei, id.imei)))
      return;
    writer_.steps = params::LoadSafeWriteSteps(prefs_);
    writer_.steps.diff = true;  // a restore always lists its changes and asks
    writer_.recorder = comm_.recorder;
    writer_.identity = id;
    writer_.port = comm_.portName();
    writer_.operation = Operation::Restore;
    restoring_ = true;
    writer_.Start();
  });
}

void GateLogPage::writeEnded() {
  if (restoring_) {
    restoring_ = false;
    writer_.operation = Operation::Write;
  }
  if (form_.activePage() == QLatin1String(kPage)) refresh(false);
}

void GateLogPage::relabel() {
  if (!form_.fields().findMade(QLatin1String(kGateways))) return;
  fillGateways();
  fillTimeline();
  if (redoDiff_) redoDiff_();
}

void setUpSelection(QWidget* w, QAbstractItemView::SelectionMode mode, std::function<void()> changed) {
  auto* v = qobject_cast<QAbstractItemView*>(w);
  if (!v) return;
  // The last column takes what room is left: a long value or outcome is cut as little as can be.
  if (auto* t = qobject_cast<QTableView*>(v)) t->horizontalHeader()->setStretchLastSection(true);
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  v->setSelectionMode(mode);
  if (changed)
    QObject::connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, v, [changed] { changed(); });
}

}  // namespace

void wireGatewayLogPage(TForm1& form, CommForm& comm, params::SafeWriter& writer, UserPrefs& prefs,
                        GatewayLogSource source) {
  auto* page = new GateLogPage(form, comm, writer, prefs, std::move(source));
  WidgetFields& fields = form.fields();
  fields.whenMade(QLatin1String(kGateways), [page](QWidget* w) {
    setUpSelection(w, QAbstractItemView::SingleSelection, [page] { page->showTimeline(); });
  });
  // The timeline and the comparison below get more of the height than the list of gateways.
  fields.whenMade(QStringLiteral("grpLogTimeline"), [](QWidget* w) {
    if (auto* grid = qobject_cast<QGridLayout*>(w->parentWidget() ? w->parentWidget()->layout() : nullptr)) {
      grid->setRowStretch(0, 2);
      grid->setRowStretch(1, 3);
    }
  });
  fields.whenMade(QLatin1String(kTimeline),
                  [](QWidget* w) { setUpSelection(w, QAbstractItemView::ExtendedSelection, nullptr); });
  fields.whenMade(QLatin1String(kDiff),
                  [](QWidget* w) { setUpSelection(w, QAbstractItemView::SingleSelection, nullptr); });
  fields.whenMade(QStringLiteral("edtLogSearch"), [page](QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
      QObject::connect(e, &QLineEdit::textChanged, page, [page] { page->refresh(false); });
  });
  // Long words on the log and on the comparison wrap rather than widen the page.
  for (const char* name : {"lblLogState", "lblLogDiff"})
    fields.whenMade(QLatin1String(name), [](QWidget* w) {
      if (auto* l = qobject_cast<QLabel*>(w)) l->setWordWrap(true);
    });
  onClick(form, "btnLogRefresh", [page] { page->refresh(true); });
  onClick(form, "btnLogDiff", [page] { page->compareTwo(); });
  onClick(form, "btnLogDiffPages", [page] { page->compareWithPages(); });
  onClick(form, "btnLogExport", [page] { page->exportProfile(); });
  onClick(form, "btnLogRestore", [page] { page->restore(); });
  // The log is read when the page comes forward, and not before.
  QObject::connect(form.pageControl(), &QTabWidget::currentChanged, page, [&form, page] {
    if (form.activePage() == QLatin1String(kPage)) page->refresh(false);
  });
  QObject::connect(&form, &TForm1::captionsApplied, page, [page] { page->relabel(); });
  // Chained after whatever else follows the safe write's end.
  writer.finished = [page, before = std::move(writer.finished)](const params::SafeWriteResult& r) {
    if (before) before(r);
    page->writeEnded();
  };
}

}  // namespace gx::ui

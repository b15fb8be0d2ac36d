#include "records/csvexport.h"

#include <QDir>

#include "base/atomicfile.h"
#include "base/captionset.h"
#include "base/codepage.h"
#include "base/fields.h"
#include "engine/showinf.h"

namespace gx {

namespace records {

QByteArray csvBytes(const FieldAccess& fields, const RecordGrid& grid) {
  const QString name = QLatin1String(grid.grid);
  // File order: the row's position, then the slot's fields.
  std::array<QString, 1 + kColumnCount> columns;
  columns[0] = QLatin1String(grid.position);
  for (size_t c = 0; c < grid.columns.size(); ++c) columns[c + 1] = QLatin1String(grid.columns[c]);

  QString text;
  const int rows = fields.rowCount(name);
  text.reserve(rows * 64);
  for (int row = 0; row < rows; ++row) {
    text += fields.cell(name, row, columns[0]).toString();
    text += QLatin1Char(',');
    // A row never written since start-up shows only its position.
    if (fields.cell(name, row, columns[1]).isValid()) {
      for (size_t c = 1; c < columns.size(); ++c) {
        const QVariant v = fields.cell(name, row, columns[c]);
        if (!v.isValid()) continue;
        text += v.toString();
        text += QLatin1Char(',');
      }
    }
    text += QLatin1String("\r\n");
  }
  return codepage::fromUnicode(text);
}

QString proposedName(const RecordGrid& grid, const QDateTime& now) {
  return QLatin1String(grid.stem) + now.toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")) + QStringLiteral(".csv");
}

}  // namespace records

CsvExport::CsvExport(FieldAccess& fields, Dialogs& dialogs, const Captions& captions, Now now, AppFolders folders)
    : fields_(fields), dialogs_(dialogs), captions_(captions), now_(std::move(now)), folders_(std::move(folders)) {}

QString CsvExport::pick(const char* cn, const char* en) const {
  return QString::fromUtf8(captions_.chinese() ? cn : en);
}

void CsvExport::exportGrid(const records::RecordGrid& grid) {
  const QString proposed = records::proposedName(grid, now_());
  // Nothing read since start-up: the first row has no record number at all
  // (a cleared grid still has empty ones, and exports).
  if (!fields_.cell(QLatin1String(grid.grid), 0, QLatin1String(grid.columns[records::Number])).isValid()) {
    dialogs_.messageDialog(captions_(Txt::MsgNoRecord));
    return;
  }
  const QByteArray bytes = records::csvBytes(fields_, grid);

  // The title names the folder, since it may be the user's data folder
  // rather than the program's.
  const QString folder = folders_.forSaving();
  const QString title = pick("导出CSV", "Export CSV") + QStringLiteral(" - ") + QDir::toNativeSeparators(folder);
  const QString path =
      dialogs_.saveFile(title, folder + QLatin1Char('/') + proposed, QString::fromLatin1(records::kCsvFilter));
  if (path.isEmpty()) return;

  const QString why = writeFileAtomically(path, bytes);
  if (!why.isEmpty()) {
    const QString shown = QDir::toNativeSeparators(path);
    dialogs_.errorBox(captions_.chinese()
                          ? QStringLiteral("记录无法保存到 \"%1\": %2。原有的同名文件未被改动。").arg(shown, why)
                          : QStringLiteral("The records could not be saved to \"%1\": %2. An existing file of that "
                                           "name is unchanged.")
                                .arg(shown, why));
    return;
  }
  ShowFileDone(fields_, captions_, Txt::TxtFileSaved, path);
  dialogs_.messageBox(captions_(Txt::MsgExportSaved));
}

}  // namespace gx

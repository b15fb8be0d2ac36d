/*
 * Shows the program's messages, questions and file choices with Qt's boxes and dialogs, each over
 * the parent set with setParent. Messages and errors go through showLater, which opens an
 * application-modal box and returns at once; the box deletes itself when it is closed. Questions
 * run their dialog's own event loop with exec and return the answer. tableDialog builds the table
 * question without showing it; askTable shows that same dialog.
 */
#include "ui/qtdialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gx {

namespace {
// The box is made on the heap with the parent as owner, and WA_DeleteOnClose frees it once closed.
// The detail appears as informative text only when it is not empty.
void showLater(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
               const QString& detail) {
  auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::ApplicationModal);
  if (!detail.isEmpty()) box->setInformativeText(detail);
  box->open();
}
}  // namespace

// A plain message has no icon and an empty title, unlike the other boxes, which carry the
// application's name.
void QtDialogs::messageBox(const QString& text) { showLater(parent_, QMessageBox::NoIcon, QString(), text, {}); }

void QtDialogs::messageDialog(const QString& text) {
  showLater(parent_, QMessageBox::Information, QApplication::applicationName(), text, {});
}

void QtDialogs::errorBox(const QString& text, const QString& detail) {
  showLater(parent_, QMessageBox::Critical, QApplication::applicationName(), text, detail);
}

// Any answer but Yes counts as no, closing the box included.
bool QtDialogs::askYesNo(const QString& text) {
  return QMessageBox::question(parent_, QApplication::applicationName(), text, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

// Built by hand rather than through a static helper, so the box shows no icon; closing it counts
// as Cancel.
bool QtDialogs::askOkCancel(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok | QMessageBox::Cancel,
                  parent_);
  return box.exec() == QMessageBox::Ok;
}

// An empty string means the user cancelled.
QString QtDialogs::openFile(const QString& title, const QString& folder, const QString& filter) {
  return QFileDialog::getOpenFileName(parent_, title, folder, filter);
}

QString QtDialogs::saveFile(const QString& title, const QString& folder, const QString& filter) {
  return QFileDialog::getSaveFileName(parent_, title, folder, filter);
}

// Cells past the header count are dropped: with 3 headers, a row of 5 cells shows its first 3, and
// a row of 2 leaves its third cell empty. Cells cannot be edited, and a click selects the whole
// row; Yes accepts, No rejects.
std::unique_ptr<QDialog> QtDialogs::tableDialog(QWidget* parent, const QString& text, const QStringList& headers,
                                                const QList<QStringList>& rows) {
  auto dialog = std::make_unique<QDialog>(parent);
  dialog->setWindowTitle(QApplication::applicationName());
  auto* layout = new QVBoxLayout(dialog.get());
  layout->addWidget(new QLabel(text, dialog.get()));
  auto* table = new QTableWidget(int(rows.size()), int(headers.size()), dialog.get());
  table->setHorizontalHeaderLabels(headers);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size() && c < headers.size(); ++c)
      table->setItem(r, c, new QTableWidgetItem(rows[r][c]));
  table->resizeColumnsToContents();
  table->horizontalHeader()->setStretchLastSection(true);
  table->setAccessibleName(text);
  layout->addWidget(table);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, dialog.get());
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
  layout->addWidget(buttons);
  dialog->resize(720, 420);
  return dialog;
}

bool QtDialogs::askTable(const QString& text, const QStringList& headers, const QList<QStringList>& rows) {
  // The dialog is a temporary, so it is destroyed as soon as exec returns.
  return tableDialog(parent_, text, headers, rows)->exec() == QDialog::Accepted;
}

std::optional<QList<bool>> QtDialogs::askChecks(const QString& title, const QStringList& captions,
                                                const QList<bool>& states) {
  QDialog dialog(parent_);
  dialog.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&dialog);
  QList<QCheckBox*> boxes;
  for (qsizetype i = 0; i < captions.size(); ++i) {
    auto* box = new QCheckBox(captions[i], &dialog);
    // A caption with no matching state starts unchecked.
    box->setChecked(i < states.size() && states[i]);
    layout->addWidget(box);
    boxes << box;
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // Cancel or closing the dialog gives nullopt, not the states passed in; otherwise the answer
  // lists each box in caption order.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  QList<bool> out;
  for (QCheckBox* b : boxes) out << b->isChecked();
  return out;
}

}  // namespace gx

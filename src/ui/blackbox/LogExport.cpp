/*
 * Gathers one user's Black box lines on one ISP, turns them into CSV bytes in memory and puts them
 * on disk in one commit. AskAndWrite picks the file name and reports a failure in a box; Write
 * opens no window and hands the failure back as an Outcome.
 */
#include "ui/blackbox/LogExport.h"

#include "base/Clock.h"
#include "blackbox/BlackBox.h"
#include "blackbox/Export.h"
#include "blackbox/LogReader.h"
#include "engine/Engine.h"
#include "ui/common/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
// A free function has no QObject::tr to call, so the context "LogExport" is given here by hand.
QString tr(const char *text)
{
    return QCoreApplication::translate("LogExport", text);
}
} // namespace

Outcome LogExport::Write(Engine &engine, const QString &user, const QString &isp,
                         const QString &fileName)
{
    const LogReader reader(QLocale(), engine.clock().today());
    const QByteArray bytes =
        ExportLines(LogLinesOf(engine.blackBox(), reader, user, isp), ExportFormat::Csv);
    // A file left half-written would look like a whole export.
    QSaveFile file(fileName);
    // The steps run in this order and stop at the first failure. Only commit() puts the bytes
    // under the final name: without it QSaveFile drops its temporary file and an existing export
    // stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return Outcome::Failed(
            tr("Couldn't export the Black box to %1: %2.\n\nChoose a folder you may write "
               "in, with room on its disk.")
                .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    }
    return Outcome::Ok();
}

bool LogExport::AskAndWrite(QWidget *parent, Engine &engine, const QString &user,
                            const QString &isp)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The suggested name keeps only what every file system takes.
    QString stem = user + QLatin1Char('-') + isp;
    // User "a.b" on ISP "My Net" gives "a_b-My_Net"; accented letters count as letters and stay.
    for (QChar &c : stem) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    const QString fileName =
        QFileDialog::getSaveFileName(parent, tr("Export the Black box"),
                                     folder + QLatin1Char('/') + stem + QStringLiteral(".csv"),
                                     tr("CSV files (*.csv);;All files (*)"));
    if (fileName.isEmpty())
        return false;
    const Outcome written = Write(engine, user, isp, fileName);
    if (!written) {
        // The text names a file the user chose: shown as plain text, never as rich text.
        SystemBeep::Play();
        QMessageBox box(QMessageBox::Critical, tr("Export"), written.problem(), QMessageBox::Ok,
                        parent);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return false;
    }
    return true;
}

/*
 * Keeps the editor's working book beside a snapshot of it, and hands the real work to Dates,
 * ScheduleBook and BookFile. The date conversions leave their result in a public member, where the
 * next conversion of the same kind overwrites it. Only BookEdited emits bookChanged, so code that
 * clears, sorts, loads or drops days must call it afterwards. Saving does not renew the snapshot
 * either; that takes a call of SnapshotBook.
 */
#include "Module1.h"

#include "clock.h"
#include "dates.h"
#include "datafile.h"
#include "messageboxes.h"
#include "settingsstore.h"

#include <QApplication>
#include <QFileInfo>

namespace Velmo {

Module1::Module1(const Clock &clock, Look::MessageBoxes &boxes, SettingsStore &settings,
                 const QString &dataFilePath)
    : clock_(clock), boxes_(boxes), settings_(settings), file_(dataFilePath)
{
}

void Module1::KeyToSlashDate(const QString &key)
{
    CurrentSlashDate = Dates::keyToSlashDate(key);
}

void Module1::SlashDateToKey(const QString &slashDate)
{
    DateKeyResult = Dates::slashDateToKey(slashDate);
}

void Module1::ClearDay(qint16 row)
{
    // Leaves a gap until SortBook runs, and a scan stopping at the first free row misses the days
    // below it.
    ScheduleBook.clearDay(row);
}

void Module1::SortBook()
{
    ScheduleBook.sort();
}

void Module1::BookEdited()
{
    emit bookChanged();
}

void Module1::RemoveLeftovers()
{
    file_.removeLeftovers();
}

void Module1::LoadBook()
{
    file_.load(ScheduleBook);
}

void Module1::TellUnreadFile(QWidget *over)
{
    if (file_.readWhole())
        return;
    // What could be read is shown, and the file itself is kept before it is first
    // replaced (at start-up already, when past days were dropped).
    boxes_.tell(over, AppTitle,
                QStringLiteral("スケジュールファイル「%1」を完全には読み込めませんでした。\r\n"
                               "読み込めた予定だけを表示します。元のファイルは「%2」として残します。")
                    .arg(QFileInfo(file_.path()).fileName(), QFileInfo(file_.backupPath()).fileName()),
                Look::Icon::Exclamation);
}

bool Module1::SaveBook()
{
    const BookFile::SaveStatus status = file_.save(ScheduleBook);
    if (status == BookFile::SaveStatus::Saved)
        return true;
    QString text;
    switch (status) {
    case BookFile::SaveStatus::Unstorable:
        text = QStringLiteral("保存できない文字がスケジュールに含まれているため、書き込めませんでした。");
        break;
    case BookFile::SaveStatus::LinkRefused:
        text = QStringLiteral("スケジュールファイル「%1」は、ほかのユーザーが作ったリンクのため、書き込みませんでした。\r\n"
                              "リンクの先を確かめてからリンクを削除し、もう一度書き込んでください。")
                   .arg(QFileInfo(file_.failedFile()).fileName());
        break;
    default:
        // One arg call fills both places, so a "%2" inside the file name stays as it is.
        text = QStringLiteral("スケジュールファイル「%1」に書き込めませんでした。\r\n"
                              "詳細：%2\r\n"
                              "ディスクの空き容量と書き込みの権限を確かめてください。")
                   .arg(QFileInfo(file_.failedFile()).fileName(), file_.lastError());
        break;
    }
    // Over the window the user works in: the main window, or a box it just closed.
    boxes_.tell(QApplication::activeWindow(), AppTitle, text, Look::Icon::Exclamation);
    return false;
}

void Module1::SnapshotBook()
{
    SavedBook.copyDaysFrom(ScheduleBook);
}

bool Module1::BookChanged() const
{
    // Compares row by row, so the same days in another order count as a change.
    return ScheduleBook != SavedBook;
}

void Module1::DropPastDays()
{
    // This also sorts, so a row number taken earlier may now mean another day.
    ScheduleBook.dropPastDays(clock_.today());
}

}

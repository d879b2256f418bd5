#include "Module1.h"

#include "clock.h"
#include "dates.h"
#include "datafile.h"
#include "messageboxes.h"
#include "settingnames.h"
#include "settingsstore.h"

#include <QApplication>
#include <QFileInfo>

Module1::Module1(const Clock &clock, Ui::MessageBoxes &boxes, SettingsStore &settings,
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
    settings_.removeLeftovers(SettingNames::Application);
}

void Module1::LoadBook()
{
    file_.load(ScheduleBook);
}

bool Module1::SaveBook()
{
    const BookFile::SaveStatus status = file_.save(ScheduleBook);
    if (status == BookFile::SaveStatus::Saved)
        return true;
    const QString text = status == BookFile::SaveStatus::Unstorable
        ? QStringLiteral("保存できない文字がスケジュールに含まれているため、書き込めませんでした。")
        : QStringLiteral("スケジュールファイル「%1」に書き込めませんでした。\r\n"
                         "詳細：%2\r\n"
                         "ディスクの空き容量と書き込みの権限を確かめてください。")
              .arg(QFileInfo(file_.failedFile()).fileName(), file_.lastError());
    // Over the window the user works in: the main window, or a box it just closed.
    boxes_.tell(QApplication::activeWindow(), AppTitle, text, Ui::Icon::Exclamation);
    return false;
}

void Module1::SnapshotBook()
{
    SavedBook.copyDaysFrom(ScheduleBook);
}

bool Module1::BookChanged() const
{
    return ScheduleBook != SavedBook;
}

void Module1::DropPastDays()
{
    ScheduleBook.dropPastDays(clock_.today());
}

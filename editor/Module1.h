#pragma once

#include "bookfile.h"
#include "datafile.h"
#include "schedulebook.h"

#include <QObject>
#include <QString>

class Clock;
class SettingsStore;
class QMdiArea;
class QWidget;
namespace Look { class MessageBoxes; }

namespace Velmo {

class frmDate;
class frmMain;

// The editor's shared state: the book, its saved copy, and the variables through
// which one window hands a date or a row to the next. The editor makes one and
// hands it to every window it opens. The windows that show the book (the date
// list, the month view) follow its changes through bookChanged, so the module
// knows none of them.
class Module1 : public QObject
{
    Q_OBJECT
public:
    // The data file goes by its bare name, in the working folder, unless a test
    // gives it another path.
    Module1(const Clock &clock, Look::MessageBoxes &boxes, SettingsStore &settings,
            const QString &dataFilePath = DataFile::FileName);

    // The application title: the main window's caption and the title of every
    // message box of the editor.
    inline static const QString AppTitle = QStringLiteral("Velmora");

    // Services the windows share.
    const Clock &clock() const { return clock_; }
    Look::MessageBoxes &boxes() { return boxes_; }
    SettingsStore &settings() { return settings_; }

    ::ScheduleBook ScheduleBook;
    ::ScheduleBook SavedBook;

    QString CurrentSlashDate;
    QString DateKeyResult;
    QString CurrentKey;
    qint16 CurrentRow = 0;
    bool PresetEntries = false;
    // The year, month and day as the last date dialog took them.
    QString YearText;
    QString MonthText;
    QString DayText;

    // The main window and its date list pane, set by the main window as it loads.
    frmMain *MainWindow = nullptr;
    frmDate *DateList = nullptr;

    void KeyToSlashDate(const QString &key);
    void SlashDateToKey(const QString &slashDate);
    void ClearDay(qint16 row);
    void SortBook();

    // Tells the windows that show the book that its days changed; whatever changes
    // them calls it once done.
    void BookEdited();

    // Book operations of the main window. SaveBook reports a failed write to the
    // user itself and returns false; the book is unchanged either way.
    // At start-up, while this editor alone may write them: what saves of the data
    // file left when they were killed in the middle goes.
    void RemoveLeftovers();
    void LoadBook();
    // Tells the user, at start-up, when LoadBook could not read all of the file.
    void TellUnreadFile(QWidget *over);
    bool SaveBook();
    void SnapshotBook();
    bool BookChanged() const;
    void DropPastDays();

signals:
    void bookChanged();

private:
    const Clock &clock_;
    Look::MessageBoxes &boxes_;
    SettingsStore &settings_;
    BookFile file_;
};

}

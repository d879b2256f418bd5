#pragma once

// A started editor for window tests: a temporary working folder made current (so
// "velmo.dat" by its bare name lies there), a settings store in a temporary
// folder, a fixed "today", scripted message boxes, the Module1 and its main window.

#include "Module1.h"
#include "datafile.h"
#include "fixedclock.h"
#include "frmAddSuke.h"
#include "frmDate.h"
#include "frmMain.h"
#include "scriptedmessageboxes.h"
#include "settingsstore.h"
#include "tavosettings.h"
#include "testmain.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiArea>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace EditorTest {

// The editor's classes by their own names, here and wherever these helpers are used.
using namespace Velmo;

// A text with its bytes in code page 932, spelt out byte by byte so that a test
// does not rely on the program's own conversion.
struct Text
{
    QString text;
    QByteArray bytes;
};
inline const Text Meeting{QStringLiteral("会議"), QByteArrayLiteral("\x89\xef\x8b\x63")};
// The second byte of 予 is 0x5C, a backslash in ASCII.
inline const Text Plan{QStringLiteral("予定"), QByteArrayLiteral("\x97\x5c\x92\xe8")};

// A record of the data file: the key and up to four entries, as bytes.
struct Day
{
    QByteArray key;
    QByteArrayList entries = {};
};

// The bytes of a data file holding `days` in rows 1, 2, ... as given, the other
// records up to 100 free.
inline QByteArray dataFileBytes(const QList<Day> &days)
{
    QByteArray bytes;
    for (int row = 0; row < 100; ++row) {
        QByteArrayList fields(5);
        if (row < days.size()) {
            fields[0] = days[row].key;
            for (int n = 0; n < days[row].entries.size() && n < 4; ++n)
                fields[n + 1] = days[row].entries[n];
        }
        for (int f = 0; f < 5; ++f)
            bytes += (f ? ",\"" : "\"") + fields[f] + '"';
        bytes += "\r\n";
    }
    return bytes;
}

// The editing windows in the main window's workspace, in the order they opened.
inline QList<frmAddSuke *> editingWindows(frmMain &window)
{
    QList<frmAddSuke *> found;
    for (QMdiSubWindow *sub : TestSupport::find<QMdiArea>(&window, QStringLiteral("workspace"))->subWindowList()) {
        if (auto *editing = qobject_cast<frmAddSuke *>(sub))
            found.append(editing);
    }
    return found;
}

// Runs `action` on the modal window of type T that is about to appear. A failing
// check ends it (see TestSupport::whenModalAppears).
template <typename T>
void onModal(std::function<void(T *)> action)
{
    TestSupport::whenModalAppears([action](QWidget *modal) {
        if (auto *window = qobject_cast<T *>(modal))
            action(window);
        else
            QTest::qFail("another modal window appeared", __FILE__, __LINE__);
    });
}

class EditorFixture
{
    QTemporaryDir folder_;
    QTemporaryDir settingsFolder_;
    QString previousFolder_ = QDir::currentPath();

public:
    explicit EditorFixture(QDate today = QDate(2000, 5, 7))
        : clock(today), settings(settingsFolder_.path())
    {
        QDir::setCurrent(folder_.path());
        // A test closes main windows; that must not stop the event loops of the
        // boxes and dialogs that later tests run.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    ~EditorFixture()
    {
        window_.reset();
        module_.reset();
        QDir::setCurrent(previousFolder_);
    }

    EditorFixture(const EditorFixture &) = delete;
    EditorFixture &operator=(const EditorFixture &) = delete;

    FixedClock clock;
    ScriptedMessageBoxes boxes;
    SettingsStore settings;

    // Set before start(): the data file path that Module1 is given (its bare name,
    // in the working folder, unless changed) and the boxes the windows are handed.
    QString moduleDataFilePath = DataFile::FileName;
    Look::MessageBoxes *windowBoxes = &boxes;

    // The working folder and "velmo.dat" in it.
    QString folder() const { return folder_.path(); }

    // The users' guide, with its pictures, copied from the built product into the
    // working folder, where the editor finds it as it does beside itself.
    bool placeGuide() const
    {
        const QDir product(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
        const QDir working(folder_.path());
        // The guide, and on Windows the page made from it.
        const QStringList guides = product.entryList({QStringLiteral("README.ja.*")}, QDir::Files);
        if (!guides.contains(QStringLiteral("README.ja.md")))
            return false;
        for (const QString &guide : guides) {
            if (!QFile::copy(product.filePath(guide), working.filePath(guide)))
                return false;
        }
        QDirIterator pictures(product.filePath(QStringLiteral("docs")), QDir::Files, QDirIterator::Subdirectories);
        while (pictures.hasNext()) {
            const QString picture = pictures.next();
            const QString copy = working.filePath(product.relativeFilePath(picture));
            if (!working.mkpath(QFileInfo(copy).path()) || !QFile::copy(picture, copy))
                return false;
        }
        return true;
    }
    QString dataFilePath() const { return QDir(folder_.path()).filePath(QStringLiteral("velmo.dat")); }
    void writeDataFile(const QList<Day> &days) const { TestSupport::writeFile(dataFilePath(), dataFileBytes(days)); }
    void writeDataFile(const QByteArray &bytes) const { TestSupport::writeFile(dataFilePath(), bytes); }
    QByteArray dataFile() const { return TestSupport::readFile(dataFilePath()); }
    bool dataFileExists() const { return QFileInfo::exists(dataFilePath()); }

    // The stored reader start-up setting.
    QString startupSetting() const
    {
        return settings.ReadSetting(TestSupport::tavoKey(QStringLiteral("startup")));
    }
    void setStartupSetting(const QString &value)
    {
        settings.WriteSetting(TestSupport::tavoKey(QStringLiteral("startup")), value);
    }

    // Makes the Module1 and the main window (which loads the book as it is made),
    // shows the window and waits until it is on screen and then active.
    frmMain &start()
    {
        module_ = std::make_unique<Module1>(clock, *windowBoxes, settings, moduleDataFilePath);
        window_ = std::make_unique<frmMain>(*module_);
        QSignalSpy onScreen(window_.get(), &frmMain::onScreen);
        window_->show();
        if (!onScreen.wait())
            QTest::qFail("the main window did not tell it was on screen", __FILE__, __LINE__);
        window_->activateWindow();
        if (!QTest::qWaitForWindowActive(window_.get()))
            QTest::qFail("the main window did not become active", __FILE__, __LINE__);
        return *window_;
    }

    Module1 &module() { return *module_; }
    frmMain &window() { return *window_; }
    // The main window's workspace, its date list pane and the pane's list.
    QMdiArea *workspace() { return TestSupport::find<QMdiArea>(window_.get(), QStringLiteral("workspace")); }
    frmDate *dateListPane() { return TestSupport::find<frmDate>(window_.get(), QStringLiteral("frmDate")); }
    QListWidget *lstDate() { return TestSupport::find<QListWidget>(window_.get(), QStringLiteral("lstDate")); }
    QStringList dateListItems()
    {
        QStringList items;
        for (int i = 0; i < lstDate()->count(); ++i)
            items.append(lstDate()->item(i)->text());
        return items;
    }

private:
    std::unique_ptr<Module1> module_;
    std::unique_ptr<frmMain> window_;
};

}

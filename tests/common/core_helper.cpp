// Child process for the tests of common/: what needs a process of its own (being
// killed in the middle of saving, a limit on file size, writing at the same time
// as another process, what might never return).
#include "bookfile.h"
#include "samplebooks.h"
#include "settingsstore.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>

namespace {

// Saves the two sample books in turn until it is killed; says "ready" after the
// first save.
int saveAlternating(const QString &path)
{
    BookFile file(path);
    const ScheduleBook books[] = {SampleBooks::full(u'A'), SampleBooks::full(u'B')};
    for (int i = 0;; ++i) {
        if (file.save(books[i % 2]) != BookFile::SaveStatus::Saved)
            return 1;
        if (i == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}

// Loads the file, then saves the full or the empty book with the file size limited
// to `limit` bytes, as on a full disk. Prints failedFile() and lastError(); the exit
// code is the status: 0 saved, 2 write failed, 4 unstorable, 6 link refused.
int saveLimited(const QString &path, rlim_t limit, bool full)
{
    // Past the limit a write then fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit fileSize{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
        return 3;
    BookFile file(path);
    ScheduleBook book;
    file.load(book);
    const BookFile::SaveStatus status = file.save(full ? SampleBooks::full(u'A') : ScheduleBook());
    std::puts(qPrintable(file.failedFile()));
    std::puts(qPrintable(file.lastError()));
    switch (status) {
    case BookFile::SaveStatus::Saved:
        return 0;
    case BookFile::SaveStatus::WriteFailed:
        return 2;
    case BookFile::SaveStatus::Unstorable:
        return 4;
    case BookFile::SaveStatus::LinkRefused:
        return 6;
    }
    return 5;
}

// Exit code 1 when a write failed.
int writeSettings(const QString &folder, const QString &prefix, int count)
{
    SettingsStore store(folder);
    const SettingSection section = SettingApplication(QStringLiteral("tavo")).section(QStringLiteral("startupset"));
    bool stored = true;
    for (int i = 0; i < count; ++i)
        stored = store.WriteSetting(section.key(prefix + QString::number(i)), prefix + QString::number(i * 7))
              && stored;
    return stored ? 0 : 1;
}

// Reads, writes and deletes through the store, as the programs do at start and at
// the end; prints what was read.
int useSettings(const QString &folder)
{
    SettingsStore store(folder);
    const SettingApplication app(QStringLiteral("tavo"));
    const QString section = QStringLiteral("startupset");
    std::puts(qPrintable(store.ReadSetting(app.section(section).key(QStringLiteral("startup")))));
    store.WriteSetting(app.section(section).key(QStringLiteral("startup")), QStringLiteral("no"));
    store.DeleteSection(app.section(section));
    return 0;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("save-alternating") && args.size() == 3)
        return saveAlternating(args[2]);
    if (mode == QLatin1String("save-limited") && args.size() == 5)
        return saveLimited(args[2], args[3].toULongLong(), args[4] == QLatin1String("full"));
    if (mode == QLatin1String("write-settings") && args.size() == 5)
        return writeSettings(args[2], args[3], args[4].toInt());
    if (mode == QLatin1String("use-settings") && args.size() == 3)
        return useSettings(args[2]);
    std::fputs("usage: core_helper save-alternating PATH | save-limited PATH LIMIT full|empty"
               " | write-settings FOLDER PREFIX COUNT | use-settings FOLDER\n",
               stderr);
    return 64;
}

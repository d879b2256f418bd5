#include "atomicwrite.h"

#include "platform/durability.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <cerrno>
#include <optional>
#include <utility>

namespace AtomicWrite {

namespace {

constexpr int RandomDigits = 12;
constexpr int CheckDigits = 4;

// The digits that check the random ones of a new file's name: a person who names a
// file of that shape by hand does not hit them.
QString checkDigits(const QString &fileName, QStringView random)
{
    return QString::number(qChecksum((fileName + u'~' + random.toString()).toUtf8()), 16).rightJustified(CheckDigits, u'0');
}

}

Replacement::Replacement(QString path) : path_(std::move(path)) {}

Replacement::~Replacement()
{
    // No name once the new file is in place, or when it was never made: whatever
    // lies at a name that was taken already is not ours.
    if (!file_.fileName().isEmpty())
        file_.remove();
}

bool Replacement::open(QString &error, std::optional<QFile::Permissions> permissions)
{
    // A link at `path` is replaced as it is, so nothing of its target counts.
    const QFileInfo existing(path_);
    const bool replacesFile = existing.exists() && !existing.isSymbolicLink();
    if (replacesFile && !existing.isWritable()) {
        // The user's mark on the file, which a rename would pass over.
        error = QCoreApplication::translate("QSaveFile", "Existing file %1 is not writable").arg(path_);
        return false;
    }
    if (!permissions && replacesFile)
        permissions = existing.permissions();
    file_.setFileName(temporaryName(path_));
    // A new name only: whatever lies there already, a link too, is never opened.
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered;
    const bool opened = permissions ? file_.open(mode, QFile::ReadOwner | QFile::WriteOwner) : file_.open(mode);
    if (!opened) {
        error = file_.errorString();
        file_.setFileName(QString());
        return false;
    }
    if (permissions && !file_.setPermissions(*permissions)) {
        error = file_.errorString();
        return false;
    }
    return true;
}

// Qt gives no reason for a short write ("Unknown error"), so the system's is taken
// while it is fresh.
bool Replacement::write(QByteArrayView bytes, QString &error)
{
    if (file_.write(bytes.data(), bytes.size()) == bytes.size())
        return true;
    error = qt_error_string(errno);
    return false;
}

bool Replacement::commit(QString &error)
{
    if (!Platform::flushFile(file_)) {
        error = qt_error_string();
        return false;
    }
    file_.close();
    for (int attempt = 1; !Platform::replaceFile(file_.fileName(), path_); ++attempt) {
        if (attempt >= Platform::ReplaceAttempts) {
            error = qt_error_string();
            return false;
        }
        QThread::msleep(Platform::ReplacePauseMs);
    }
    file_.setFileName(QString());
    if (!Platform::flushFolder(QFileInfo(path_).path())) {
        error = qt_error_string();
        return false;
    }
    return true;
}

bool writeFile(const QString &path, const QByteArray &bytes, QString &error)
{
    Replacement file(path);
    return file.open(error) && file.write(bytes, error) && file.commit(error);
}

QString temporaryName(const QString &path)
{
    const QString random = QString::number(QRandomGenerator::global()->generate64() >> (64 - 4 * RandomDigits), 16)
                               .rightJustified(RandomDigits, u'0');
    return path + QStringLiteral(".~") + random + checkDigits(QFileInfo(path).fileName(), random)
         + QStringLiteral(".tmp");
}

void removeLeftovers(const QString &path)
{
    const QFileInfo file(path);
    const QString prefix = file.fileName() + QStringLiteral(".~");
    // Made only for a name that may be one: most starts find none.
    std::optional<QRegularExpression> shape;
    const QDir folder = file.dir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix) || !name.endsWith(QLatin1String(".tmp")))
            continue;
        if (!shape)
            shape.emplace(QRegularExpression::anchoredPattern(
                QRegularExpression::escape(file.fileName())
                + QStringLiteral("\\.~([0-9a-f]{%1})([0-9a-f]{%2})\\.tmp").arg(RandomDigits).arg(CheckDigits)));
        const QRegularExpressionMatch leftover = shape->match(name);
        if (leftover.hasMatch() && leftover.captured(2) == checkDigits(file.fileName(), leftover.capturedView(1)))
            QFile::remove(folder.filePath(name));
    }
}

}

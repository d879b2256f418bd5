#include "shelllink.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringEncoder>

#include <limits>

namespace ShellLink {

namespace {

// LinkFlags
constexpr quint32 HasLinkInfo = 0x00000002;
constexpr quint32 HasWorkingDir = 0x00000010;
constexpr quint32 HasArguments = 0x00000020;
constexpr quint32 IsUnicode = 0x00000080;

constexpr quint32 HeaderSize = 0x4C;
constexpr quint32 FileAttributeNormal = 0x80;
constexpr quint32 ShowNormal = 1;
constexpr quint32 DriveFixed = 3;
constexpr quint32 VolumeIdAndLocalBasePath = 0x1;
// The LinkInfo header with the offsets of the Unicode paths.
constexpr quint32 LinkInfoHeaderSize = 0x24;
constexpr quint32 VolumeIdSize = 0x10;

// 00021401-0000-0000-C000-000000000046, as stored.
constexpr char LinkClsid[16] = {'\x01', '\x14', '\x02', '\x00', '\x00', '\x00', '\x00', '\x00',
                                '\xC0', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x46'};

QByteArray utf16(const QString &text)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (const QChar c : text)
        out << quint16(c.unicode());
    return bytes;
}

// The path as a Japanese Windows system's ANSI functions see it: what code page 932
// cannot hold becomes "?", the Unicode copy beside it keeps the real name.
QByteArray codePage932(const QString &text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QStringEncoder encoder("Windows-31J");
        const QByteArray one = encoder.encode(QStringView(text).mid(i, length));
        bytes += encoder.hasError() ? QByteArray("?") : one;
        i += length - 1;
    }
    return bytes;
}

bool fitsCount(const QString &text)
{
    return text.size() <= std::numeric_limits<quint16>::max();
}

}

std::optional<QByteArray> encode(const QString &target, const QString &workingFolder,
                                 const QString &arguments)
{
    if (!fitsCount(workingFolder) || !fitsCount(arguments))
        return std::nullopt;

    // LinkInfo: the volume, then the local path and an empty common suffix, each
    // in code page 932 and then in UTF-16, all NUL-terminated.
    QByteArray volume;
    {
        QDataStream out(&volume, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << quint32(VolumeIdSize + 1) << DriveFixed << quint32(0) << VolumeIdSize;
        out << quint8(0); // empty volume label
    }
    const QByteArray basePath = codePage932(target) + '\0';
    const QByteArray suffix(1, '\0');
    const QByteArray basePathUnicode = utf16(target) + QByteArray(2, '\0');
    const QByteArray suffixUnicode(2, '\0');

    const quint32 volumeOffset = LinkInfoHeaderSize;
    const quint32 basePathOffset = volumeOffset + quint32(volume.size());
    const quint32 suffixOffset = basePathOffset + quint32(basePath.size());
    const quint32 basePathUnicodeOffset = suffixOffset + quint32(suffix.size());
    const quint32 suffixUnicodeOffset = basePathUnicodeOffset + quint32(basePathUnicode.size());
    const quint32 linkInfoSize = suffixUnicodeOffset + quint32(suffixUnicode.size());

    const quint32 flags = HasLinkInfo | HasWorkingDir | IsUnicode
                        | (arguments.isEmpty() ? 0 : HasArguments);

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);

    out << HeaderSize;
    out.writeRawData(LinkClsid, sizeof LinkClsid);
    out << flags << FileAttributeNormal;
    out << quint64(0) << quint64(0) << quint64(0); // creation, access, write times unknown
    out << quint32(0) << qint32(0) << ShowNormal;  // file size, icon index, show command
    out << quint16(0) << quint16(0) << quint32(0) << quint32(0); // hot key, reserved

    out << linkInfoSize << LinkInfoHeaderSize << VolumeIdAndLocalBasePath;
    out << volumeOffset << basePathOffset << quint32(0) << suffixOffset;
    out << basePathUnicodeOffset << suffixUnicodeOffset;
    const QByteArray paths = volume + basePath + suffix + basePathUnicode + suffixUnicode;
    out.writeRawData(paths.constData(), int(paths.size()));

    const auto writeString = [&out](const QString &text) {
        const QByteArray units = utf16(text);
        out << quint16(text.size());
        out.writeRawData(units.constData(), int(units.size()));
    };
    writeString(workingFolder);
    if (!arguments.isEmpty())
        writeString(arguments);

    out << quint32(0); // terminal block: no extra data
    return bytes;
}

}

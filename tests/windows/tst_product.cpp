#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
#include <QXmlStreamReader>

#include <qt_windows.h>
#include <shellapi.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString programFile(const QString &program)
{
    return QCoreApplication::applicationDirPath() + u"/../bin/"_s + program + u".exe"_s;
}

std::wstring nativePath(const QString &program)
{
    return QDir::toNativeSeparators(programFile(program)).toStdWString();
}

// A text of the program's version information, as Explorer's プロパティ → 詳細 reads
// it: in the language and code page that the information itself names first.
struct VersionInfo
{
    QByteArray data;
    WORD language = 0, codePage = 0;

    explicit VersionInfo(const QString &program)
    {
        const std::wstring path = nativePath(program);
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
        data.resize(size);
        if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, data.data()))
            data.clear();
        void *translation = nullptr;
        UINT length = 0;
        if (!data.isEmpty() && VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &translation, &length)
            && length >= 4) {
            language = static_cast<WORD *>(translation)[0];
            codePage = static_cast<WORD *>(translation)[1];
        }
    }

    QString text(const QString &name) const
    {
        const auto hex = [](WORD value) { return QString::number(value, 16).rightJustified(4, u'0').toUpper(); };
        const QString path = u"\\StringFileInfo\\"_s + hex(language) + hex(codePage) + u"\\"_s + name;
        void *value = nullptr;
        UINT length = 0;
        if (data.isEmpty() || !VerQueryValueW(data.data(), reinterpret_cast<LPCWSTR>(path.utf16()), &value, &length)
            || length == 0)
            return QString();
        return QString::fromWCharArray(static_cast<const wchar_t *>(value), int(length) - 1);
    }

    const VS_FIXEDFILEINFO *fixed() const
    {
        void *value = nullptr;
        UINT length = 0;
        if (data.isEmpty() || !VerQueryValueW(data.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
            return nullptr;
        return static_cast<const VS_FIXEDFILEINFO *>(value);
    }
};

// The program file opened for its resources only.
struct Resources
{
    HMODULE module;
    explicit Resources(const QString &program)
        : module(LoadLibraryExW(nativePath(program).c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~Resources()
    {
        if (module)
            FreeLibrary(module);
    }
    QByteArray bytes(LPCWSTR name, LPCWSTR type) const
    {
        HRSRC found = module ? FindResourceW(module, name, type) : nullptr;
        HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
        const void *data = loaded ? LockResource(loaded) : nullptr;
        return data ? QByteArray(static_cast<const char *>(data), int(SizeofResource(module, found))) : QByteArray();
    }
};

// The icon's pictures as the program file lists them: size (0 for 256) and the
// number of the picture's own resource.
#pragma pack(push, 2)
struct IconEntry
{
    BYTE width, height, colours, reserved;
    WORD planes, bits;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

QList<IconEntry> iconEntries(const Resources &resources)
{
    const QByteArray group = resources.bytes(L"IDI_ICON1", MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    QList<IconEntry> entries;
    if (group.size() < 6)
        return entries;
    const int count = reinterpret_cast<const WORD *>(group.constData())[2];
    for (int i = 0; i < count && 6 + (i + 1) * int(sizeof(IconEntry)) <= group.size(); ++i)
        entries.append(*reinterpret_cast<const IconEntry *>(group.constData() + 6 + i * sizeof(IconEntry)));
    return entries;
}

const QStringList Programs = {u"Velmo"_s, u"Lumetra"_s, u"Installer"_s, u"klarex"_s};

}

// What the programs need beside them in the product folder and find there through
// its qt.conf (the tests' own qt.conf points at the same folder).
class TestProduct : public QObject
{
    Q_OBJECT

private slots:
    // Qt's own texts (a line edit's context menu, the standard dialogs) in Japanese.
    void japaneseTranslationLoads()
    {
        const QString undo = QCoreApplication::translate("QLineEdit", "&Undo");
        QVERIFY2(undo != u"&Undo"_s && undo.contains(u"元に戻す"_s), qPrintable(undo));
    }

    // Each program starts without a console window and shows its icon in Explorer
    // and on its shortcuts.
    void programs_data()
    {
        QTest::addColumn<QString>("program");
        for (const QString &name : Programs)
            QTest::newRow(qPrintable(name)) << programFile(name);
    }

    void programs()
    {
        QFETCH(QString, program);
        QFile file(program);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray image = file.read(4096);
        const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(image.constData());
        QVERIFY(image.size() >= qsizetype(sizeof(IMAGE_DOS_HEADER)) && dos->e_magic == IMAGE_DOS_SIGNATURE);
        QVERIFY(dos->e_lfanew + qsizetype(sizeof(IMAGE_NT_HEADERS64)) <= image.size());
        const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS64 *>(image.constData() + dos->e_lfanew);
        QCOMPARE(nt->OptionalHeader.Subsystem, WORD(IMAGE_SUBSYSTEM_WINDOWS_GUI));

        const std::wstring path = QDir::toNativeSeparators(program).toStdWString();
        QVERIFY(ExtractIconExW(path.c_str(), -1, nullptr, nullptr, 0) >= 1);
    }

    // What Explorer's プロパティ → 詳細 and Task Manager show: in Japanese, with the
    // version that names the zip and fills the list of installed programs.
    void versionInformation_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("description");
        QTest::newRow("editor") << u"Velmo"_s << u"Velmora スケジュール エディター"_s;
        QTest::newRow("reader") << u"Lumetra"_s << u"Lumetra スケジュール表示"_s;
        QTest::newRow("setup") << u"Installer"_s << u"Velmora セットアップ"_s;
        QTest::newRow("removal") << u"klarex"_s << u"Velmora アンインストール"_s;
    }

    void versionInformation()
    {
        QFETCH(QString, program);
        QFETCH(QString, description);
        const VersionInfo info(program);
        QVERIFY2(!info.data.isEmpty(), "no version information");
        QCOMPARE(info.language, WORD(0x0411));
        QCOMPARE(info.codePage, WORD(1200));
        QCOMPARE(info.text(u"FileDescription"_s), description);
        QCOMPARE(info.text(u"ProductName"_s), u"Velmora"_s);
        QCOMPARE(info.text(u"CompanyName"_s), u"tavo"_s);
        QVERIFY2(QRegularExpression(u"^© 20\\d\\d tavo$"_s).match(info.text(u"LegalCopyright"_s)).hasMatch(),
                 qPrintable(info.text(u"LegalCopyright"_s)));
        QCOMPARE(info.text(u"OriginalFilename"_s), program + u".exe"_s);
        QCOMPARE(info.text(u"InternalName"_s), program);
        QCOMPARE(info.text(u"FileVersion"_s), QStringLiteral(VELMORA_VERSION));
        QCOMPARE(info.text(u"ProductVersion"_s), QStringLiteral(VELMORA_VERSION));

        const VS_FIXEDFILEINFO *fixed = info.fixed();
        QVERIFY(fixed);
        QList<int> parts;
        for (const QString &part : QStringLiteral(VELMORA_VERSION).split(u'.'))
            parts.append(part.toInt());
        parts.resize(4);
        QCOMPARE(fixed->dwFileVersionMS, DWORD(parts[0] << 16 | parts[1]));
        QCOMPARE(fixed->dwFileVersionLS, DWORD(parts[2] << 16 | parts[3]));
        QCOMPARE(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
        QCOMPARE(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
        QCOMPARE(fixed->dwFileType, DWORD(VFT_APP));
    }

    // What Windows reads before the program starts: the user's own rights (no
    // elevation prompt for a name like "Installer"), Windows 10 and 11, each
    // monitor's own scale as Qt sets it, long paths, and the system's code page.
    void manifest_data() { programs_data(); }

    void manifest()
    {
        QFETCH(QString, program);
        const Resources resources(QFileInfo(program).baseName());
        const QByteArray manifest = resources.bytes(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
        QVERIFY2(!manifest.isEmpty(), "no manifest");
        QMultiHash<QString, QString> found; // element name, then its attribute or text
        QXmlStreamReader xml(manifest);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QString name = xml.name().toString();
            if (name == u"requestedExecutionLevel")
                found.insert(name, xml.attributes().value(u"level"_s).toString() + u' '
                                       + xml.attributes().value(u"uiAccess"_s).toString());
            else if (name == u"supportedOS")
                found.insert(name, xml.attributes().value(u"Id"_s).toString());
            else if (xml.namespaceUri().startsWith(u"http://schemas.microsoft.com/SMI/"_s)) // a window setting
                found.insert(name, xml.readElementText().trimmed());
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(found.values(u"requestedExecutionLevel"_s), QStringList{u"asInvoker false"_s});
        QCOMPARE(found.values(u"supportedOS"_s), QStringList{u"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"_s});
        QCOMPARE(found.values(u"dpiAwareness"_s), QStringList{u"PerMonitorV2"_s});
        QCOMPARE(found.values(u"longPathAware"_s), QStringList{u"true"_s});
        QVERIFY(!found.contains(u"activeCodePage"_s));
    }

    // Each program has an icon of its own, with a picture drawn for every size that
    // Explorer, the Start menu and the taskbar show at any scale.
    void icons()
    {
        const QList<int> sizes = {16, 20, 24, 32, 40, 48, 64, 256};
        QSet<QByteArray> pictures32;
        for (const QString &program : Programs) {
            const Resources resources(program);
            QVERIFY2(resources.module, qPrintable(program));
            QList<int> listed;
            for (const IconEntry &entry : iconEntries(resources)) {
                listed.append(entry.width == 0 ? 256 : entry.width);
                if (entry.width == 32)
                    pictures32.insert(resources.bytes(MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3))); // RT_ICON
            }
            std::sort(listed.begin(), listed.end());
            QCOMPARE(listed, sizes);
            // Each as Windows loads it for that size, the 256 one (a PNG) too.
            for (const int size : sizes) {
                const auto icon = static_cast<HICON>(
                    LoadImageW(resources.module, L"IDI_ICON1", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
                QVERIFY2(icon, qPrintable(u"%1 at %2"_s.arg(program).arg(size)));
                const QImage image = QImage::fromHICON(icon);
                DestroyIcon(icon);
                QCOMPARE(image.size(), QSize(size, size));
                QCOMPARE(image.pixelColor(0, size - 1).alpha(), 0);
            }
        }
        QCOMPARE(pictures32.size(), Programs.size());
    }

    void windowsStyleLoads()
    {
        QVERIFY(QStyleFactory::keys().contains(u"windowsvista"_s, Qt::CaseInsensitive));
        const std::unique_ptr<QStyle> style(QStyleFactory::create(u"windowsvista"_s));
        QVERIFY(style);
    }
};

VELMORA_TEST_MAIN(TestProduct)
#include "tst_product.moc"

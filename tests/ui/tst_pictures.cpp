#include "look.h"
#include "testmain.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

// A drawn picture reads its files as their sizes are asked for; at every size, in
// every mode and at every scale it gives what Qt's own icon of all its files gives,
// in whatever order the sizes are asked for.
class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A colour of its own at each size, so that the file chosen shows.
        for (const auto &[size, colour] : {std::pair{16, Qt::red}, std::pair{20, Qt::green},
                                           std::pair{24, Qt::blue}, std::pair{32, Qt::darkYellow}}) {
            QImage image(size, size, QImage::Format_ARGB32);
            image.fill(colour);
            QPainter(&image).fillRect(size / 4, size / 4, size / 2, size / 2, Qt::white);
            QVERIFY(image.save(folder_.filePath(QStringLiteral("%1.png").arg(size))));
        }
    }

    void sameAsAllFilesRead_data()
    {
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<qreal>("scale");
        const QList<std::pair<const char *, QList<int>>> orders{
            {"small to large", {12, 16, 18, 20, 22, 24, 28, 32, 48}},
            {"large to small", {48, 32, 28, 24, 22, 20, 18, 16, 12}},
            {"in between first", {22, 17, 30, 16, 24}}};
        for (const auto &[name, sizes] : orders) {
            for (const qreal scale : {1.0, 1.5, 2.0})
                QTest::addRow("%s at %g", name, scale) << sizes << scale;
        }
    }

    void sameAsAllFilesRead()
    {
        QFETCH(QList<int>, sizes);
        QFETCH(qreal, scale);
        QIcon all;
        for (const int size : {16, 20, 24, 32})
            all.addFile(folder_.filePath(QStringLiteral("%1.png").arg(size)), QSize(size, size));
        const QIcon drawn = Look::drawnPicture(folder_.path());
        QCOMPARE(drawn.isNull(), false);
        QCOMPARE(drawn.availableSizes(), all.availableSizes());
        for (const int size : sizes) {
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                const QByteArray where = QByteArray::number(size) + (mode == QIcon::Normal ? " normal" : " disabled");
                QCOMPARE(drawn.actualSize(QSize(size, size), mode), all.actualSize(QSize(size, size), mode));
                QVERIFY2(drawn.pixmap(QSize(size, size), scale, mode).toImage()
                             == all.pixmap(QSize(size, size), scale, mode).toImage(),
                         where.constData());
                QVERIFY2(painted(drawn, size, scale, mode) == painted(all, size, scale, mode), where.constData());
            }
        }
    }

    void noFiles()
    {
        QTemporaryDir empty;
        QVERIFY(Look::drawnPicture(empty.path()).isNull());
    }

private:
    // `icon` painted as a button paints it, on a device at `scale`.
    static QImage painted(const QIcon &icon, int size, qreal scale, QIcon::Mode mode)
    {
        QImage image(QSize(size + 4, size + 4) * scale, QImage::Format_ARGB32);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        icon.paint(&painter, QRect(2, 2, size, size), Qt::AlignCenter, mode);
        return image;
    }

    QTemporaryDir folder_;
};

VELMORA_TEST_MAIN(TestPictures)
#include "tst_pictures.moc"

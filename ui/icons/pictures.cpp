// Build tool: draws the programs' pictures at each size they are shown at, rather
// than scaling one size: lines and cells fall on whole pixels at every size, so a
// picture is as sharp at 24 or 40 pixels as at 16.
//   pictures png FOLDER PICTURE SIZE...   writes FOLDER/SIZE.png for each SIZE
//   pictures ico FILE PICTURE SIZE...     writes one Windows icon file of all SIZEs
// PICTURE is a program's icon (velmora, lumetra, installer, klarex), a picture of
// the editor's toolbar (new, save, add, delete, help, calendar) or one of the reader's arrows
// (101 to 104, by their resource numbers).

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace {

const QColor Ink(0x40, 0x40, 0x40);
const QColor Paper(Qt::white);
const QColor Heading(0xD0, 0x20, 0x20);
const QColor Cell(0x70, 0x70, 0x70);
const QColor Today(0x30, 0x70, 0xC0);

// A line of `width` along the edge of `shape` on its inside, so that the edges of
// shapes on whole pixels stay on them.
void outline(QPainter &painter, const QPainterPath &shape, const QColor &line, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(2 * width);
    stroker.setJoinStyle(Qt::MiterJoin);
    painter.fillPath(shape.intersected(stroker.createStroke(shape)), line);
}

void fillOutlined(QPainter &painter, const QPainterPath &shape, const QColor &fill, const QColor &line,
                  qreal width)
{
    painter.fillPath(shape, fill);
    outline(painter, shape, line, width);
}

// A white border of `width` around `shape`, which sets it off from what lies below.
void halo(QPainter &painter, const QPainterPath &shape, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(2 * width);
    stroker.setJoinStyle(Qt::RoundJoin);
    painter.fillPath(stroker.createStroke(shape).united(shape), Paper);
}

QPainterPath rectPath(const QRectF &rect, qreal radius = 0)
{
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(rect, radius, radius);
    else
        path.addRect(rect);
    return path;
}

QPainterPath polygonPath(const QPolygonF &polygon)
{
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

// A width that scales with `size` (given for 16 pixels), a whole number of pixels.
int pixels(int size, qreal at16, int least = 1)
{
    return std::max(least, int(std::lround(size * at16 / 16)));
}

// ---------------------------------------------------------------------------
// The programs' icons: a calendar page with its red heading, the family's look,
// and on it what the program does: the editor's pencil, the reader's entries of
// the day, setup's arrow in, the uninstaller's cross.

enum class Emblem { Pencil, Entries, Arrow, Cross };

struct Page
{
    QRect body;   // below the heading, inside the outline
    int line = 1; // the outline's width
    int cell = 1; // a day's cell, or an entry's line
};

Page drawPage(QPainter &painter, int s)
{
    const int margin = pixels(s, 1);
    const int line = std::max(1, int(std::lround(s / 24.0)));
    const int top = pixels(s, 2);
    const QRect page(margin, top, s - 2 * margin, s - margin - top);
    const qreal radius = s >= 32 ? s / 32.0 : 0;
    const QPainterPath paper = rectPath(page, radius);
    fillOutlined(painter, paper, Paper, Ink, line);

    const QRect inside = page.adjusted(line, line, -line, -line);
    const int heading = pixels(s, 3, 2);
    painter.fillPath(rectPath(inside, std::max<qreal>(0, radius - line))
                         .intersected(rectPath(QRect(inside.left(), inside.top(), inside.width(), heading))),
                     Heading);
    // Small pages need the line under the heading to keep it apart from the days.
    const int under = s < 32 ? line : 0;
    painter.fillRect(QRect(inside.left(), inside.top() + heading, inside.width(), under), Ink);

    // Two rings that hold the page, standing out above it.
    const int ring = pixels(s, 1);
    const int ringTop = s / 32;
    for (const qreal at : {0.28, 0.72}) {
        const int x = page.left() + int(std::lround(page.width() * at)) - ring / 2;
        painter.fillPath(rectPath(QRect(x, ringTop, ring, top + line + heading / 2 - ringTop), s >= 32 ? ring / 2.0 : 0),
                         Ink);
    }

    Page result;
    result.line = line;
    result.cell = pixels(s, 1);
    result.body = QRect(inside.left(), inside.top() + heading + under, inside.width(),
                        inside.height() - heading - under);
    return result;
}

// The days as a grid of cells, today's marked.
void drawDays(QPainter &painter, const Page &page)
{
    const int cell = page.cell, pitch = 2 * cell;
    const int columns = (page.body.width() + cell) / pitch;
    const int rows = (page.body.height() - cell) / pitch;
    const int left = page.body.left() + (page.body.width() - (columns * pitch - cell)) / 2;
    const int top = page.body.top() + (page.body.height() - (rows * pitch - cell) + 1) / 2;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            painter.fillRect(QRect(left + column * pitch, top + row * pitch, cell, cell), Cell);
    }
    painter.fillRect(QRect(left + pitch - cell, top - cell + (rows > 1 ? pitch : 0), 3 * cell, 3 * cell), Today);
}

// The day's entries as lines of text, today's first in blue.
void drawEntries(QPainter &painter, const Page &page)
{
    const int thick = std::max(1, int(std::lround(page.body.width() / 16.0))), pitch = 2 * thick;
    const int lines = std::min(4, (page.body.height() - thick) / pitch);
    const int margin = std::max(thick, page.body.width() / 10);
    const int width = page.body.width() - 2 * margin;
    const int top = page.body.top() + (page.body.height() - (lines * pitch - thick) + 1) / 2;
    const qreal lengths[] = {1.0, 0.75, 0.9, 0.6};
    for (int line = 0; line < lines; ++line) {
        const int length = std::max(thick, int(std::lround(width * lengths[line])));
        painter.fillRect(QRect(page.body.left() + margin, top + line * pitch, length, thick),
                         line == 0 ? Today : Cell);
    }
}

// The pencil, from its point at the bottom left up to its eraser at the top right
// of the lower right part of the icon.
void drawPencil(QPainter &painter, int s, int line)
{
    const qreal e = std::lround(s * 0.66);
    const QPointF point(s - e + e * 0.06, s - e * 0.06);
    const QPointF end(s - e * 0.04, s - e + e * 0.04);
    const qreal length = std::hypot(end.x() - point.x(), end.y() - point.y());
    const QPointF along = (end - point) / length;
    const QPointF across(-along.y(), along.x());
    const qreal half = std::max(2.5, e * 0.17);
    // A part of the pencil between two distances from the point, `from` narrower
    // than the body where the point tapers.
    const auto part = [&](qreal from, qreal to, qreal fromHalf, qreal toHalf) {
        return polygonPath(QPolygonF{point + along * from + across * fromHalf, point + along * to + across * toHalf,
                                     point + along * to - across * toHalf, point + along * from - across * fromHalf});
    };
    const qreal cone = length * 0.26, lead = cone * 0.35, body = length * 0.8, band = length * 0.88;
    const QPainterPath whole = part(0, cone, 0, half).united(part(cone, length, half, half));
    halo(painter, whole, line);
    painter.fillPath(part(0, lead, 0, half * lead / cone), QColor(0x30, 0x30, 0x30));
    painter.fillPath(part(lead, cone, half * lead / cone, half), QColor(0xF2, 0xD2, 0xA0));
    painter.fillPath(part(cone, body, half, half), QColor(0xF0, 0xA8, 0x18));
    painter.fillPath(part(body, band, half, half), QColor(0xA8, 0xA8, 0xA8));
    painter.fillPath(part(band, length, half, half), QColor(0xE8, 0x6A, 0x7A));
    outline(painter, whole, Ink, line);
}

// A round badge at the bottom right with a white sign on it.
void drawBadge(QPainter &painter, int s, int line, const QColor &colour, Emblem emblem)
{
    const int b = int(std::lround(s * 0.56));
    const QRectF area(s - b, s - b, b, b);
    QPainterPath disc;
    disc.addEllipse(area);
    halo(painter, disc, line);
    fillOutlined(painter, disc, colour, colour.darker(150), line);

    // Strokes of a width whose parity is the badge's, so that the upright stroke
    // of the arrow stands on whole pixels.
    int width = std::max(1, int(std::lround(b * 0.16)));
    if ((b - width) % 2 != 0)
        width += b * 0.16 > width || width == 1 ? 1 : -1;
    QPen pen(Paper, width, Qt::SolidLine, emblem == Emblem::Arrow ? Qt::FlatCap : Qt::RoundCap, Qt::MiterJoin);
    painter.setPen(pen);
    const QPointF centre = area.center();
    const qreal r = b * 0.24;
    if (emblem == Emblem::Arrow) {
        painter.drawLine(QPointF(centre.x(), centre.y() - r * 1.25), QPointF(centre.x(), centre.y() + r * 0.7));
        painter.drawPolyline(QPolygonF{QPointF(centre.x() - r, centre.y() - r * 0.05),
                                       QPointF(centre.x(), centre.y() + r * 0.95),
                                       QPointF(centre.x() + r, centre.y() - r * 0.05)});
    } else {
        painter.drawLine(centre + QPointF(-r, -r), centre + QPointF(r, r));
        painter.drawLine(centre + QPointF(-r, r), centre + QPointF(r, -r));
    }
    painter.setPen(Qt::NoPen);
}

QImage programIcon(Emblem emblem, int s)
{
    QImage image(s, s, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const Page page = drawPage(painter, s);
    switch (emblem) {
    case Emblem::Entries:
        drawEntries(painter, page);
        break;
    case Emblem::Pencil:
        drawDays(painter, page);
        drawPencil(painter, s, page.line);
        break;
    case Emblem::Arrow:
        drawDays(painter, page);
        drawBadge(painter, s, page.line, QColor(0x2E, 0x9E, 0x3E), emblem);
        break;
    case Emblem::Cross:
        drawDays(painter, page);
        drawBadge(painter, s, page.line, QColor(0xC8, 0x28, 0x28), emblem);
        break;
    }
    return image;
}

// ---------------------------------------------------------------------------
// The editor's toolbar: a sheet of paper in several guises, a disk and a question
// mark, laid out on a grid of 16 and set on whole pixels at each size.

struct Grid
{
    int size;
    // A place on the 16-pixel grid at this size, on a whole pixel.
    int operator()(qreal at16) const { return int(std::lround(at16 * size / 16)); }
    QRect rect(qreal left, qreal top, qreal right, qreal bottom) const
    {
        const int l = (*this)(left), t = (*this)(top);
        return QRect(l, t, (*this)(right) - l, (*this)(bottom) - t);
    }
    int line() const { return pixels(size, 0.8); }
};

// A sheet with its top right corner folded over.
void drawSheet(QPainter &painter, const Grid &g)
{
    const QPolygonF sheet{QPointF(g(2), g(1)), QPointF(g(10), g(1)), QPointF(g(14), g(5)), QPointF(g(14), g(15)),
                          QPointF(g(2), g(15))};
    fillOutlined(painter, polygonPath(sheet), Paper, Qt::black, g.line());
    const QPolygonF fold{QPointF(g(10), g(1)), QPointF(g(10), g(5)), QPointF(g(14), g(5))};
    fillOutlined(painter, polygonPath(fold), QColor(0xC0, 0xC0, 0xC0), Qt::black, g.line());
}

// Lines of text on the sheet.
void drawText(QPainter &painter, const Grid &g, const QColor &colour)
{
    const int line = g.line();
    const qreal rows[][2] = {{4, 8}, {4, 12}, {4, 12}, {4, 12}, {4, 10}};
    for (int row = 0; row < 5; ++row)
        painter.fillRect(QRect(g(rows[row][0]), g(4 + 2 * row), g(rows[row][1]) - g(rows[row][0]), line), colour);
}

void drawDisk(QPainter &painter, const Grid &g)
{
    const QColor navy(0x00, 0x00, 0x80);
    const QPolygonF disk{QPointF(g(1), g(1)), QPointF(g(15), g(1)), QPointF(g(15), g(15)), QPointF(g(2), g(15)),
                         QPointF(g(1), g(14))};
    fillOutlined(painter, polygonPath(disk), navy, Qt::black, g.line());
    fillOutlined(painter, rectPath(g.rect(3, 1, 13, 8)), Paper, Qt::black, g.line());
    fillOutlined(painter, rectPath(g.rect(4, 9, 12, 15)), QColor(0xC0, 0xC0, 0xC0), Qt::black, g.line());
    painter.fillRect(g.rect(9, 10, 11, 14), navy);
}

void drawStrike(QPainter &painter, const Grid &g)
{
    painter.setPen(QPen(QColor(0xFF, 0x00, 0x00), g.size * 2.6 / 16, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(g.size * 2.0 / 16, g.size * 15.5 / 16), QPointF(g.size * 15.8 / 16, g.size * 2.2 / 16));
    painter.setPen(Qt::NoPen);
}

void drawQuestionMark(QPainter &painter, const Grid &g)
{
    const qreal u = g.size / 16.0;
    QPainterPath hook;
    hook.arcMoveTo(QRectF(4.5 * u, 1.8 * u, 7 * u, 6.4 * u), 165);
    hook.arcTo(QRectF(4.5 * u, 1.8 * u, 7 * u, 6.4 * u), 165, -255);
    hook.lineTo(8 * u, 9.2 * u);
    hook.lineTo(8 * u, 10.4 * u);
    QPainterPath dot;
    dot.addEllipse(QPointF(8 * u, 13.6 * u), 1.3 * u, 1.3 * u);
    const qreal thick = 2.2 * u, edge = g.line();
    painter.strokePath(hook, QPen(QColor(0x00, 0x00, 0x80), thick + 2 * edge, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.strokePath(dot, QPen(QColor(0x00, 0x00, 0x80), 2 * edge));
    painter.strokePath(hook, QPen(QColor(0x00, 0x00, 0xFF), thick, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.fillPath(dot, QColor(0x00, 0x00, 0xFF));
}

// A desk calendar's page: its red heading and rows of days, Sundays red.
void drawCalendarPage(QPainter &painter, const Grid &g)
{
    fillOutlined(painter, rectPath(g.rect(1, 2, 15, 15)), Paper, Qt::black, g.line());
    painter.fillRect(g.rect(2, 3, 14, 5), QColor(0xC0, 0x00, 0x00));
    // A day a pixel at 16, with a pixel between days.
    const int dot = std::max(1, g(1));
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 5; ++column) {
            const QColor colour = column == 0 ? QColor(0xC0, 0x00, 0x00) : QColor(0x00, 0x00, 0x80);
            painter.fillRect(QRect(g(4 + 2 * column), g(7 + 2 * row), dot, dot), colour);
        }
    }
}

// ---------------------------------------------------------------------------
// The reader's arrows, green on nothing, so that they stand on whatever face the
// button has; the left ones are the right ones mirrored.

QPainterPath rightArrow(const Grid &g)
{
    return polygonPath(QPolygonF{QPointF(g(2), g(6)), QPointF(g(8), g(6)), QPointF(g(8), g(2)), QPointF(g(14), g(8)),
                                 QPointF(g(8), g(14)), QPointF(g(8), g(10)), QPointF(g(2), g(10))});
}

QPainterPath doubleRightArrow(const Grid &g)
{
    QPainterPath path;
    for (const qreal left : {2, 8})
        path.addPath(polygonPath(QPolygonF{QPointF(g(left), g(2)), QPointF(g(left + 6), g(8)), QPointF(g(left), g(14))}));
    return path;
}

void drawArrow(QPainter &painter, const QPainterPath &arrow, const Grid &g)
{
    fillOutlined(painter, arrow, QColor(0x00, 0xE0, 0x00), QColor(0x00, 0x80, 0x00), g.line());
}

using Drawing = std::function<void(QPainter &, const Grid &)>;

QImage drawn(int size, const Drawing &draw)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    draw(painter, Grid{size});
    return image;
}

QImage picture(const QString &name, int size)
{
    static const std::map<QString, Emblem> icons = {
        {QStringLiteral("velmora"), Emblem::Pencil},
        {QStringLiteral("lumetra"), Emblem::Entries},
        {QStringLiteral("installer"), Emblem::Arrow},
        {QStringLiteral("klarex"), Emblem::Cross},
    };
    static const std::map<QString, Drawing> pictures = {
        {QStringLiteral("new"), [](QPainter &p, const Grid &g) { drawSheet(p, g); }},
        {QStringLiteral("add"), [](QPainter &p, const Grid &g) { drawSheet(p, g); drawText(p, g, QColor(0x00, 0x00, 0x80)); }},
        {QStringLiteral("delete"), [](QPainter &p, const Grid &g) { drawSheet(p, g); drawText(p, g, QColor(0x80, 0x80, 0x80)); drawStrike(p, g); }},
        {QStringLiteral("save"), drawDisk},
        {QStringLiteral("help"), drawQuestionMark},
        {QStringLiteral("calendar"), drawCalendarPage},
        {QStringLiteral("101"), [](QPainter &p, const Grid &g) { drawArrow(p, rightArrow(g), g); }},
        {QStringLiteral("102"), [](QPainter &p, const Grid &g) { drawArrow(p, doubleRightArrow(g), g); }},
    };
    static const std::map<QString, QString> mirrored = {
        {QStringLiteral("103"), QStringLiteral("101")},
        {QStringLiteral("104"), QStringLiteral("102")},
    };
    QImage image;
    if (const auto icon = icons.find(name); icon != icons.end())
        image = programIcon(icon->second, size);
    else if (const auto drawing = pictures.find(name); drawing != pictures.end())
        image = drawn(size, drawing->second);
    else if (const auto right = mirrored.find(name); right != mirrored.end())
        image = picture(right->second, size).mirrored(true, false);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// ---------------------------------------------------------------------------

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void append16(QByteArray &bytes, quint16 value)
{
    char data[2];
    qToLittleEndian(value, data);
    bytes.append(data, 2);
}

void append32(QByteArray &bytes, quint32 value)
{
    char data[4];
    qToLittleEndian(value, data);
    bytes.append(data, 4);
}

// One picture of an icon file as Windows reads every size: a device-independent
// bitmap of 32 bits (rows from the bottom up) with its 1-bit mask, twice as high as
// the picture; the 256-pixel one as PNG, as Windows keeps it.
QByteArray iconImage(const QImage &image)
{
    if (image.width() >= 256)
        return png(image);
    const int w = image.width(), h = image.height();
    const int maskRow = ((w + 31) / 32) * 4;
    QByteArray bytes;
    append32(bytes, 40);
    append32(bytes, w);
    append32(bytes, 2 * h);
    append16(bytes, 1);
    append16(bytes, 32);
    append32(bytes, 0);
    append32(bytes, quint32(w * h * 4 + maskRow * h));
    for (int i = 0; i < 4; ++i)
        append32(bytes, 0);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const QRgb pixel = image.pixel(x, y);
            bytes.append(char(qBlue(pixel))).append(char(qGreen(pixel))).append(char(qRed(pixel))).append(char(qAlpha(pixel)));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < w; ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        bytes.append(row);
    }
    return bytes;
}

QByteArray iconFile(const QList<QImage> &images)
{
    QByteArray header, data;
    append16(header, 0);
    append16(header, 1);
    append16(header, quint16(images.size()));
    const int dataStart = 6 + 16 * int(images.size());
    for (const QImage &image : images) {
        const QByteArray bytes = iconImage(image);
        header.append(char(image.width() >= 256 ? 0 : image.width()));
        header.append(char(image.height() >= 256 ? 0 : image.height()));
        header.append(char(0)).append(char(0));
        append16(header, 1);
        append16(header, 32);
        append32(header, quint32(bytes.size()));
        append32(header, quint32(dataStart + data.size()));
        data.append(bytes);
    }
    return header + data;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const auto fail = [&](const QString &message) {
        std::fprintf(stderr, "pictures: %s\n", qPrintable(message));
        return 1;
    };
    if (arguments.size() < 5 || (arguments[1] != QLatin1String("png") && arguments[1] != QLatin1String("ico"))) {
        std::fprintf(stderr, "usage: pictures png FOLDER PICTURE SIZE...\n"
                             "       pictures ico FILE PICTURE SIZE...\n");
        return 2;
    }
    const QString &where = arguments[2], &name = arguments[3];
    QList<QImage> images;
    for (const QString &argument : arguments.mid(4)) {
        const int size = argument.toInt();
        const QImage image = size > 0 && size <= 256 ? picture(name, size) : QImage();
        if (image.isNull())
            return fail(QStringLiteral("no picture %1 at %2 pixels").arg(name, argument));
        images.append(image);
    }
    if (arguments[1] == QLatin1String("ico"))
        return write(where, iconFile(images)) ? 0 : fail(QStringLiteral("cannot write ") + where);
    for (const QImage &image : std::as_const(images)) {
        const QString file = where + QStringLiteral("/%1.png").arg(image.width());
        if (!write(file, png(image)))
            return fail(QStringLiteral("cannot write ") + file);
    }
    return 0;
}
